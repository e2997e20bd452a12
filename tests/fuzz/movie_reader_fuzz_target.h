#pragma once

// One input of the movie reader fuzz target, for the tests that replay inputs and check what each
// gave.

#include "movie/audio_def.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace fuzz_test {

// What one read gave: the bytes, or nothing where the reader refused it with its error
// (std::runtime_error).
using FuzzRead = std::optional<std::vector<uint8_t>>;

struct FuzzVideoRead {
    int frame;
    FuzzRead sample;
};

struct FuzzAudioRead {
    size_t startFrame, count;  // sample frames
    FuzzRead pcm;
};

struct FuzzMovieRead {
    bool opened = false;  // false: the reader refused the movie, and nothing else below is set
    int width = 0, height = 0;
    int rateNumerator = 0, rateDenominator = 0;
    int64_t numFrames = 0;
    // Frames -1 to min(numFrames, 64), then numFrames once more, in that order.
    std::vector<FuzzVideoRead> video;
    bool hasAudio = false;
    AudioDef audio;
    size_t numAudioFrames = 0;
    // With audio: at the start, from the middle, the last sample frame and one past the end.
    std::vector<FuzzAudioRead> audioReads;
};

// What LLVMFuzzerTestOneInput does with the input. Throws only what the reader throws that is no
// std::runtime_error, which no input may cause.
FuzzMovieRead readFuzzMovie(const uint8_t* data, size_t size);

} // namespace fuzz_test
