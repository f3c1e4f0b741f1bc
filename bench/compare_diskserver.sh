#!/usr/bin/env bash
# Thumbnails of whole folders beside vipsthumbnail, as whole processes (bench/
# whole_runs.sh says how they are timed): the disk catalog server's background
# pass (bench_folder) with a host that asks for the next missing thumbnail, and
# with one that asks for every key each turn, over folders of camera-like
# photos (ten distinct pictures per folder, fractal plasma with noise, quality
# 92, 4:2:0). Both sides write every thumbnail as a JPEG of quality 75 into a
# folder in memory. Then the pass beside a plain loop of the same calls, the
# pass on four processors beside one, and the time until the first 20
# thumbnails of a folder of 1,000 reach the host. A folder whose pictures carry
# a 160 x 120 thumbnail is timed alone: taking it needs no decode, which is
# not the work vipsthumbnail does. Last, the watcher's figures in process.
# With BENCH_TIME=cpu the one-processor rows compare processor time; the
# four-processor rows always compare the wall clock.
#
#   bench/compare_diskserver.sh [build-dir]   (default: build-bench in the repository)
#   SNAPDECK_BENCH_COUNT=<pictures per folder>  (default 100)
#   FOUR_CPUS=<four processors for the four-processor rows>  (default 0-3)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/whole_runs.sh"

need_tools vipsthumbnail exiftool /usr/bin/convert
bench_start "${1:-}" bench_folder bench_DiskServerBench
folder_task=$build/bench/bench_folder
count=${SNAPDECK_BENCH_COUNT:-100}
four=${FOUR_CPUS:-0-3}
out=$(mktemp -d -p /dev/shm)
trap 'rm -rf "$work" "$out"' EXIT
mkdir "$out/ours" "$out/vips"

# Ten distinct camera-like photos of the size, made once.
photos() {  # WIDTHxHEIGHT
  local i
  [ -d "$work/photos-$1" ] && return
  mkdir "$work/photos-$1"
  for i in 0 1 2 3 4 5 6 7 8 9; do
    /usr/bin/convert -size "$1" -seed "$((i + 1))" plasma:fractal -blur 0x1 -attenuate 0.4 \
      +noise Gaussian -sampling-factor 2x2 -quality 92 "$work/photos-$1/p$i.jpg" &
  done
  wait
}

# A folder of COUNT pictures made of the ten photos of the size; with
# "exif", each carries a 160 x 120 thumbnail of its own picture.
folder() {  # WIDTHxHEIGHT COUNT [exif]
  local dir=$work/disk-$1-$2${3:+-$3} i
  if [ ! -d "$dir" ]; then
    photos "$1"
    mkdir "$dir"
    if [ -n "${3:-}" ]; then
      for i in 0 1 2 3 4 5 6 7 8 9; do
        /usr/bin/convert "$work/photos-$1/p$i.jpg" -thumbnail 160x120! "$work/t$i.jpg"
        exiftool -q -o "$work/e$i.jpg" "-ThumbnailImage<=$work/t$i.jpg" "$work/photos-$1/p$i.jpg"
      done
    fi
    local source=$work/photos-$1/p
    [ -n "${3:-}" ] && source=$work/e
    for ((i = 0; i < $2; i++)); do
      cp "$source$((i % 10)).jpg" "$dir/$(printf 'P%05d.JPG' "$i")"
    done
    rm -f "$work"/e?.jpg "$work"/t?.jpg
  fi
  echo "$dir"
}

vips() { echo "vipsthumbnail -s 160 -o $out/vips/%s.jpg[Q=75] $(echo "$1"/*.JPG)"; }

export VIPS_CONCURRENCY=1
echo "Folders of $count camera-like photos; the host asks for the next missing thumbnail, or every key"
whole_runs_header
for size in 1600x1200 4000x3000; do
  dir=$(folder "$size" "$count")
  pair "$size next, 1 processor" "$folder_task next $dir $out/ours" "$(vips "$dir")"
  pair "$size every key, 1 processor" "$folder_task every $dir $out/ours" "$(vips "$dir")"
done
dir=$(folder 4000x3000 "$count")
echo
echo "Ours beside ours: the pass (every key) beside a plain loop; four processors beside one"
whole_runs_header
pair "4000x3000 pass / loop" "$folder_task every $dir $out/ours" "$folder_task loop $dir $out/ours"
BENCH_TIME=wall BENCH_CPU=$four pair "4000x3000 next, $four / one" "$folder_task next $dir $out/ours" \
  "taskset -c ${four##*-} $folder_task next $dir $out/ours"
VIPS_CONCURRENCY=4 BENCH_TIME=wall BENCH_CPU=$four pair "4000x3000 next, $four / vips" \
  "$folder_task next $dir $out/ours" "$(vips "$dir")"

echo
exif=$(folder 4000x3000 "$count" exif)
alone "4000x3000 embedded 160x120" "$folder_task next $exif $out/ours"
first=$(folder 2048x1536 1000)
taken=$(for ((round = 0; round < RUNS; round++)); do
  taskset -c "$BENCH_CPU" "$folder_task" first "$first" 20; done | median)
echo "first 20 thumbnails of 1,000 pictures of 2048x1536: $taken ms after the catalog's creation (median, 1 processor)"

echo
echo "In process (Google Benchmark, the watcher: a new file to its notice; idle CPU):"
taskset -c "$BENCH_CPU" "$build/bench/bench_DiskServerBench" --benchmark_filter='Watcher|NewFile' \
  --benchmark_out="$work/watcher.json" --benchmark_out_format=json >/dev/null 2>&1
jq -r '.benchmarks[] | "  \(.name | sub("/real_time$"; "") | .[0:44] | . + " " * (44 - length))" +
  " \(.real_time | . * 10 | round / 10) ms" + (if .cpu_ms then "  cpu_ms \(.cpu_ms * 1000 | round / 1000)" else "" end)' \
  "$work/watcher.json"
echo "Goal: ours/vips below 1 on one processor; the pass within 1.05x of the loop; four processors 3x one."
