#!/usr/bin/env bash
# Colour conversions and dithering of a 12-megapixel picture beside
# ImageMagick, as whole processes on the same JPEG (bench/whole_runs.sh says
# how they are timed): each side opens the JPEG, converts on one thread and
# writes a BMP. Where ImageMagick does other work than ours the row gives
# our time alone (see the notes it prints). The in-process Google Benchmark
# figures of every kernel follow, labelled as such.
#
#   bench/compare.sh [build-dir]     (default: build-bench in the repository)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/whole_runs.sh"

need_tools /usr/bin/convert
bench_start "${1:-}" bench_KernelsBench
im="/usr/bin/convert -limit thread 1"
in=$work/in.jpg
plasma_jpeg 4000x3000 "$in"

whole_runs_header
row() {  # label, our task arguments, ImageMagick arguments
  pair "$1" "$task $2 $in $work/o.bmp ${3:-}" "$im $in $4 BMP3:$work/im.bmp"
}
row "RGB to grey (0.299, 0.587, 0.114)" grey "" "-grayscale Rec601Luma"
row "RGB to bilevel, Floyd-Steinberg" convert "bilevel diffusion" \
  "-colorspace gray -dither FloydSteinberg -monochrome"
row "RGB to bilevel, ordered 4 x 4" convert "bilevel ordered" \
  "-colorspace gray -ordered-dither o4x4"
row "RGB to cube palette, diffusion" convert "cube diffusion" \
  "-dither FloydSteinberg -remap netscape:"
alone "RGB to cube palette, nearest" "$task convert $in $work/o.bmp cube none"
alone "RGB to cube palette, ordered" "$task convert $in $work/o.bmp cube ordered"
echo "Palettes: ours the 226-colour cube; ImageMagick the 216-colour netscape: cube, its nearest"
echo "colours found through a colour tree. Nearest is a table look-up on our side and has no"
echo "like peer (ImageMagick +dither -remap walks its colour tree), so it is given alone; no peer"
echo "dithers to a palette with an ordered matrix."

in_process "a synthetic picture in memory, no files" "$build/bench/bench_KernelsBench"
