/*
 * Scores how closely decoded 16-bit RGBA matches the 8-bit source it was made from, as a PSNR in
 * decibels over every byte of the source.
 */
#include "tests/hosts/rgba_psnr.h"

#include <cmath>
#include <cstdint>

namespace host_test {

double psnr8(const std::string& source8, const std::string& decoded16)
{
    const auto* decoded = reinterpret_cast<const uint16_t*>(decoded16.data());
    double squares = 0.0;
    for (size_t i = 0; i < source8.size(); ++i) {
        // Dividing by 257 maps 65535 back to 255.
        const double difference = double(uint8_t(source8[i])) - double(decoded[i]) / 257.0;
        squares += difference * difference;
    }
    const double mse = squares / double(source8.size());
    return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace host_test
