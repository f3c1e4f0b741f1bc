#!/usr/bin/env bash
# Runs the whole-image benchmarks (scaling, free rotation, RGB to grey) and
# libvips and ImageMagick doing the same work on a 12-megapixel RGB picture,
# one thread each, and prints the times side by side with ratios.
# The tools' times include reading their input and writing their output; the
# "net" columns take off a read of the input and a write of an output of the
# same size, both measured with the same tool.
#
#   bench/compare_images.sh [build-dir]     (default: build-images-bench in the repository)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-images-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

missing=$(for tool in vips /usr/bin/convert hyperfine jq; do
  command -v "$tool" >/dev/null || echo "$tool"; done)
if [ -n "$missing" ]; then
  echo "Missing: $missing (packages libvips-tools, imagemagick, hyperfine, jq)" >&2
  exit 1
fi

[ -f "$build/build.ninja" ] ||
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAPDECK_GUI=OFF >&2
cmake --build "$build" --target bench_ImageOpsBench >&2
"$build/bench/bench_ImageOpsBench" --benchmark_out="$work/ours.json" \
  --benchmark_out_format=json >/dev/null
ours() {  # milliseconds of one of our benchmarks
  jq -r --arg n "$1" '.benchmarks[] | select(.name == $n) | .real_time' "$work/ours.json"
}

export VIPS_CONCURRENCY=1
im="/usr/bin/convert -limit thread 1"
# The picture, and pictures of each output's size for the write times.
$im -size 4000x3000 -seed 12 plasma:fractal -depth 8 "$work/in.ppm"
vips copy "$work/in.ppm" "$work/in.v"
declare -A sizes=([s25]=1600x1200 [s250]=160x120 [s2x]=8000x6000 [r450]=4951x4951
                  [r10]=4052x3069 [grey]=4000x3000)
ext() { [ "$1" = grey ] && echo pgm || echo ppm; }  # the grey output has one channel
for key in "${!sizes[@]}"; do
  $im -size "${sizes[$key]}" xc:gray50 -depth 8 "$work/$key.$(ext "$key")"
  vips copy "$work/$key.$(ext "$key")" "$work/$key.v"
done

mean() {  # milliseconds of a command, mean of two runs after one warm-up
  hyperfine --style none --warmup 1 --runs 2 --export-json "$work/t.json" "$1" >/dev/null
  jq -r '.results[0].mean * 1000' "$work/t.json"
}
vips_read=$(mean "vips avg $work/in.v")
im_read=$(mean "$im $work/in.ppm null:")
vips_write() {  # writing an output like $1: a copy less its read
  local copy read
  copy=$(mean "vips copy $work/$1.v $work/w.v")
  read=$(mean "vips avg $work/$1.v")
  awk -v c="$copy" -v r="$read" 'BEGIN { w = c - r; print (w > 0 ? w : 0) }'
}
im_write() {
  local copy read
  copy=$(mean "$im $work/$1.$(ext "$1") $work/w.$(ext "$1")")
  read=$(mean "$im $work/$1.$(ext "$1") null:")
  awk -v c="$copy" -v r="$read" 'BEGIN { w = c - r; print (w > 0 ? w : 0) }'
}
net() {  # total less read and write, never below 0
  awk -v t="$1" -v r="$2" -v w="$3" 'BEGIN { n = t - r - w; print (n > 0 ? n : 0) }'
}

printf '%-28s %9s %11s %9s %11s %9s\n' "12 MP RGB, one thread" "ours ms" "vips net ms" "vips/ours" \
  "IM net ms" "IM/ours"
row() {  # label, our benchmark, output key, vips arguments, ImageMagick arguments
  local mine vips_total vips_net im_total im_net
  mine=$(ours "$2")
  vips_total=$(mean "vips $4")
  vips_net=$(net "$vips_total" "$vips_read" "$(vips_write "$3")")
  im_total=$(mean "$im $work/in.ppm $5 $work/out.$(ext "$3")")
  im_net=$(net "$im_total" "$im_read" "$(im_write "$3")")
  awk -v l="$1" -v m="$mine" -v v="$vips_net" -v i="$im_net" 'BEGIN {
    printf "%-28s %9.1f %11.1f %9.1f %11.1f %9.1f\n", l, m, v, v / m, i, i / m }'
}
row "scale by 1/2.5, bilinear" BM_ScaleBilinear/2/5 s25 \
  "resize $work/in.v $work/out.v 0.4 --kernel linear" "-resize 40%"
row "scale by 1/25, bilinear" BM_ScaleBilinear/1/25 s250 \
  "resize $work/in.v $work/out.v 0.04 --kernel linear" "-resize 4%"
row "scale by 2, bilinear" BM_ScaleBilinear/2/1 s2x \
  "resize $work/in.v $work/out.v 2 --kernel linear" "-resize 200%"
row "rotate by 45 degrees" BM_Rotate/450 r450 \
  "rotate $work/in.v $work/out.v 45" "-rotate 45"
row "rotate by 1 degree" BM_Rotate/10 r10 \
  "rotate $work/in.v $work/out.v 1" "-rotate 1"
row "RGB to grey copy" BM_RgbToGreyCopy grey \
  "colourspace $work/in.v $work/out.v b-w" "-colorspace gray"
echo "Net: each tool's time less its own read of the input and write of the output."
