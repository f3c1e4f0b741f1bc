#!/usr/bin/env bash
# A contact sheet opened on a folder of 1,000 camera-size photos (2048 x 1536,
# ten distinct fractal pictures, quality 92) under a virtual X server, on one
# processor and on four: the time to the first screen of thumbnails, the time
# until every picture has its thumbnail, and the processor time of the idle
# program in the second after (bench_sheet_open).
#
#   bench/compare_sheet.sh [build-dir]   (default: build in the repository)
#   SNAPDECK_BENCH_COUNT=<pictures>  (default 1000)
#   FOUR_CPUS=<four processors>  (default 0-3)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
count=${SNAPDECK_BENCH_COUNT:-1000}
four=${FOUR_CPUS:-0-3}
program=$build/bench/bench_sheet_open
[ -x "$program" ] || cmake --build "$build" --target bench_sheet_open
work=$(mktemp -d -p "${TMPDIR:-/tmp}")
trap 'rm -rf "$work"' EXIT

for i in 0 1 2 3 4 5 6 7 8 9; do
  /usr/bin/convert -size 2048x1536 -seed "$((i + 1))" plasma:fractal -blur 0x1 -attenuate 0.4 \
    +noise Gaussian -sampling-factor 2x2 -quality 92 "$work/p$i.jpg" &
done
wait
mkdir "$work/folder"
for ((i = 0; i < count; i++)); do
  cp "$work/p$((i % 10)).jpg" "$(printf '%s/folder/IMG%04d.jpg' "$work" "$i")"
done

for cpus in 0 "$four"; do
  echo "processors $cpus"
  xvfb-run -a taskset -c "$cpus" "$program" "$work/folder"
done
