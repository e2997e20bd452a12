#pragma once

// What every benchmark shares: a warm-up before measuring (the first touch of a frame's memory
// costs more than working on it), the counters it reports, and the process's resident memory.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace tessaro_bench {

constexpr int kWarmUpFrames = 2;

double processCpuSeconds();

// Resident memory of the process in bytes.
size_t residentBytes();

// Runs frame() kWarmUpFrames times, then once per iteration, and reports cpu_ms_per_frame (the CPU
// time of the whole process per frame, every thread's frames together) and frames_per_s (the
// throughput of all threads together).
template <typename Frame>
void measureFrames(benchmark::State& state, Frame&& frame)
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
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The sizes and qualities of the codec benchmarks, once on one thread and once on every core.
void sizesAndQualities(benchmark::internal::Benchmark* benchmark);

} // namespace tessaro_bench
