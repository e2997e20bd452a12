// The memory that one job in flight holds, per picture size: what each more frame asked for at once
// costs a session, the export's encoder jobs and the asynchronous import's decoder jobs alike.
//
// JobMemory/decode:0/height:H: an export job as the session keeps it, for 16-bit Premiere Pro
// frames (the layout the plug-in's exporter asks the host for) of H rows at 16:9: its encoder job
// (the picture in the processor's input, the processor's working planes and textures, its coded
// frame), its packed-frame output and a pooled coded-frame buffer, encoded once and holding its
// next frame.
// JobMemory/decode:1/height:H: an import request as the session keeps it: its decoder job (the
// coded frame in the processor's input, the decoded picture in the processor and in the job) and
// its sample buffer, a frame decoded.
//
// Each is the growth of the resident memory from one job to three, per job, in MiB and in bytes
// per pixel. Memory that earlier benchmarks of the same process freed may be reused unseen: run
// them in a process of their own (scripts/bench.sh does).

#include "bench/bench_frames.h"
#include "bench/bench_support.h"

#include <malloc.h>

#include <functional>

namespace {

using namespace tessaro_bench;

constexpr uint32_t kFormat = kHostFormatPremiere16;

struct EncodeInFlight {
    std::unique_ptr<EncoderJob> job;
    EncodeOutput output;
};

struct DecodeInFlight {
    std::unique_ptr<DecoderJob> job;
    std::vector<uint8_t> sample;
};

// Reports the memory per job that adding two jobs to one costs.
void reportGrowth(benchmark::State& state, uint64_t pixels, const std::function<void()>& addJob,
                  const std::function<void()>& clear)
{
    for (auto _ : state) {
        addJob();
        malloc_trim(0);  // freed memory goes back, so that new jobs cannot hide in it
        const size_t oneJob = residentBytes();
        addJob();
        addJob();
        const double perJob = double(residentBytes() - oneJob) / 2;
        state.counters["MiB_per_job"] = perJob / (1 << 20);
        state.counters["bytes_per_pixel"] = perJob / double(pixels);
        clear();
    }
}

void JobMemory(benchmark::State& state)
{
    const bool decode = state.range(0) != 0;
    const auto height = uint32_t(state.range(1));
    const uint32_t width = height * 16 / 9;
    const BenchHostFrame frame = makeHostFrame(width, height, kFormat);
    EncoderPtr encoder = makeEncoder(width, height, kFormat, 4);
    if (!decode) {
        std::vector<EncodeInFlight> jobs;
        reportGrowth(
            state, uint64_t(width) * height,
            [&] {
                EncodeInFlight& added = jobs.emplace_back(EncodeInFlight{encoder->create(), {}});
                added.job->copyExternalToLocal(frame.pixels.data(), frame.rowBytes, 0);
                added.job->encode(added.output);
                added.job->copyExternalToLocal(frame.pixels.data(), frame.rowBytes, 0);
            },
            [&] { jobs.clear(); });
        return;
    }
    EncodeOutput packed;
    {
        const std::unique_ptr<EncoderJob> job = encoder->create();
        job->copyExternalToLocal(frame.pixels.data(), frame.rowBytes, 0);
        job->encode(packed);
    }
    DecoderPtr decoder = CodecRegistry::codec()->decoderFactory(
        std::make_unique<DecoderParametersBase>(FrameDef(int(width), int(height), kFormat)));
    std::vector<DecodeInFlight> jobs;
    reportGrowth(
        state, uint64_t(width) * height,
        [&] {
            DecodeInFlight& added = jobs.emplace_back(DecodeInFlight{decoder->create(), packed.bytes});
            added.job->decode(added.sample);
            // What the request reads the next sample into.
            added.sample = packed.bytes;
        },
        [&] { jobs.clear(); });
}

BENCHMARK(JobMemory)->ArgNames({"decode", "height"})->ArgsProduct({{0, 1}, {1080, 2160, 4320}})->Iterations(1);

} // namespace
