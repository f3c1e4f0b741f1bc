#!/usr/bin/env bash
# The editor's image commands the way the image document runs them (open
# into the picture model in tiled memory, the command with its undo
# snapshot, save through the model) beside libvips and ImageMagick, as whole
# processes on the same camera-like photos (PHOTOS distinct JPEGs, one a
# round in turn on both sides), one thread each (bench/whole_runs.sh says how
# they are timed), on 12 and 24 megapixels:
#   rotate      a quarter clockwise, saved as JPEG at quality 92, 4:2:2:
#               beside djpeg | cjpeg at those settings (no turn at all) and
#               ImageMagick -rotate 90 at those settings
#   flip        left to right: vips flip horizontal, ImageMagick -flop
#   half        bilinear to half each way: vips resize 0.5 --kernel linear,
#               ImageMagick -filter Triangle -resize 50%
#   colors256   256 colours of a median-cut palette with error diffusion:
#               ImageMagick -colors 256 (its own tree quantiser and
#               dither; libvips has no like command)
#   instantfix  one stretch of the levels 2.5 % in from either end:
#               ImageMagick -contrast-stretch 2.5%x2.5%
# Other than rotate, each side writes a plain file (ours and ImageMagick's a
# BMP, libvips's a PPM). Then ten undo steps of whole-picture brightness on
# 24 megapixels with a 512 MB tiled-memory budget, undone one by one.
#
#   bench/compare_commands.sh [build-dir]     (default: build-bench in the repository)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/whole_runs.sh"

need_tools vips djpeg cjpeg /usr/bin/convert
bench_start "${1:-}"
export VIPS_CONCURRENCY=1 MAGICK_THREAD_LIMIT=1
im="/usr/bin/convert -limit thread 1"

whole_runs_header
for size in 4000x3000 6000x4000; do
  camera_photos "$size" "$work/in-$size-"
  in=$work/in-$size-{photo}.jpg
  mp=$(($(echo "$size" | tr x '*') / 1000000))
  ours() { echo "$task command $in $work/o.$2 $1"; }
  pair "rotate $mp MP, djpeg | cjpeg" "$(ours rotate jpg)" \
    "sh -c 'djpeg $in | cjpeg -quality 92 -sample 2x1 -outfile $work/t.jpg'"
  pair "rotate $mp MP, ImageMagick" "$(ours rotate jpg)" \
    "$im $in -rotate 90 -quality 92 -sampling-factor 2x1 $work/im.jpg"
  pair "flip $mp MP, vips" "$(ours flip bmp)" "vips flip $in $work/v.ppm horizontal"
  pair "flip $mp MP, ImageMagick" "$(ours flip bmp)" "$im $in -flop BMP3:$work/im.bmp"
  pair "half $mp MP, vips" "$(ours half bmp)" "vips resize $in $work/v.ppm 0.5 --kernel linear"
  pair "half $mp MP, ImageMagick" "$(ours half bmp)" "$im $in -filter Triangle -resize 50% BMP3:$work/im.bmp"
  pair "256 colours $mp MP, ImageMagick" "$(ours colors256 bmp)" "$im $in -colors 256 BMP3:$work/im.bmp"
  pair "Instant Fix $mp MP, ImageMagick" "$(ours instantfix bmp)" \
    "$im $in -contrast-stretch 2.5%x2.5% BMP3:$work/im.bmp"
done
echo "Goals: ahead of both peers where the work is equal; rotate within 1.2x of djpeg | cjpeg."

echo
echo "Ten undo steps of whole-picture brightness on 24 MP (goals: under 1 GB resident, each undo under 50 ms; the read is what a view repaints after one):"
taskset -c "$BENCH_CPU" "$task" undo "$work/in-6000x4000-0.jpg" 10 | sed 's/^/  /'
