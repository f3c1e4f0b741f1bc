#!/usr/bin/env bash
# Runs the pixel-kernel benchmarks and ImageMagick doing the same work on a
# 12-megapixel picture, one thread each, and prints the times side by side.
# ImageMagick's time includes reading and writing its files; the "net" column
# takes off the time of a plain read and write of the same picture.
#
#   bench/compare.sh [build-dir]     (default: build-bench in the repository)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

need_install=()
[ -x /usr/bin/convert ] || need_install+=(imagemagick)
command -v hyperfine >/dev/null || need_install+=(hyperfine)
command -v jq >/dev/null || need_install+=(jq)
if [ ${#need_install[@]} -gt 0 ]; then
  echo "Installing ${need_install[*]} ..." >&2
  apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need_install[@]}" >&2
fi

if [ ! -x "$build/bench/bench_KernelsBench" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAPDECK_GUI=OFF >&2
fi
cmake --build "$build" --target bench_KernelsBench >&2

"$build/bench/bench_KernelsBench" --benchmark_format=json --benchmark_out="$work/ours.json" \
  --benchmark_out_format=json >/dev/null
ours() {  # milliseconds of one of our benchmarks
  jq -r --arg n "$1" '.benchmarks[] | select(.name == $n) | .real_time' "$work/ours.json"
}

# A 4000 x 3000 colour picture with smooth and busy parts.
im=(/usr/bin/convert -limit thread 1)
"${im[@]}" -size 4000x3000 -seed 12 plasma:fractal "$work/in.ppm"

declare -A commands=(
  [copy]="${im[*]} $work/in.ppm $work/out.ppm"
  [grey]="${im[*]} $work/in.ppm -colorspace gray $work/out.pgm"
  [ycbcr]="${im[*]} $work/in.ppm -colorspace YCbCr $work/out.ppm"
  [hsv]="${im[*]} $work/in.ppm -colorspace HSV $work/out.ppm"
  [fs]="${im[*]} $work/in.ppm -dither FloydSteinberg -monochrome $work/out.pbm"
  [o4x4]="${im[*]} $work/in.ppm -ordered-dither o4x4 $work/out.ppm"
  [cube]="${im[*]} $work/in.ppm +dither -remap netscape: $work/out.ppm"
  [cubefs]="${im[*]} $work/in.ppm -dither FloydSteinberg -remap netscape: $work/out.ppm"
)
theirs() {  # milliseconds of one ImageMagick command, mean of three runs (measured once)
  if [ ! -f "$work/$1.json" ]; then
    hyperfine --style none --warmup 1 --runs 3 --export-json "$work/$1.json" "${commands[$1]}" \
      >/dev/null
  fi
  jq -r '.results[0].mean * 1000' "$work/$1.json"
}

copy_ms=$(theirs copy)
printf '%-34s %10s %12s %12s %8s\n' "kernel (12 MP, one thread)" "ours ms" "IM total ms" "IM net ms" "IM/ours"
row() {  # label, our benchmark, ImageMagick command key (or -)
  local mine total net ratio
  mine=$(ours "$2")
  if [ "$3" = - ]; then
    printf '%-34s %10.1f %12s %12s %8s\n' "$1" "$mine" - - -
    return
  fi
  total=$(theirs "$3")
  net=$(awk -v t="$total" -v c="$copy_ms" 'BEGIN { n = t - c; print (n > 0 ? n : 0) }')
  ratio=$(awk -v n="$net" -v m="$mine" 'BEGIN { printf "%.1f", n / m }')
  printf '%-34s %10.1f %12.1f %12.1f %8s\n' "$1" "$mine" "$total" "$net" "$ratio"
}
row "RGB to grey" BM_RgbToGrey grey
row "RGB to YCbCr" BM_RgbToYcbcr ycbcr
row "YCbCr to RGB" BM_YcbcrToRgb -
row "RGB to HSV" BM_RgbToHsv hsv
row "HSV to RGB" BM_HsvToRgb -
row "RGB to cube palette, nearest" BM_RgbToPaletteNearest cube
row "RGB to cube palette, diffusion" BM_RgbToPaletteDiffusion cubefs
row "RGB to cube palette, ordered" BM_RgbToPaletteOrdered -
row "RGB to bilevel, Floyd-Steinberg" BM_RgbToBilevelDiffusion fs
row "  same in 128 x 128 blocks" BM_RgbToBilevelDiffusionTiled fs
row "RGB to bilevel, ordered 4 x 4" BM_RgbToBilevelOrdered o4x4
row "grey to bilevel, Floyd-Steinberg" BM_GreyToBilevelDiffusion -
row "inverse colour map, 256 colours" BM_InverseColorMap -
printf 'ImageMagick read and write alone: %.1f ms\n' "$copy_ms"
