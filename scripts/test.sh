#!/usr/bin/env bash
# Sets up, builds and runs every test: an optimised build, then AddressSanitizer +
# UndefinedBehaviorSanitizer, then ThreadSanitizer for the tests labelled "threaded".
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)

# build_and_test DIR SANITIZER BENCHMARKS TARGET [ctest options...]
build_and_test() {
  local dir=$1 sanitize=$2 benchmarks=$3 target=$4
  shift 4
  bash scripts/configure.sh "$dir" "$sanitize" "$benchmarks"
  cmake --build "$dir" -j "$jobs" --target "$target"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure "$@"
}

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# The optimised build compiles the benchmarks too, so that they keep building; they are not run.
build_and_test build/release "" ON all
build_and_test build/asan address OFF all
build_and_test build/tsan thread OFF threaded_tests -L threaded
echo "all tests passed"
