#!/usr/bin/env bash
# Builds the benchmarks in an optimised build (build/bench) and runs them, reporting the median
# of several repetitions. Arguments go to the benchmark program, e.g.
#   scripts/bench.sh --benchmark_filter='Encode/W:1920'
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build/bench
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARO_WERROR=ON \
  -DTESSARO_BUILD_TESTS=OFF -DTESSARO_BUILD_BENCHMARKS=ON
cmake --build "$dir" --target codec_bench

"$dir/bench/codec_bench" --benchmark_repetitions="${BENCH_REPETITIONS:-5}" \
  --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true \
  --benchmark_min_time="${BENCH_MIN_TIME:-0.5}" "$@"
