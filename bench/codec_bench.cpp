// Encode and decode speed of the processor.
//
// Encode/W/H/Q: TessaroProcessor::encodeTessaroFrame of an 8-bit RGBA picture with alpha at
// quality Q. Decode/W/H/Q: TessaroProcessor::decodeTessaroFrame of that picture's coded frame into
// 16-bit RGBA. Each runs as one call at a time on all cores (threads:1, the latency of one frame)
// and as one processor per thread on as many threads as there are cores (threads:N, what N export
// workers or import workers get together).
//
// Every thread warms its own processor up before measuring. Times are wall-clock per call.

#include "bench/bench_pictures.h"
#include "bench/bench_support.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/processor/tessaro_processor.h"

#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

using namespace tessaro_bench;

const std::vector<uint8_t>& benchPicture(uint32_t width, uint32_t height)
{
    static std::mutex mutex;
    static std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> pictures;
    std::lock_guard lock(mutex);
    auto [at, made] = pictures.try_emplace({width, height});
    if (made)
        at->second = makeBenchPicture(width, height);
    return at->second;
}

tessaro::TessaroFrameAttributes_t attributesOf(uint32_t width, uint32_t height, uint32_t quality)
{
    tessaro::TessaroFrameAttributes_t attributes;
    attributes.width = width;
    attributes.height = height;
    attributes.bytesPerPixel = 4;
    attributes.quality = quality;
    attributes.hasAlpha = true;
    return attributes;
}

const std::vector<uint8_t>& codedFrame(uint32_t width, uint32_t height, uint32_t quality)
{
    static std::mutex mutex;
    static std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::vector<uint8_t>> frames;
    std::lock_guard lock(mutex);
    auto [at, made] = frames.try_emplace({width, height, quality});
    if (made) {
        tessaro::TessaroProcessor processor;
        std::vector<uint8_t>& coded = at->second;
        coded.resize(*tessaro::codedFrameCapacity(width, height));
        unsigned codedSize = 0;
        processor.encodeTessaroFrame(benchPicture(width, height), attributesOf(width, height, quality), &codedSize,
                                     coded.data());
        coded.resize(codedSize);
    }
    return at->second;
}

void Encode(benchmark::State& state)
{
    const auto width = uint32_t(state.range(0));
    const auto height = uint32_t(state.range(1));
    const auto quality = uint32_t(state.range(2));
    const auto& picture = benchPicture(width, height);
    tessaro::TessaroProcessor processor;
    std::vector<uint8_t> coded(*tessaro::codedFrameCapacity(width, height));
    const auto attributes = attributesOf(width, height, quality);
    measureFrames(state, [&] {
        unsigned codedSize = 0;
        processor.encodeTessaroFrame(picture, attributes, &codedSize, coded.data());
        benchmark::DoNotOptimize(codedSize);
    });
}

void Decode(benchmark::State& state)
{
    const auto width = uint32_t(state.range(0));
    const auto height = uint32_t(state.range(1));
    const std::vector<uint8_t>& coded = codedFrame(width, height, uint32_t(state.range(2)));
    tessaro::TessaroProcessor processor;
    std::vector<uint8_t> rgba16(size_t(width) * height * 8);
    measureFrames(state, [&] {
        processor.decodeTessaroFrame(coded.data(), rgba16.data(), false);
        benchmark::DoNotOptimize(rgba16.data());
    });
}

BENCHMARK(Encode)->Apply(sizesAndQualities);
BENCHMARK(Decode)->Apply(sizesAndQualities);

} // namespace
