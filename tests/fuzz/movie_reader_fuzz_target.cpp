// Any bytes opened as a movie from memory: every frame, frames just outside, and audio at the
// start, the middle and the end. The failures the reader reports are std::runtime_error; anything
// else, and any read or write outside a buffer, is not.

#include "tests/fuzz/movie_reader_fuzz_target.h"

#include "tests/movie/memory_movie_source.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using namespace fuzz_test;

// Larger than any input the fuzzer makes from its seeds, so that the demuxer reads an input in one
// fill, as it reads a small movie through its full buffer; a fresh 2 MiB buffer for every input
// would cost far more than reading it.
constexpr size_t kIOBufferBytes = 64 * 1024;

// A header may claim billions of frames; a run has to end.
constexpr int64_t kMaxFrames = 64;
constexpr size_t kMaxAudioFrames = 4096;

template <typename Read>
FuzzRead attempt(Read&& read)
{
    std::vector<uint8_t> out;
    try {
        read(out);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    return out;
}

void readVideo(MovieReader& reader, FuzzMovieRead& result)
{
    const auto readFrame = [&](int frame) {
        result.video.push_back({frame, attempt([&](std::vector<uint8_t>& out) { reader.readVideoFrame(frame, out); })});
    };
    const int last = int(std::min(reader.numFrames(), kMaxFrames));
    for (int frame = -1; frame <= last; ++frame)
        readFrame(frame);
    readFrame(int(std::min<int64_t>(reader.numFrames(), INT32_MAX)));
}

void readSound(MovieReader& reader, FuzzMovieRead& result)
{
    const size_t frames = reader.numAudioFrames();
    const size_t middle = frames / 2;
    const std::pair<size_t, size_t> ranges[] = {{0, std::min(frames, kMaxAudioFrames)},
                                                {middle, std::min(frames - middle, kMaxAudioFrames)},
                                                {frames ? frames - 1 : 0, frames ? 1 : 0},
                                                {frames, 1}};
    for (const auto& range : ranges)
        result.audioReads.push_back({range.first, range.second, attempt([&](std::vector<uint8_t>& out) {
                                         reader.readAudio(range.first, range.second, out);
                                     })});
}

} // namespace

namespace fuzz_test {

FuzzMovieRead readFuzzMovie(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    const auto source = movie_test::memorySource(std::string(reinterpret_cast<const char*>(data), size));
    FuzzMovieRead result;
    std::unique_ptr<MovieReader> reader;
    try {
        reader = movie_test::openMemoryMovie(source, -2, kIOBufferBytes);
    } catch (const std::runtime_error&) {
        return result;
    }
    result.opened = true;
    result.width = reader->width();
    result.height = reader->height();
    result.rateNumerator = reader->frameRateNumerator();
    result.rateDenominator = reader->frameRateDenominator();
    result.numFrames = reader->numFrames();
    readVideo(*reader, result);
    result.hasAudio = reader->hasAudio();
    if (result.hasAudio) {
        result.audio = reader->audioDef();
        result.numAudioFrames = reader->numAudioFrames();
        readSound(*reader, result);
    }
    return result;
}

} // namespace fuzz_test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_test::readFuzzMovie(data, size);
    return 0;
}
