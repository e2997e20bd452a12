#pragma once

#include <string>

namespace host_test {

// Peak signal to noise ratio, in dB, of raw 16-bit RGBA (as tessaro-host import writes it) against
// the raw 8-bit RGBA it was made from; 99 when they agree exactly.
double psnr8(const std::string& source8, const std::string& decoded16);

} // namespace host_test
