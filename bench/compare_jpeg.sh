#!/usr/bin/env bash
# Runs the JPEG benchmarks and the usual tools on the same pictures, one thread
# each, and prints the times side by side: full decode beside djpeg, encode
# beside cjpeg, and the 160 x 160 thumbnail of a 12-megapixel picture beside
# vipsthumbnail -s 160 and djpeg -scale 1/8. The tools' times are whole runs.
#
#   bench/compare_jpeg.sh [build-dir]     (default: build-bench in the repository)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

missing=$(for tool in djpeg cjpeg vipsthumbnail hyperfine jq; do
  command -v "$tool" >/dev/null || echo "$tool"; done)
if [ -n "$missing" ]; then
  echo "Missing: $missing (packages libjpeg-turbo-progs, libvips-tools, hyperfine, jq)" >&2
  exit 1
fi

[ -f "$build/build.ninja" ] ||
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAPDECK_GUI=OFF >&2
cmake --build "$build" --target bench_JpegBench >&2
SNAPDECK_BENCH_DUMP="$work" "$build/bench/bench_JpegBench" --benchmark_out="$work/ours.json" \
  --benchmark_out_format=json >/dev/null
ours() {  # milliseconds of one of our benchmarks
  jq -r --arg n "$1" '.benchmarks[] | select(.name == $n) | .real_time' "$work/ours.json"
}
mean() {  # milliseconds of a command, mean of five runs after one warm-up
  hyperfine --style none --warmup 1 --runs 5 --export-json "$work/t.json" "$1" >/dev/null
  jq -r '.results[0].mean * 1000' "$work/t.json"
}

export VIPS_CONCURRENCY=1
printf '%-36s %9s %9s %9s  %s\n' "work" "ours ms" "tool ms" "ours/tool" "tool"
row() {  # label, our benchmark, tool command
  local mine tool
  mine=$(ours "$2")
  tool=$(mean "$3")
  awk -v l="$1" -v m="$mine" -v t="$tool" -v c="${3%% *}" 'BEGIN {
    printf "%-36s %9.1f %9.1f %9.2f  %s\n", l, m, t, m / t, c }'
}
big=$work/jpeg-4000x3000
row "decode 4000x3000" BM_Decode/4000/3000 "djpeg -outfile /dev/null $big.jpg"
row "encode 4000x3000" BM_Encode/4000/3000 "cjpeg -outfile /dev/null $big.ppm"
row "160x160 thumbnail of 12 MP" BM_Thumbnail160 "vipsthumbnail -s 160 -o $work/t.jpg $big.jpg"
row "160x160 thumbnail of 12 MP" BM_Thumbnail160 "djpeg -scale 1/8 -outfile /dev/null $big.jpg"
echo "Goals: decode within 1.3x of djpeg; the thumbnail at least as fast as vipsthumbnail."
