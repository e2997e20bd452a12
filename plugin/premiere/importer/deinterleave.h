#pragma once

#include "movie/audio_def.h"

#include <cstdint>
#include <cstring>
#include <limits>

// Integer PCM to the host's float samples: the type's smallest value becomes -1 and its largest 1,
// (v - min) * 2 / (max - min) - 1, computed as v * scale + offset in double precision.
template <typename T>
struct SampleConversion {
    static constexpr double kMin = double(std::numeric_limits<T>::min());
    static constexpr double kMax = double(std::numeric_limits<T>::max());
    static constexpr double scale = 2.0 / (kMax - kMin);
    // For a signed type -min * scale - 1, which is (max - min + 1) / (max - min) - 1.
    static constexpr double offset = std::numeric_limits<T>::is_signed ? (kMax - kMin + 1.0) / (kMax - kMin) - 1.0 : -1.0;
};

// Splits `frames` interleaved sample frames of `channels` samples of T into one float buffer per
// channel. The samples are read byte by byte, so `src` need not be aligned for T.
template <typename T>
void deinterleave(const uint8_t* src, int32_t channels, int64_t frames, float* const* dst)
{
    for (int32_t c = 0; c != channels; ++c) {
        float* out = dst[c];
        const uint8_t* in = src + size_t(c) * sizeof(T);
        for (int64_t i = 0; i < frames; ++i, in += size_t(channels) * sizeof(T)) {
            T value;
            std::memcpy(&value, in, sizeof value);
            out[i] = float(double(value) * SampleConversion<T>::scale + SampleConversion<T>::offset);
        }
    }
}

// Picks the instance for the movie's PCM; a coding of no instance converts nothing.
void deinterleaveSamples(const uint8_t* src, const AudioDef& audio, int64_t frames, float* const* dst);
