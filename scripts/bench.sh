#!/usr/bin/env bash
# Measures the codec and the whole export road against FFmpeg's HAP Alpha and ProRes 4444 encoders
# on the same machine and run, then runs the benchmark suite (reporting medians):
#   1. builds tessaro-host and the benchmarks optimised (build/release, shared with the tests);
#   2. makes 60 frames of 1920x1080 8-bit RGBA with FFmpeg's testsrc2;
#   3. exports them with tessaro-host through the Premiere Pro plug-in (the simulated Premiere Pro
#      renders them as 16-bit frames, 0x10202, and the plug-in hands those to the session; quality
#      4, no audio), encodes them with FFmpeg's hap_alpha (16 chunks) and prores_ks 4444, files on
#      disk, times an export of one 16x16 frame (the process's own start, the plug-in's loading included)
#      and imports of that movie and of a 3840x2160 one through the Premiere Pro plug-in's importer,
#      each both ways: synchronously, one frame at a time, and through the asynchronous importer,
#      frames asked for ahead on one thread (as many as there are hardware threads) and collected
#      in order on another; each whole process BENCH_RUNS times (default 5), in turn; prints the
#      median frames/s, peak memory and CPU time, the ratios to HAP Alpha and ProRes 4444, each
#      target of the export and whether it is reached, the asynchronous import's speed-up, and the
#      machine's load average;
#   4. runs bench/tessaro_bench: processor encode and decode, the jobs, export throughput against
#      the number of workers, synchronous import latency, both import roads in process, and (in a
#      process of its own) the memory per encoder and decoder job in flight at 1080p, 2160p and
#      4320p. Whole processes' peak memory per picture size is scripts/bench_memory.sh's.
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
echo "bench: exporting $frames frames of 3840x2160 test pictures to import"
"$host" export "$work/import-2160.mov" --size 3840x2160 --frames $frames --quality 4 --no-audio >/dev/null

# Each measured command has a name; the runs go round the commands in turn, so that a machine
# whose load changes during the benchmark weighs on all of them alike.
names=()
commands=()
add() { names+=("$1"); shift; commands+=("$(printf '%q ' "$@")"); }

rawIn=(-f rawvideo -pix_fmt rgba -s 1920x1080 -i "$raw")
add tessaro "$host" export "$work/tessaro.mov" --video "$raw" --size 1920x1080 --quality 4 --no-audio
add hap ffmpeg -y -hide_banner -loglevel error "${rawIn[@]}" -c:v hap -format hap_alpha -chunks 16 "$work/hap.mov"
add prores ffmpeg -y -hide_banner -loglevel error "${rawIn[@]}" -c:v prores_ks -profile:v 4444 "$work/prores.mov"
add start "$host" export "$work/tiny.mov" --size 16x16 --no-audio --frames 1
add import "$host" import "$work/tessaro.mov" --out /dev/null
add importAsync "$host" import "$work/tessaro.mov" --out /dev/null --async
add import2160 "$host" import "$work/import-2160.mov" --out /dev/null
add importAsync2160 "$host" import "$work/import-2160.mov" --out /dev/null --async

load() { cut -d' ' -f1-3 /proc/loadavg; }
loadBefore=$(load)
echo "bench: $runs runs of each whole process"
for ((i = 0; i < runs; i++)); do
  for c in "${!names[@]}"; do
    eval "/usr/bin/time -f '%e %M %U %S' -o '$work/time' ${commands[c]}" >/dev/null 2>&1
    cat "$work/time" >>"$work/${names[c]}.times"
  done
done
loadAfter=$(load)

# median NAME: the median wall-clock seconds; peak NAME: the largest peak resident memory in MiB;
# cpu NAME: the median CPU seconds (user + system).
median() { cut -d' ' -f1 "$work/$1.times" | sort -g | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
peak() { cut -d' ' -f2 "$work/$1.times" | sort -g | tail -1 | awk '{ printf "%d", $1 / 1024 }'; }
cpu() { awk '{ print $3 + $4 }' "$work/$1.times" | sort -g | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
fps() { awk -v s="$(median "$1")" -v n=$frames 'BEGIN { printf "%6.1f", n / s }'; }
size() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%5.1f MiB", b / 1048576 }'; }
line() { printf '  %-46s %s frames/s  %s  peak %4d MiB  cpu %5.2f s\n' "$1" "$(fps "$2")" "$3" "$(peak "$2")" "$(cpu "$2")"; }

echo
echo "$frames frames of 1920x1080 from a raw 8-bit RGBA file, $(nproc) cores, load average $loadBefore before"
echo "and $loadAfter after (other work on the machine slows every figure); whole process, files on"
echo "disk, median of $runs runs:"
line "tessaro-host export, plug-in (quality 4)" tessaro "$(size "$work/tessaro.mov")"
line "ffmpeg -c:v hap -format hap_alpha -chunks 16" hap "$(size "$work/hap.mov")"
line "ffmpeg -c:v prores_ks -profile:v 4444" prores "$(size "$work/prores.mov")"
awk -v t="$(median tessaro)" -v h="$(median hap)" -v p="$(median prores)" \
  'BEGIN { printf "  Tessaro / HAP Alpha: %.2f   / ProRes 4444: %.2f\n", h / t, p / t }'
# Each target of the export beside the figure measured, and whether it is reached.
awk -v t="$(median tessaro)" -v h="$(median hap)" -v m="$(peak tessaro)" -v n=$frames 'BEGIN {
  printf "  target: at least 120 frames/s       %7.1f frames/s  %s\n", n / t, (n / t >= 120) ? "reached" : "not reached"
  printf "  target: at least 2x HAP Alpha       %7.2fx          %s\n", h / t, (h / t >= 2) ? "reached" : "not reached"
  printf "  target: peak memory at most 256 MiB %7d MiB       %s\n", m, (m <= 256) ? "reached" : "not reached"
}'
printf '  %-46s %6.3f s (process start and a movie of one 16x16 frame)\n' "tessaro-host export --frames 1" "$(median start)"
echo "Imports of $frames frames through the importer, 16-bit RGBA to /dev/null (the 1080p movie is the"
echo "export's above); synchronous, then asynchronous with a frame asked for ahead per hardware thread:"
line "tessaro-host import, 1920x1080" import "        "
line "tessaro-host import --async, 1920x1080" importAsync "        "
line "tessaro-host import, 3840x2160" import2160 "        "
line "tessaro-host import --async, 3840x2160" importAsync2160 "        "
awk -v s="$(median import)" -v a="$(median importAsync)" -v s4="$(median import2160)" -v a4="$(median importAsync2160)" \
  'BEGIN { printf "  asynchronous / synchronous: %.2f at 1920x1080, %.2f at 3840x2160\n", s / a, s4 / a4 }'
echo

bench="$dir/bench/tessaro_bench"
"$bench" --benchmark_filter=JobMemory
"$bench" --benchmark_filter=-JobMemory --benchmark_repetitions="${BENCH_REPETITIONS:-5}" \
  --benchmark_report_aggregates_only=true --benchmark_display_aggregates_only=true \
  --benchmark_min_time="${BENCH_MIN_TIME:-0.5}" "$@"
