// Encode and decode speed of the codec through the compute platform.
//
// Encode/W/H/Q: TessaroProcessor::encodeTessaroFrame of an 8-bit RGBA picture with alpha at
// quality Q. Decode/W/H/Q: the two decode kernels over that picture's coded frame, with the copies
// in and out. Each runs as one call at a time on all cores (threads:1, the latency of one frame)
// and as one processor per thread on as many threads as there are cores (threads:N, what N export
// workers or import workers get together).
//
// Every thread warms its own processor up before measuring, so that the first touch of its
// resources is not counted. Times are wall-clock per call; frames_per_s is the throughput of all
// threads together and cpu_ms_per_frame the CPU time of the whole process per frame.

#include "bench/bench_pictures.h"
#include "bench/frame_decoder.h"
#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/processor/tessaro_processor.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace tessaro_bench;

constexpr int kWarmUpFrames = 2;

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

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

std::vector<uint8_t> encode(tessaro::TessaroProcessor& processor, uint32_t width, uint32_t height, uint32_t quality)
{
    std::vector<uint8_t> coded(*tessaro::codedFrameCapacity(width, height));
    unsigned codedSize = 0;
    processor.encodeTessaroFrame(benchPicture(width, height), attributesOf(width, height, quality), &codedSize,
                                 coded.data());
    coded.resize(codedSize);
    return coded;
}

const std::vector<uint8_t>& codedFrame(uint32_t width, uint32_t height, uint32_t quality)
{
    static std::mutex mutex;
    static std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::vector<uint8_t>> frames;
    std::lock_guard lock(mutex);
    auto [at, made] = frames.try_emplace({width, height, quality});
    if (made) {
        tessaro::TessaroProcessor processor;
        at->second = encode(processor, width, height, quality);
    }
    return at->second;
}

// Runs frame() once per iteration after warming up, and reports the counters.
template <typename Frame>
void measure(benchmark::State& state, Frame&& frame)
{
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state)
        frame();
    const double cpuSeconds = processCpuSeconds() - cpuBefore;
    state.SetItemsProcessed(state.iterations());
    // Thread 0 speaks for the process; the others add nothing to the sum.
    const double framesOfAllThreads = double(state.iterations()) * state.threads();
    state.counters["cpu_ms_per_frame"] = state.thread_index() == 0 ? 1e3 * cpuSeconds / framesOfAllThreads : 0.0;
    state.counters["frames_per_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void Encode(benchmark::State& state)
{
    const auto width = uint32_t(state.range(0));
    const auto height = uint32_t(state.range(1));
    const auto quality = uint32_t(state.range(2));
    benchPicture(width, height);
    tessaro::TessaroProcessor processor;
    std::vector<uint8_t> coded(*tessaro::codedFrameCapacity(width, height));
    const auto& picture = benchPicture(width, height);
    const auto attributes = attributesOf(width, height, quality);
    measure(state, [&] {
        unsigned codedSize = 0;
        processor.encodeTessaroFrame(picture, attributes, &codedSize, coded.data());
        benchmark::DoNotOptimize(codedSize);
    });
}

void Decode(benchmark::State& state)
{
    const auto width = uint32_t(state.range(0));
    const auto height = uint32_t(state.range(1));
    const auto quality = uint32_t(state.range(2));
    const std::vector<uint8_t>& coded = codedFrame(width, height, quality);
    FrameDecoder decoder;
    std::vector<uint8_t> rgba16;
    measure(state, [&] {
        decoder.decode(coded, rgba16);
        benchmark::DoNotOptimize(rgba16.data());
    });
}

void sizesAndQualities(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"W", "H", "Q"});
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
        for (const int quality : {1, 4, 5})
            benchmark->Args({width, height, quality});
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    benchmark->Threads(1)->Threads(cores)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(Encode)->Apply(sizesAndQualities);
BENCHMARK(Decode)->Apply(sizesAndQualities);

} // namespace

BENCHMARK_MAIN();
