/*
 * Converts signed 16-bit samples into an output's sample size and encoding, one sample at a time.
 */
#include "hosts/after_effects/sound_samples.h"

namespace ae_host {

void toSoundFormat(const int16_t* samples, size_t count, AEIO_SndSampleSize bytesPerSample, AEIO_SndEncoding encoding,
                   std::vector<uint8_t>& out)
{
    out.clear();
    if (bytesPerSample != 1 && bytesPerSample != 2 && bytesPerSample != 4)
        return;
    out.reserve(count * size_t(bytesPerSample));
    for (size_t i = 0; i < count; ++i) {
        const uint16_t sample = uint16_t(samples[i]);
        switch (bytesPerSample) {
        case 1:
            // For example, sample -2 (0xFFFE) keeps 0xFF, and the unsigned encoding flips the top
            // bit to give 0x7F.
            out.push_back(uint8_t((sample >> 8) ^ (encoding == AEIO_E_UNSIGNED_PCM ? 0x80 : 0)));
            break;
        case 2:
            out.insert(out.end(), {uint8_t(sample), uint8_t(sample >> 8)});
            break;
        default:
            // The four bytes hold the sample shifted up sixteen bits, written low byte first.
            out.insert(out.end(), {0, 0, uint8_t(sample), uint8_t(sample >> 8)});
            break;
        }
    }
}

} // namespace ae_host
