#!/usr/bin/env bash
# Sets up and builds the project, then runs the main job: the simulated Premiere Pro loads the
# Tessaro plug-in and exports a few seconds of 1080p pictures with sound through its exporter to a
# Tessaro movie, reads the movie back through its importer, and reports the round trip's quality.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=build/release
bash scripts/configure.sh "$build" >/dev/null
echo "== building tessaro-host and the plug-ins it loads ($build)"
cmake --build "$build" -j "$(nproc)" --target tessaro-host

host="$build/hosts/tessaro_host/tessaro-host"
out=out
mkdir -p "$out"
movie="$out/tessaro-demo.mov"
frames=90
size=1920x1080

# The source pictures, as a host would render them, so that the round trip can be measured.
echo "== rendering $frames frames of $size test pictures with FFmpeg"
ffmpeg -v error -y -f lavfi -i "testsrc2=size=$size:rate=30000/1001" -frames:v "$frames" \
  -pix_fmt rgba -f rawvideo "$out/source.rgba"

echo "== export through the Premiere Pro plug-in"
"$host" export "$movie" --size "$size" --rate 30000/1001 --video "$out/source.rgba" --audio-rate 48000

echo "== what ffprobe sees"
ffprobe -v error -show_entries stream=codec_type,codec_tag_string,width,height,r_frame_rate,nb_frames,sample_rate,channels \
  -of compact "$movie"

echo "== import through the Premiere Pro plug-in"
"$host" import "$movie" --out /dev/null --audio-out /dev/null

compared=30
echo "== round trip: the first $compared frames read back through the importer against the pictures exported"
"$host" import "$movie" --out "$out/decoded.rgba64" --count "$compared" >/dev/null
# FFmpeg's psnr filter over red, green and blue at 16 bits (the source is opaque: alpha is left out);
# it prints "PSNR r:.. g:.. b:.. average:.. min:.. max:..", in decibels, min and max over the frames.
psnr=$(ffmpeg -v info -nostats -f rawvideo -pix_fmt rgba64le -s "$size" -i "$out/decoded.rgba64" \
  -f rawvideo -pix_fmt rgba -s "$size" -i "$out/source.rgba" -frames:v "$compared" \
  -lavfi "[0:v]format=rgb48le[a];[1:v]format=rgb48le[b];[a][b]psnr" -f null - 2>&1 | grep -o 'PSNR r:.*' || true)
if [[ ! $psnr =~ r:([^ ]+)\ g:([^ ]+)\ b:([^ ]+)\ average:([^ ]+)\ min:([^ ]+)\ max:([^ ]+) ]]; then
  echo "run: FFmpeg's psnr filter reported no figures for the round trip" >&2
  exit 1
fi
m=()
for figure in "${BASH_REMATCH[@]:1}"; do m+=("$(LC_NUMERIC=C printf '%.2f' "$figure")"); done
echo "round trip: PSNR ${m[3]} dB over the $compared frames (red ${m[0]} dB, green ${m[1]} dB, blue ${m[2]} dB;" \
  "worst frame ${m[4]} dB, best ${m[5]} dB), higher is closer"
rm -f "$out/source.rgba" "$out/decoded.rgba64"

echo "movie written to $(realpath "$movie")"
