// The codec's jobs as the sessions use them, at 1920 x 1080, quality 4, for the 8-bit and 16-bit
// Premiere Pro layouts.
//
// JobEncode/format/alpha: EncoderJob::copyExternalToLocal of a host frame (conversion to the
// working layout) and EncoderJob::encode (the processor, and LZ4 behind the packed-frame header), by
// a job with alpha (1) or without (0, whose alpha layer is coded opaque without reading the picture).
// JobDecode/format: DecoderJob::decode of a packed frame (header checks, LZ4, the processor) and
// DecoderJob::copyLocalToExternal into a host frame. threads:1 is one job at a time with all cores
// behind it; threads:N is one job per core.

#include "bench/bench_frames.h"
#include "bench/bench_support.h"

#include <algorithm>
#include <thread>

namespace {

using namespace tessaro_bench;

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

void JobEncode(benchmark::State& state)
{
    const auto format = uint32_t(state.range(0));
    const BenchHostFrame host = makeHostFrame(kWidth, kHeight, format);
    EncoderPtr encoder = makeEncoder(kWidth, kHeight, format, 4, CodecAlpha(state.range(1)));
    std::unique_ptr<EncoderJob> job = encoder->create();
    EncodeOutput output;
    measureFrames(state, [&] {
        job->copyExternalToLocal(host.pixels.data(), host.rowBytes, 0);
        job->encode(output);
        benchmark::DoNotOptimize(output.bytes.data());
    });
}

void JobDecode(benchmark::State& state)
{
    const auto format = uint32_t(state.range(0));
    std::vector<uint8_t> packed;
    {
        const BenchHostFrame source = makeHostFrame(kWidth, kHeight, format);
        EncoderPtr encoder = makeEncoder(kWidth, kHeight, format, 4);
        std::unique_ptr<EncoderJob> job = encoder->create();
        EncodeOutput output;
        job->copyExternalToLocal(source.pixels.data(), source.rowBytes, 0);
        job->encode(output);
        packed = std::move(output.bytes);
    }
    DecoderPtr decoder = CodecRegistry::codec()->decoderFactory(
        std::make_unique<DecoderParametersBase>(FrameDef(int(kWidth), int(kHeight), format)));
    std::unique_ptr<DecoderJob> job = decoder->create();
    BenchHostFrame host = makeHostFrame(kWidth, kHeight, format);
    std::vector<uint8_t> sample;
    measureFrames(state, [&] {
        sample.assign(packed.begin(), packed.end());  // as a reader fills the request's buffer
        job->decode(sample);
        job->copyLocalToExternal(host.pixels.data(), host.rowBytes);
        benchmark::DoNotOptimize(host.pixels.data());
    });
}

void threadCounts(benchmark::internal::Benchmark* benchmark)
{
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    benchmark->Threads(1)->Threads(cores)->UseRealTime()->Unit(benchmark::kMillisecond);
}

void premiereFormats(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("format");
    benchmark->Arg(kHostFormatPremiere8)->Arg(kHostFormatPremiere16);
    threadCounts(benchmark);
}

void premiereFormatsWithAndWithoutAlpha(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"format", "alpha"});
    benchmark->ArgsProduct({{kHostFormatPremiere8, kHostFormatPremiere16}, {kCodecAlphaPresent, kCodecAlphaNone}});
    threadCounts(benchmark);
}

BENCHMARK(JobEncode)->Apply(premiereFormatsWithAndWithoutAlpha);
BENCHMARK(JobDecode)->Apply(premiereFormats);

} // namespace
