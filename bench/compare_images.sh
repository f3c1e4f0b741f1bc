#!/usr/bin/env bash
# Whole-image work on a 12-megapixel picture beside libvips and ImageMagick,
# as whole processes on the same JPEG and with the same filters
# (bench/whole_runs.sh says how they are timed): each side opens the JPEG,
# does the work on one thread and writes a plain file (ours and ImageMagick's
# a BMP, libvips's a PPM, or its own format for the grey row). Filters:
#   scaling   bilinear from the 2 x 2 source pixels around each target
#             pixel: libvips affine --interpolate bilinear, ImageMagick
#             -interpolate bilinear -interpolative-resize (no averaging of
#             every source pixel, which vips resize and -resize do)
#   rotation  bilinear, into the bounding box: vips rotate (bilinear),
#             ImageMagick +distort SRT with -filter point -interpolate bilinear
#   grey      0.299 R + 0.587 G + 0.114 B of the stored values: vips recomb
#             (float output), ImageMagick -grayscale Rec601Luma
# The in-process Google Benchmark figures follow, labelled as such.
#
#   bench/compare_images.sh [build-dir]     (default: build-bench in the repository)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/whole_runs.sh"

need_tools vips /usr/bin/convert
bench_start "${1:-}" bench_ImageOpsBench
export VIPS_CONCURRENCY=1
im="/usr/bin/convert -limit thread 1"
in=$work/in.jpg
plasma_jpeg 4000x3000 "$in"
printf '3 1\n0.299 0.587 0.114\n' >"$work/grey.mat"

whole_runs_header
row() {  # label, our task and its arguments, vips arguments, ImageMagick arguments
  pair "$1, vips" "$task $2" "vips $3"
  pair "$1, ImageMagick" "$task $2" "$im $in $4 BMP3:$work/im.bmp"
}
row "scale by 1/2.5" "scale $in $work/o.bmp 1600 1200" \
  "affine $in $work/v.ppm '0.4 0 0 0.4' --interpolate bilinear" \
  "-interpolate bilinear -interpolative-resize 1600x1200!"
row "scale by 1/25" "scale $in $work/o.bmp 160 120" \
  "affine $in $work/v.ppm '0.04 0 0 0.04' --interpolate bilinear" \
  "-interpolate bilinear -interpolative-resize 160x120!"
row "scale by 2" "scale $in $work/o.bmp 8000 6000" \
  "affine $in $work/v.ppm '2 0 0 2' --interpolate bilinear" \
  "-interpolate bilinear -interpolative-resize 8000x6000!"
row "rotate by 45 degrees" "turn $in $work/o.bmp 450" "rotate $in $work/v.ppm 45" \
  "-background white -virtual-pixel background -filter point -interpolate bilinear +distort SRT 45"
row "rotate by 1 degree" "turn $in $work/o.bmp 10" "rotate $in $work/v.ppm 1" \
  "-background white -virtual-pixel background -filter point -interpolate bilinear +distort SRT 1"
row "RGB to grey" "grey $in $work/o.bmp" "recomb $in $work/v.v $work/grey.mat" \
  "-grayscale Rec601Luma"
echo "Each side: open the JPEG, the work, write the result (see the head of this script)."

in_process "a synthetic picture already in memory, no files" "$build/bench/bench_ImageOpsBench"
