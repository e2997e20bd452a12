#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Idempotent: packages already present are not touched; runs apt-get only when one is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  liblz4-dev nlohmann-json3-dev libutfcpp-dev libtbb-dev
  libplist-dev     # the Premiere Pro plug-in reads the host's paths property list
  libavformat-dev libavcodec-dev libavutil-dev
  ffmpeg           # ffprobe and ffmpeg read our movies in the end-to-end tests
  liblzf-dev       # tests only: makes LZF samples and cross-checks our decoder
  clang libclang-rt-14-dev   # libFuzzer targets
  time             # /usr/bin/time: wall clock and peak memory of whole processes in scripts/bench.sh
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup: missing packages: ${missing[*]}; run this script as root" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
