#!/usr/bin/env bash
# The magic wand on 24-megapixel grey pictures (6000 x 4000) beside libvips's
# flood fill, as whole processes on the same uncompressed TIFFs, one thread
# each (bench/whole_runs.sh says how they are timed). libvips floods the area
# equal to the seed's value, so its side gets the picture already classified:
# 255 where the wand accepts, 0 elsewhere; ours runs the wand on that same
# file with tolerance 0, which selects the same area. Each side opens the
# file and fills, and keeps the result in memory (ours: the selection of the
# picture in tiled memory, as the editor holds it). The wand on the original
# pictures, with its tolerance, follows alone.
#   noise       every pixel uniform random, the seed 128, tolerance 83: 65 %
#               accepted, just past the share at which accepted pixels join
#               up across the picture, so the area is one huge tangle with
#               millions of holes (the worst case for a fill); PHOTOS
#               distinct pictures, each its own seed, one a round in turn on
#               both sides (alone: the first)
#   photograph  PHOTOS distinct camera-like photos in grey (fractal plasma,
#               blur, Gaussian noise, each its own seed), one a round in
#               turn on both sides, tolerance 32 (alone: the first)
# The in-process Google Benchmark figures follow, labelled as such.
#
#   bench/compare_masks.sh [build-dir]     (default: build-bench in the repository)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
. "$repo/bench/whole_runs.sh"

need_tools vips /usr/bin/convert
bench_start "${1:-}" bench_MaskBench
export VIPS_CONCURRENCY=1
im="/usr/bin/convert -limit thread 1"
x=3000
y=2000

# accepted IN OUT LOW HIGH: 255 where LOW <= value <= HIGH, else 0.
accepted() {
  vips relational_const "$1" "$work/low.v" moreeq "$3"
  vips relational_const "$1" "$work/high.v" lesseq "$4"
  vips boolean "$work/low.v" "$work/high.v" "$work/both.v" and
  vips copy "$work/both.v" "$2"
}

for ((i = 0; i < PHOTOS; i++)); do
  $im -size 6000x4000 xc:gray50 -seed "$((i + 12))" +noise Random -colorspace Gray -fill 'gray(128)' \
    -draw "rectangle $((x - 1)),$((y - 1)) $((x + 1)),$((y + 1))" -depth 8 -compress none \
    -type Grayscale "$work/noise-$i.tif"
  accepted "$work/noise-$i.tif" "$work/noise-$i-accepted.tif" 45 211
done
camera_photos 6000x4000 "$work/photo-"
for ((i = 0; i < PHOTOS; i++)); do
  $im "$work/photo-$i.jpg" -colorspace Gray -depth 8 -compress none -type Grayscale "$work/photo-$i.tif"
  seed=$(vips getpoint "$work/photo-$i.tif" $x $y | awk '{ printf "%d", $1 }')
  accepted "$work/photo-$i.tif" "$work/photo-$i-accepted.tif" $((seed - 32)) $((seed + 32))
done

share() {  # the selected share of a classified picture's flood, in per cent
  vips copy "$1" "$work/flood.v"
  vips draw_flood "$work/flood.v" 128 $x $y --equal
  vips hist_find "$work/flood.v" "$work/hist.v"
  vips getpoint "$work/hist.v" 128 0 | awk '{ printf "%.1f", $1 / 240000 }'
}
shares() {  # KIND: the selected shares of its pictures
  for ((i = 0; i < PHOTOS; i++)); do printf ' %s' "$(share "$work/$1-$i-accepted.tif")"; done
}
echo "Selected: noise$(shares noise) %, photographs$(shares photo) % of the picture"

whole_runs_header
for kind in noise photo; do
  pair "wand on $kind, vips" "$task wand $work/$kind-{photo}-accepted.tif $x $y 0" \
    "vips draw_flood $work/$kind-{photo}-accepted.tif 128 $x $y --equal"
done
alone "wand on noise, tolerance 83" "$task wand $work/noise-0.tif $x $y 83"
alone "wand on photo, tolerance 32" "$task wand $work/photo-0.tif $x $y 32"
echo "Each side: open the TIFF, the fill, the result kept in memory (see the head of this script)."

in_process "a 24 MP picture already in tiled memory, no files" "$build/bench/bench_MaskBench" spans
