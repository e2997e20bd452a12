#pragma once

#include "platform/after_effects_sdk/ae_io.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ae_host {

// Signed 16-bit samples in an output spec's sound format, little-endian: 1 byte (unsigned with
// AEIO_E_UNSIGNED_PCM, signed otherwise) keeps the high byte, 2 bytes the sample, 4 bytes the
// sample in the high half. Nothing for any other size.
void toSoundFormat(const int16_t* samples, size_t count, AEIO_SndSampleSize bytesPerSample, AEIO_SndEncoding encoding,
                   std::vector<uint8_t>& out);

} // namespace ae_host
