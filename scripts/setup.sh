#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Idempotent: packages already present are not touched; runs apt-get only when one is missing, as
# root or, for another user, through sudo.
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
  strace           # tests hold tessaro-host at an open of a file, a moment no sleep can find
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  echo "setup: the ${#PACKAGES[@]} Debian packages the project needs are installed"
  exit 0
fi

# Root only for the installation: as root directly, otherwise through sudo where there is one.
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: missing packages: ${missing[*]}; run this script as root" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "setup: installing ${#missing[@]} missing Debian packages: ${missing[*]}"
echo "setup: updating the package lists (apt-get update)..."
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
echo "setup: installing (apt-get install; a few minutes on a fresh machine)..."
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: done"
