#pragma once

#include "movie/audio_def.h"
#include "tests/movie/writer_fixture.h"

#include <string>
#include <vector>

namespace movie_test {

// What to write into a test movie with the real movie writer.
struct MovieSpec {
    WriterSettings settings;
    int frames = 5;
    size_t firstSampleBytes = 40;  // sample i holds firstSampleBytes + 13 * i bytes
    bool withAudio = false;
    AudioDef audio{2, 48000, 2, kAudioSigned};
    std::vector<size_t> audioChunkFrames;  // written one after another from sample frame 0
    uint32_t seed = 0;                     // varies the sample contents
    std::vector<std::string> samples;      // when given: these video samples, in place of made ones
};

// A movie as written, with what went into it.
struct WrittenMovie {
    std::string bytes;
    std::vector<std::string> video;  // the samples in frame order
    std::string pcm;                 // the whole audio track, interleaved
};

// Writes the movie into memory: header, the whole audio track, then the video samples.
WrittenMovie writeMovie(const MovieSpec& spec);

} // namespace movie_test
