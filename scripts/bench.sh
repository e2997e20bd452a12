#!/usr/bin/env bash
# Measures the codec and the whole export road against FFmpeg's HAP Alpha and ProRes 4444 encoders
# on the same machine and run, then runs the benchmark suite (reporting medians):
#   1. builds tessaro-host and the benchmarks optimised (build/release, shared with the tests);
#   2. makes 60 frames of 1920x1080 8-bit RGBA with FFmpeg's testsrc2;
#   3. exports them with tessaro-host (quality 4, 8-bit Premiere Pro frames, no audio) and encodes
#      them with FFmpeg's hap_alpha (16 chunks) and prores_ks 4444, files on disk, each whole
#      process timed BENCH_RUNS times (default 5), and prints the median frames/s, the ratio of
#      Tessaro to HAP Alpha and the export's peak memory; then imports the movie back;
#   4. runs bench/tessaro_bench: processor encode and decode, the jobs, export throughput against
#      the number of workers, synchronous import latency, and (in a process of its own) the memory
#      per export job in flight.
# Arguments go to the benchmark program, e.g. scripts/bench.sh --benchmark_filter=Export
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build/release
bash scripts/configure.sh "$dir" >/dev/null
cmake --build "$dir" --target tessaro_bench tessaro-host

runs=${BENCH_RUNS:-5}
frames=60
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
raw=$work/testsrc2.rgba
echo "bench: rendering $frames frames of 1920x1080 test pictures with FFmpeg"
ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30 -frames:v $frames \
  -pix_fmt rgba -f rawvideo "$raw"
host="$dir/hosts/tessaro_host/tessaro-host"

# Runs a command `runs` times; prints the median wall-clock seconds and the largest peak resident
# memory in MiB.
measure() {
  local times=() peak=0
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1
    read -r seconds kib <"$work/time"
    times+=("$seconds")
    ((kib > peak)) && peak=$kib
  done
  printf '%s\n' "${times[@]}" | sort -g | awk -v peak="$peak" \
    '{ t[NR] = $1 } END { printf "%.3f %d\n", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2, peak / 1024 }'
}

rawIn=(-f rawvideo -pix_fmt rgba -s 1920x1080 -i "$raw")
read -r tessaro tessaroPeak < <(measure "$host" export "$work/tessaro.mov" --video "$raw" --size 1920x1080 \
  --quality 4 --format 0x10201 --no-audio)
read -r hap hapPeak < <(measure ffmpeg -y -hide_banner -loglevel error "${rawIn[@]}" -c:v hap -format hap_alpha \
  -chunks 16 "$work/hap.mov")
read -r prores proresPeak < <(measure ffmpeg -y -hide_banner -loglevel error "${rawIn[@]}" -c:v prores_ks \
  -profile:v 4444 "$work/prores.mov")
read -r import importPeak < <(measure "$host" import "$work/tessaro.mov" --out /dev/null --format 0x10201)

fps() { awk -v s="$1" -v n=$frames 'BEGIN { printf "%6.1f", n / s }'; }
size() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%5.1f MiB", b / 1048576 }'; }
echo
echo "$frames frames of 1920x1080 8-bit RGBA from a raw file, $(nproc) cores; whole process, files on disk,"
echo "median of $runs runs:"
printf '  %-44s %s frames/s  %s  peak %4d MiB\n' "tessaro-host export (quality 4, 0x10201)" \
  "$(fps "$tessaro")" "$(size "$work/tessaro.mov")" "$tessaroPeak"
printf '  %-44s %s frames/s  %s  peak %4d MiB\n' "ffmpeg -c:v hap -format hap_alpha -chunks 16" \
  "$(fps "$hap")" "$(size "$work/hap.mov")" "$hapPeak"
printf '  %-44s %s frames/s  %s  peak %4d MiB\n' "ffmpeg -c:v prores_ks -profile:v 4444" \
  "$(fps "$prores")" "$(size "$work/prores.mov")" "$proresPeak"
awk -v t="$tessaro" -v h="$hap" -v p="$prores" \
  'BEGIN { printf "  Tessaro / HAP Alpha: %.2f   Tessaro / ProRes 4444: %.2f\n", h / t, p / t }'
printf '  %-44s %s frames/s  peak %4d MiB\n' "tessaro-host import (0x10201, to /dev/null)" \
  "$(fps "$import")" "$importPeak"
echo

bench="$dir/bench/tessaro_bench"
"$bench" --benchmark_filter=ExportJobMemory
"$bench" --benchmark_filter=-ExportJobMemory --benchmark_repetitions="${BENCH_REPETITIONS:-5}" \
  --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true \
  --benchmark_min_time="${BENCH_MIN_TIME:-0.5}" "$@"
