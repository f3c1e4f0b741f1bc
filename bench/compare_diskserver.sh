#!/usr/bin/env bash
# Thumbnails of whole folders: the disk catalog server's background pass beside
# vipsthumbnail and ImageMagick on the same folders of JPEG files (640 x 480,
# 1600 x 1200, 4000 x 3000, with and without embedded thumbnails), one thread
# each, as ratios; then the watcher's latency and its idle CPU.
#
#   bench/compare_diskserver.sh [build-dir]   (default: build-bench in the repository)
#   SNAPDECK_BENCH_COUNT=<pictures per folder>  (default 1000)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

missing=$(for tool in vipsthumbnail hyperfine jq /usr/bin/mogrify; do
  command -v "$tool" >/dev/null || echo "$tool"; done)
if [ -n "$missing" ]; then
  echo "Missing: $missing (packages libvips-tools, hyperfine, jq, imagemagick)" >&2
  exit 1
fi

[ -f "$build/build.ninja" ] ||
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAPDECK_GUI=OFF >&2
cmake --build "$build" --target bench_DiskServerBench >&2
SNAPDECK_BENCH_DUMP="$work" "$build/bench/bench_DiskServerBench" --benchmark_out="$work/ours.json" \
  --benchmark_out_format=json >/dev/null
ours() {  # milliseconds of one of our benchmarks
  jq -r --arg n "$1" '.benchmarks[] | select(.name == $n) | .real_time' "$work/ours.json"
}
once() {  # milliseconds of one run of a command, after one warm-up
  hyperfine --style none --warmup 1 --runs 1 --export-json "$work/t.json" "$1" >/dev/null
  jq -r '.results[0].mean * 1000' "$work/t.json"
}

export VIPS_CONCURRENCY=1 MAGICK_THREAD_LIMIT=1
printf '%-28s %10s %10s %10s %8s %8s\n' "folder" "ours ms" "vips ms" "magick ms" "/vips" "/magick"
for size in 640x480 1600x1200 4000x3000; do
  for kind in "" -exif; do
    dir=$work/disk-$size$kind
    out=$work/out-$size$kind
    mkdir -p "$out"
    embedded=$([ -n "$kind" ] && echo 1 || echo 0)
    mine=$(ours "BM_Thumbnails/${size%x*}/${size#*x}/$embedded/iterations:1/real_time")
    vips=$(once "vipsthumbnail -s 160 -o $out/%s.jpg $dir/*.JPG")
    magick=$(once "/usr/bin/mogrify -path $out -thumbnail 160x160 $dir/*.JPG")
    awk -v l="$size$kind" -v m="$mine" -v v="$vips" -v g="$magick" 'BEGIN {
      printf "%-28s %10.1f %10.1f %10.1f %8.2f %8.2f\n", l, m, v, g, m / v, m / g }'
  done
done
printf 'watcher latency %.1f ms (settle interval 20 ms); idle CPU %s ms a second\n' \
  "$(ours BM_WatcherLatency/iterations:20/real_time)" \
  "$(jq -r '.benchmarks[] | select(.name | startswith("BM_IdleWatcherCpu")) | .cpu_ms' "$work/ours.json")"
large() {  # "<ms> ms (watcher CPU <ms> ms)" of a new file among 10,000 pictures (1) or other files (0)
  jq -r --arg n "BM_NewFileInLargeFolder/10000/$1/iterations:10/real_time" \
    '.benchmarks[] | select(.name == $n) | "\(.real_time | floor) ms (watcher CPU \(.cpu_ms | floor) ms)"' \
    "$work/ours.json"
}
echo "a new file among 10,000 pictures: $(large 1); among 10,000 other files: $(large 0)"
echo "Goal: ours/vips and ours/magick below 1; idle CPU 0."
