#!/usr/bin/env bash
# JPEG work beside the usual tools, as whole processes on the same files and
# settings (PHOTOS distinct camera-like photos a size, one a round in turn on
# both sides) (bench/whole_runs.sh says how they are timed): opening a picture
# beside djpeg from 1 to 24 MP, open-turn-save beside djpeg | cjpeg (also
# the contact sheet's turn, which decodes through the turn), saving
# the same decoded pixels beside cjpeg, the 160 x 160 thumbnail beside djpeg
# -scale 1/8 (neither writes) and vipsthumbnail (both write a JPEG of quality
# 75), and the Exif of a folder beside exiftool -fast.
# The pixels to save come to both sides as PPM files (cjpeg's BMP reader
# is slow, and so is ours): cjpeg reads it with its own reader, bench_task
# with a plain reader of its own that reads the file into the image in one go.
# The in-process Google Benchmark figures follow, labelled as such, and the
# share of the decode that the thumbnail's reduction adds.
#
#   bench/compare_jpeg.sh [build-dir]     (default: build-bench in the repository)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
# The work folder (inputs and every output) lies in memory where it can: our
# save syncs the new file to disk before it replaces the old one, cjpeg does
# not, and on a memory file system that sync costs nothing on either side.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
. "$repo/bench/whole_runs.sh"

need_tools djpeg cjpeg vipsthumbnail exiftool /usr/bin/convert
bench_start "${1:-}" bench_JpegBench bench_ReductionBench
quality=92  # the quality and 4:2:2 sampling of every encode, on both sides

for size in 1152x864 4000x3000 6000x4000 640x480; do
  camera_photos "$size" "$work/p$size-"
done
big=$work/p4000x3000-{photo}.jpg
for ((i = 0; i < PHOTOS; i++)); do
  djpeg -pnm -outfile "$work/p4000x3000-$i.ppm" "$work/p4000x3000-$i.jpg"
done
# A folder of Exif pictures: a camera's tags on the 640 x 480 photos, 200 files.
mkdir "$work/exif"
exiftool -q -overwrite_original -Make=Corvane -Model="Lumetra 1" -DateTimeOriginal="2003:04:05 06:07:08" \
  -ExposureTime=1/125 -FNumber=5.6 -UserComment="At the beach" "$work"/p640x480-*.jpg
for i in $(seq -w 0 199); do cp "$work/p640x480-$((10#$i % PHOTOS)).jpg" "$work/exif/p$i.jpg"; done

whole_runs_header
for size in 1152x864 4000x3000 6000x4000; do
  pair "open $size, beside djpeg" "$task open $work/p$size-{photo}.jpg" \
    "djpeg -outfile /dev/null $work/p$size-{photo}.jpg"
done
pair "open, turn 90, save 12 MP" "sh -c 'exec $task rotate $big $work/ours.jpg $quality'" \
  "sh -c 'djpeg $big | cjpeg -quality $quality -sample 2x1 -outfile $work/theirs.jpg'"
pair "turned decode, save 12 MP (sheet)" "sh -c 'exec $task sheetturn $big $work/ours.jpg $quality'" \
  "sh -c 'djpeg $big | cjpeg -quality $quality -sample 2x1 -outfile $work/theirs.jpg'"
pair "save 12 MP from PPM, cjpeg" "$task encode $work/p4000x3000-{photo}.ppm $work/ours.jpg $quality" \
  "cjpeg -quality $quality -sample 2x1 -outfile $work/theirs.jpg $work/p4000x3000-{photo}.ppm"
pair "thumbnail of 12 MP, djpeg 1/8" "$task thumbnail $big" "djpeg -scale 1/8 -outfile /dev/null $big"
pair "thumbnail of 12 MP, vipsthumbnail" "$task thumbnail $big $work/ours-t.jpg" \
  "env VIPS_CONCURRENCY=1 vipsthumbnail -s 160 -o $work/t.jpg $big"
pair "Exif of 200 files, exiftool -fast" "$task exif $work/exif" \
  "exiftool -fast -q -m -s -Exif:All $work/exif"
echo "Pictures: $PHOTOS camera-like photos a size (fractal plasma, blur, noise) at quality $quality, 4:2:2; every encode at quality $quality, 4:2:2."
echo "Ours: open reads into a new image; turn is a quarter clockwise into a new image (the sheet's"
echo "turn decodes through the turn into one tiled picture instead); the thumbnail"
echo "is a DCT-scaled decode averaged to 160 x 160, kept in memory beside djpeg and saved at quality 75"
echo "beside vipsthumbnail, which saves its own."
echo "Save: the same pixels from PPM files, read by cjpeg's reader and by bench_task's own."
echo "Goals: open within 1.15x of djpeg; open, turn, save at 0.9x of djpeg | cjpeg or better;"
echo "save within 1.05x of cjpeg."

in_process "a synthetic picture, files in memory, quality 95, 4:2:2" "$build/bench/bench_JpegBench"
taskset -c "$BENCH_CPU" "$build/bench/bench_ReductionBench" --benchmark_filter=BM_ReductionShare \
  --benchmark_out="$work/share.json" --benchmark_out_format=json >/dev/null 2>&1
jq -r '.benchmarks[0]["reduce %"] | "  reduction while decoding 12 MP: \(. * 10 | round / 10) % of the decode (goal: under 15)"' \
  "$work/share.json"
