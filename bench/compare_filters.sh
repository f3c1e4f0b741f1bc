#!/usr/bin/env bash
# The editor's filters on 12- and 24-megapixel pictures beside libvips and
# ImageMagick, as whole processes on the same camera-like photos (PHOTOS
# distinct JPEGs, one a round in turn on both sides; bench/whole_runs.sh says
# how they are timed): each side opens the JPEG, filters on one thread and
# writes a plain file (ours and ImageMagick's a BMP, libvips's a PPM). The
# same kernels on every side:
#   blur        seven Gaussian taps (sigma 1.2) down and across: vips convsep
#               with our seven weights, ImageMagick -blur 3x1.2
#   sharpen     unsharp mask over that blur, amount 1, threshold 0:
#               ImageMagick -unsharp 3x1.2+1+0, vips sharpen --sigma 1.2 (its
#               unsharp mask, on the lightness of a Lab copy)
#   edge        Sobel, |gx| + |gy|: vips sobel; ImageMagick the two Sobel
#               convolutions added
#   brightness  +20 and contrast +30 %: ImageMagick -brightness-contrast
#   /contrast   20x30, vips linear 1.3 -14 (one multiply-add a byte)
# Then the undo snapshot of a 24-megapixel picture, in process.
#
#   bench/compare_filters.sh [build-dir]     (default: build-bench in the repository)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/whole_runs.sh"

need_tools vips /usr/bin/convert
bench_start "${1:-}" bench_SnapshotBench
export VIPS_CONCURRENCY=1 MAGICK_THREAD_LIMIT=1
im="/usr/bin/convert -limit thread 1"
printf '7 1 1 0\n0.0147 0.0832 0.2355 0.3332 0.2355 0.0832 0.0147\n' >"$work/gauss7.mat"

whole_runs_header
for size in 4000x3000 6000x4000; do
  camera_photos "$size" "$work/in-$size-"
  in=$work/in-$size-{photo}.jpg
  mp=$(($(echo "$size" | tr x '*') / 1000000))
  row() {  # label, our filter, vips arguments, ImageMagick arguments
    pair "$1 $mp MP, vips" "$task filter $in $work/o.bmp $2" "vips $3"
    pair "$1 $mp MP, ImageMagick" "$task filter $in $work/o.bmp $2" "$im $in $4 BMP3:$work/im.bmp"
  }
  row "blur" blur "convsep $in $work/v.ppm $work/gauss7.mat --precision integer" "-blur 3x1.2"
  row "sharpen" sharpen "sharpen $in $work/v.ppm --sigma 1.2" "-unsharp 3x1.2+1+0"
  row "edge" edge "sobel $in $work/v.ppm" \
    "-define convolve:scale=! ( +clone -morphology Convolve Sobel ) ( -clone 0 -morphology Convolve Sobel:90 ) -delete 0 -compose plus -composite"
  row "bright/contrast" brightness-contrast "linear $in $work/v.ppm 1.3 ' -14' --uchar" \
    "-brightness-contrast 20x30"
done
echo "Each side: open the JPEG, the filter, write the result (see the head of this script)."

in_process "a 24-megapixel tiled picture already in memory" "$build/bench/bench_SnapshotBench" newKB
