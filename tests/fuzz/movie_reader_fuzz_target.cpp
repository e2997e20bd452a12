// Any bytes opened as a movie from memory: every frame, frames just outside, and audio at the
// start, the middle and the end. Failures the reader reports are expected; anything else is not.

#include "tests/movie/memory_movie_source.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

// Larger than any input the fuzzer makes from its seeds, so that the demuxer reads an input in one
// fill, as it reads a small movie through its full buffer; a fresh 2 MiB buffer for every input
// would cost far more than reading it.
constexpr size_t kIOBufferBytes = 64 * 1024;

// A header may claim billions of frames; a run has to end.
constexpr int64_t kMaxFrames = 64;
constexpr size_t kMaxAudioFrames = 4096;

template <typename Action>
void swallow(Action&& action)
{
    try {
        action();
    } catch (const std::exception&) {
    }
}

void readEverything(MovieReader& reader)
{
    std::vector<uint8_t> out;
    const int last = int(std::min(reader.numFrames(), kMaxFrames));
    for (int frame = -1; frame <= last; ++frame)
        swallow([&] { reader.readVideoFrame(frame, out); });
    swallow([&] { reader.readVideoFrame(int(std::min<int64_t>(reader.numFrames(), INT32_MAX)), out); });
    if (!reader.hasAudio())
        return;
    const size_t frames = reader.numAudioFrames();
    const size_t middle = frames / 2;
    swallow([&] { reader.readAudio(0, std::min(frames, kMaxAudioFrames), out); });
    swallow([&] { reader.readAudio(middle, std::min(frames - middle, kMaxAudioFrames), out); });
    swallow([&] { reader.readAudio(frames ? frames - 1 : 0, frames ? 1 : 0, out); });
    swallow([&] { reader.readAudio(frames, 1, out); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    const auto source = movie_test::memorySource(std::string(reinterpret_cast<const char*>(data), size));
    swallow([&] {
        const auto reader = movie_test::openMemoryMovie(source, -2, kIOBufferBytes);
        readEverything(*reader);
    });
    return 0;
}
