#!/usr/bin/env bash
# TIFF writing of a 12-megapixel picture beside tiffcp, as whole processes on
# the same uncompressed RGB TIFF (bench/whole_runs.sh says how they are
# timed): each side reads the file and writes it again with the same
# compression and predictor, in strips of 5 rows (60000 bytes, the most one
# call of our TIFF writer takes at this width). Ours reads the whole picture
# into an image first; tiffcp copies strip by strip. The in-process Google
# Benchmark figures follow, labelled as such.
#
#   bench/compare_tiff.sh [build-dir]     (default: build-bench in the repository)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/whole_runs.sh"

need_tools tiffcp /usr/bin/convert
bench_start "${1:-}" bench_TiffBench
rows=5
plasma_jpeg 4000x3000 "$work/p.jpg"
/usr/bin/convert "$work/p.jpg" -strip -type TrueColor -depth 8 -compress none "$work/in.tif"

whole_runs_header
row() {  # label, compression as tiffcp names it
  pair "$1" "$task tiff $work/in.tif $work/ours.tif $2 $rows" \
    "tiffcp -c $2 -r $rows $work/in.tif $work/theirs.tif"
}
row "TIFF write, LZW" lzw
row "TIFF write, LZW with predictor" lzw:2
row "TIFF write, PackBits" packbits
row "TIFF write, uncompressed" none
echo "Input: fractal plasma, 4000 x 3000 RGB, uncompressed TIFF; output in strips of $rows rows."
echo "Ours: the TIFF image file reads the picture, the TIFF module writes it."

in_process "a synthetic picture, files on disk; vs_tiffcp: processor time against tiffcp's" \
  "$build/bench/bench_TiffBench" vs_tiffcp
