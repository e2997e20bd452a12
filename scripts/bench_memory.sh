#!/usr/bin/env bash
# Measures the peak memory of whole tessaro-host processes per picture size:
#   scripts/bench_memory.sh [WxH[:FRAMES] ...]
# For each size (by default 1920x1080, 3840x2160 and 7680x4320, 30 frames each) it exports
# generated pictures through the After Effects plug-in, then through the Premiere Pro plug-in
# (quality 4, no audio) to a movie on disk, imports that movie through the Premiere Pro importer to
# /dev/null synchronously and with --async at the default number of frames asked for ahead (one per
# hardware thread), and prints each process's peak resident memory (the largest of BENCH_RUNS runs,
# default 1) in MiB and in bytes per pixel of one picture. The processes run one after another,
# never two at once: the largest pictures take most of the machine's memory (16384x16384:2, two
# frames of the largest picture, peaks near 14 GiB); name them only on a machine that has it to
# spare. Tiny pictures over many frames (16x16:100000) show what grows with a movie's length rather
# than its pictures.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build/release
bash scripts/configure.sh "$dir" >/dev/null
cmake --build "$dir" --target tessaro-host >/dev/null
host="$dir/hosts/tessaro_host/tessaro-host"

sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1920x1080:30 3840x2160:30 7680x4320:30)
runs=${BENCH_RUNS:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# peak LABEL PIXELS COMMAND...: runs the command, prints its largest peak over the runs.
peak() {
  local label=$1 pixels=$2 most=0 kib
  shift 2
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f '%M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || {
      echo "bench_memory: $label failed:" >&2
      tail -5 "$work/err" >&2
      exit 1
    }
    kib=$(tail -1 "$work/time")
    ((kib > most)) && most=$kib
  done
  awk -v k="$most" -v p="$pixels" -v l="$label" 'BEGIN { printf "  %-22s peak %7d MiB  %6.1f bytes/pixel\n", l, k / 1024, k * 1024 / p }'
}

echo "Peak resident memory of tessaro-host, $(nproc) hardware threads, largest of $runs run(s):"
for entry in "${sizes[@]}"; do
  size=${entry%%:*}
  frames=30
  [[ $entry == *:* ]] && frames=${entry#*:}
  pixels=$((${size%x*} * ${size#*x}))
  movie="$work/movie.mov"
  echo "$size, $frames frames:"
  peak "export (After Effects)" "$pixels" "$host" export "$movie" --host aftereffects --size "$size" \
    --frames "$frames" --quality 4 --no-audio
  peak export "$pixels" "$host" export "$movie" --size "$size" --frames "$frames" --quality 4 --no-audio
  peak import "$pixels" "$host" import "$movie" --out /dev/null
  peak "import --async" "$pixels" "$host" import "$movie" --out /dev/null --async
  rm -f "$movie"
done
