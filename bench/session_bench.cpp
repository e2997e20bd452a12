// The sessions at 1920 x 1080, quality 4, 8-bit Premiere Pro frames.
//
// Export/workers:N: an export session with N workers (initial and maximum) writing a movie to a
// temporary file, fed from memory as fast as it takes frames. After a warm-up that fills the
// pipeline and makes every job, each iteration is one dispatchVideo; the dispatcher is throttled to
// the pace of the workers, so frames_per_s is the session's throughput.
//
// ImportFrame: one synchronous frame import as the Premiere Pro importer makes it: the sample read
// from the movie, unpacked and decoded, and converted into the host's frame, on the calling thread.
//
// The memory per job in flight is bench/memory_bench.cpp's.

#include "bench/bench_frames.h"
#include "bench/bench_support.h"
#include "movie/movie_reader.h"
#include "movie/movie_writer.h"
#include "movie/stdio_movie_file.h"
#include "session/exporter.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace tessaro_bench;

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;
constexpr uint32_t kFormat = kHostFormatPremiere8;
constexpr uint32_t kDistinctFrames = 8;

const std::vector<BenchHostFrame>& hostFrames()
{
    static const std::vector<BenchHostFrame> frames = [] {
        std::vector<BenchHostFrame> made;
        for (uint32_t frame = 0; frame < kDistinctFrames; ++frame)
            made.push_back(makeHostFrame(kWidth, kHeight, kFormat, frame));
        return made;
    }();
    return frames;
}

void Export(benchmark::State& state)
{
    const int workers = int(state.range(0));
    const auto& frames = hostFrames();
    const std::string path = temporaryPath("export.mov");
    {
        const std::unique_ptr<Exporter> exporterPtr =
            makeBenchExporter(path, kWidth, kHeight, kFormat, 0, ExporterConfiguration{workers, workers});
        Exporter& exporter = *exporterPtr;
        int64_t time = 0;
        const auto dispatch = [&] {
            const BenchHostFrame& frame = frames[size_t(time) % frames.size()];
            exporter.dispatchVideo(time++, frame.pixels.data(), frame.rowBytes, 0);
        };
        // Every job of the pipeline made and its memory touched.
        for (int i = 0; i < 3 * workers + 4; ++i)
            dispatch();
        const double cpuBefore = processCpuSeconds();
        for (auto _ : state)
            dispatch();
        const double cpuSeconds = processCpuSeconds() - cpuBefore;
        state.counters["cpu_ms_per_frame"] = 1e3 * cpuSeconds / double(state.iterations());
        state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        exporter.close();
    }
    std::filesystem::remove(path);
}

void ImportFrame(benchmark::State& state)
{
    const auto format = uint32_t(state.range(0));
    static const std::string movie = [] {
        const std::string path = temporaryPath("import.mov");
        writeBenchMovie(path, kWidth, kHeight, int(kDistinctFrames));
        return path;
    }();
    const std::unique_ptr<MovieReader> reader =
        openStdioMovieReader(movie, CodecRegistry::details().fourCC, [](const char*) {});
    DecoderPtr decoder = CodecRegistry::codec()->decoderFactory(
        std::make_unique<DecoderParametersBase>(FrameDef(int(kWidth), int(kHeight), format)));
    std::unique_ptr<DecoderJob> job = decoder->create();
    BenchHostFrame host = makeHostFrame(kWidth, kHeight, format);
    std::vector<uint8_t> sample;
    int frame = 0;
    measureFrames(state, [&] {
        reader->readVideoFrame(frame++ % int(kDistinctFrames), sample);
        job->decode(sample);
        job->copyLocalToExternal(host.pixels.data(), host.rowBytes);
        benchmark::DoNotOptimize(host.pixels.data());
    });
}

BENCHMARK(Export)->ArgName("workers")->DenseRange(1, 4)->Arg(6)->Arg(8)->Arg(9)->Iterations(240)->UseRealTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(ImportFrame)
    ->ArgName("format")
    ->Arg(kHostFormatPremiere8)
    ->Arg(kHostFormatPremiere16)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
