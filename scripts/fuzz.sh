#!/usr/bin/env bash
# Builds a libFuzzer target with clang and runs it for a while.
#   scripts/fuzz.sh TARGET [seconds]      e.g. scripts/fuzz.sh movie_reader 60
# The build lives in build/fuzz; the corpus grows in build/fuzz/corpus/TARGET (seeded by the
# target's seed program when it has one) and crashing inputs land in build/fuzz/findings/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# < 1 || $# > 2)); then
  echo "usage: $0 TARGET [seconds]" >&2
  exit 2
fi
target=$1
seconds=${2:-60}
dir=build/fuzz

echo "fuzz: configuring and building ${target}_fuzzer with clang in $dir" >&2
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTESSARO_FUZZ=ON
cmake --build "$dir" --target "${target}_fuzzer"

corpus=$dir/corpus/$target
findings=$dir/findings/$target
mkdir -p "$corpus" "$findings"
# The seed program builds on more of the project than the target does; without it the fuzzer
# starts from an empty corpus.
if [[ -z "$(ls -A "$corpus")" ]]; then
  if cmake --build "$dir" --target "${target}_seeds" >/dev/null 2>&1; then
    "$dir/tests/fuzz/${target}_seeds" "$corpus"
  else
    echo "fuzz: no seed corpus for $target; starting empty" >&2
  fi
fi

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$dir/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" 2>&1 | tee "$dir/$target.log"
# The rate, from libFuzzer's closing statistics.
awk '/stat::number_of_executed_units/ { n = $2 } /stat::average_exec_per_sec/ { r = $2 }
  END { if (n) printf "fuzz: %s inputs, %s inputs per second (one process, one core)\n", n, r }' "$dir/$target.log"
