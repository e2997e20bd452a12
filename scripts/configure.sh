#!/usr/bin/env bash
# Configures one build folder the way every script of the project does, so that the test, run and
# bench scripts share the optimised build instead of compiling the project once each:
#   scripts/configure.sh DIR [SANITIZER] [BENCHMARKS]    SANITIZER: "", address or thread
#                                                        BENCHMARKS: ON or OFF (default ON)
set -euo pipefail
cd "$(dirname "$0")/.."

dir=$1
sanitize=${2:-}
benchmarks=${3:-ON}
# ccache, where a developer has it, shares compiled objects between build folders and checkouts.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
fresh=
[[ -f $dir/CMakeCache.txt ]] || fresh="; a new folder: CMake checks the compiler and the packages first (some seconds)"
echo "configure: $dir (${sanitize:-optimised}${sanitize:+ sanitizer}, benchmarks $benchmarks)$fresh" >&2
cmake -S . -B "$dir" "${launcher[@]}" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARO_WERROR=ON -DTESSARO_SANITIZE="$sanitize" \
  -DTESSARO_BUILD_BENCHMARKS="$benchmarks"
