// ImportRoad/async:A/height:H: a movie of 24 pictures of 1920x1080 or 3840x2160 read back through
// the Premiere Pro plug-in's importer in the simulated Premiere Pro, as tessaro-host import reads
// it (each frame turned into 16-bit RGBA a band of rows at a time, nothing written):
// synchronously (async:0), each frame asked for and received on the calling thread, or through the
// asynchronous importer (async:1), as many frames asked for ahead as there are hardware threads, on
// a thread of their own, while the calling thread collects them in order. Each iteration reads the
// whole movie once the importer has opened it; frames_per_s is the road's throughput,
// cpu_ms_per_frame the CPU time of the process per frame.

#include "bench/bench_frames.h"
#include "bench/bench_support.h"
#include "hosts/premiere/importer_driver.h"
#include "hosts/premiere/plugin_library.h"
#include "hosts/premiere/premiere_host.h"
#include "hosts/tessaro_host/frames_ahead.h"
#include "hosts/tessaro_host/imported_movie.h"
#include "hosts/tessaro_host/plugin_folder.h"

#include <filesystem>
#include <map>
#include <thread>

namespace {

using namespace tessaro_bench;

constexpr int kFrames = 24;

// The movies, made once per process and removed at its end.
class Movies {
public:
    ~Movies()
    {
        for (const auto& [height, path] : paths_)
            std::filesystem::remove(path);
    }

    const std::string& ofHeight(int height)
    {
        std::string& path = paths_[height];
        if (path.empty()) {
            path = temporaryPath("import-" + std::to_string(height) + ".mov");
            writeBenchMovie(path, uint32_t(height * 16 / 9), uint32_t(height), kFrames);
        }
        return path;
    }

private:
    std::map<int, std::string> paths_;
};

Movies g_movies;

void ImportRoad(benchmark::State& state)
{
    const bool async = state.range(0) != 0;
    const std::string& path = g_movies.ofHeight(int(state.range(1)));
    premiere_host::PremiereHost host;
    const premiere_host::PluginLibrary plugin(pluginLibrary(pluginFolder(""), "TessaroPremierePlugin"));
    premiere_host::ImporterDriver importer(host, plugin);
    ImportedMovie movie(host, importer, path);
    const int64_t ahead = std::max<int64_t>(std::thread::hardware_concurrency(), 1);
    const auto take = [](const uint16_t* rgba16, size_t) { benchmark::DoNotOptimize(rgba16); };
    const auto readMovie = [&] {
        if (async) {
            readFramesAhead(movie, importer, 0, kFrames, ahead, take, [] {});
            return;
        }
        for (int frame = 0; frame < kFrames; ++frame)
            movie.readFrame(frame, take);
    };
    readMovie();  // warm: the decoders' and the host's memory touched once
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state)
        readMovie();
    const double frames = double(state.iterations()) * kFrames;
    state.counters["cpu_ms_per_frame"] = 1e3 * (processCpuSeconds() - cpuBefore) / frames;
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    movie.close();
}

BENCHMARK(ImportRoad)
    ->ArgNames({"async", "height"})
    ->ArgsProduct({{0, 1}, {1080, 2160}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
