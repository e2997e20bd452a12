// Where a chunk of rendered sound goes in the movie, and how many bytes it holds.
#pragma once

#include "movie/audio_def.h"
#include "platform/after_effects_sdk/ae_io.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// The sound of one chunk as the host describes it when the chunk arrives.
struct HostSound {
    A_FpLong rate = 0;
    AEIO_SndChannels channels = 0;
    AEIO_SndSampleSize sampleSize = 0;
};

struct SoundChunk {
    int64_t firstSample = 0;  // sample frames from the start of the movie
    size_t bytes = 0;
};

// The chunk of `sampleCount` sample frames starting at `start`, in the sound the render declared.
// None when the host's sound is no longer the declared one (rate, channels or sample size: the
// session would read the chunk with the wrong size), when the start has no sample frame (a scale
// of 0, or beyond 64 bits) or when the chunk is larger than one movie sample may be. Sizes are
// counted in 64 bits.
std::optional<SoundChunk> soundChunkOf(const A_Time& start, A_u_long sampleCount, const HostSound& host,
                                       const AudioDef& declared);
