/*
 * Measurement helpers: the process's CPU time, its resident memory read from /proc, and the size
 * and quality grid applied to the codec benchmarks.
 */
#include "bench/bench_support.h"

#include <algorithm>
#include <fstream>
#include <thread>
#include <utility>

#include <unistd.h>

namespace tessaro_bench {

double processCpuSeconds()
{
    timespec now{};
    // This clock sums the CPU time of every thread in the process.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    // The second field of statm is the resident page count. If the read fails, resident stays 0.
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

void sizesAndQualities(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"W", "H", "Q"});
    // 2 sizes times 3 qualities give 6 argument sets.
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}})
        for (const int quality : {1, 4, 5})
            benchmark->Args({width, height, quality});
    // hardware_concurrency may return 0, and max makes that at least 1.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    benchmark->Threads(1)->Threads(cores)->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace tessaro_bench
