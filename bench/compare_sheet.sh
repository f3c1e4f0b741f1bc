#!/usr/bin/env bash
# A contact sheet opened on a folder of 1,000 camera-size photos (2048 x 1536,
# ten distinct fractal pictures, quality 92) under a virtual X server, beside
# gthumb on the same folder, both whole processes pinned to the same
# processors (one, then four), one run of each per round, interleaved, RUNS
# rounds after a warm-up round. Times count from each program's launch: to
# the first screen of thumbnails, to every picture's thumbnail, then the
# processor time of the idle program in the second after. Ours keeps its
# thumbnails in its catalog (bench_sheet_open); gthumb writes its thumbnail
# cache, timed by its files: the first screen when it holds as many as our
# first screen, all when it holds one a picture (or grew no more for 5 s).
# gthumb's home, and so its cache, lies in memory where it can, so that
# writing what ours only keeps in memory costs it the least.
#
#   bench/compare_sheet.sh [build-dir]   (default: build in the repository)
#   SNAPDECK_BENCH_COUNT=<pictures>  (default 1000)
#   FOUR_CPUS=<four processors>  (default 0-3)   BENCH_CPU=<one>  (default the last)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
. "$repo/bench/whole_runs.sh"
need_tools gthumb taskset /usr/bin/convert
build=${1:-$repo/build}
count=${SNAPDECK_BENCH_COUNT:-1000}
four=${FOUR_CPUS:-0-3}
program=$build/bench/bench_sheet_open
[ -x "$program" ] || cmake --build "$build" --target bench_sheet_open
work=$(mktemp -d -p "${TMPDIR:-/tmp}")
homes=$work
[ -d /dev/shm ] && [ -w /dev/shm ] && homes=$(mktemp -d -p /dev/shm)
trap 'rm -rf "$work" "$homes"' EXIT

for i in 0 1 2 3 4 5 6 7 8 9; do
  /usr/bin/convert -size 2048x1536 -seed "$((i + 1))" plasma:fractal -blur 0x1 -attenuate 0.4 \
    +noise Gaussian -sampling-factor 2x2 -quality 92 "$work/p$i.jpg" &
done
wait
mkdir "$work/folder"
for ((i = 0; i < count; i++)); do
  cp "$work/p$((i % 10)).jpg" "$(printf '%s/folder/IMG%04d.jpg' "$work" "$i")"
done

now_ms() { echo $(($(date +%s%N) / 1000000)); }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }  # user + system, in clock ticks

# ours CPUS: "first all idle screen" of one run.
ours() {
  SNAPDECK_BENCH_LAUNCH=$(date +%s%N) taskset -c "$1" "$program" "$work/folder" 2>/dev/null |
    awk -F' ' '/^first screen ms/ { f = $4 } /^all thumbnails ms/ { a = $4 }
      /^idle processor/ { i = $6 } /^first screen pictures/ { s = $4 } END { print f, a, i, s }'
}

# theirs CPUS SCREEN: "first all idle made" of one gthumb run with a home of its own.
theirs() {
  local home=$homes/home thumbs start pid n=0 last=0 grew first=0 all=0 t0 idle
  rm -rf "$home" && mkdir -p "$home"
  thumbs=$home/.cache/thumbnails/normal && mkdir -p "$thumbs"
  start=$(now_ms)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home \
    taskset -c "$1" gthumb "$work/folder" >/dev/null 2>&1 &
  pid=$!
  grew=$start
  while ((all == 0)); do
    sleep 0.02
    n=$(find "$thumbs" -name '*.png' | wc -l)
    ((n > last)) && { last=$n; grew=$(now_ms); }
    ((first == 0 && n >= $2)) && first=$(($(now_ms) - start))
    if ((n >= count)); then all=$(($(now_ms) - start)); fi
    if (($(now_ms) - grew > 5000)); then all=$((grew - start)); fi
  done
  t0=$(ticks "$pid")
  sleep 1
  idle=$((($(ticks "$pid") - t0) * 1000 / $(getconf CLK_TCK)))
  kill "$pid" && wait "$pid" 2>/dev/null || true
  echo "$first $all $idle $n"
}

for cpus in "$BENCH_CPU" "$four"; do
  declare -a of=() oa=() oi=() tf=() ta=() ti=() tn=()
  for ((round = 0; round <= RUNS; round++)); do
    read -r f a i s < <(ours "$cpus")
    read -r g b j n < <(theirs "$cpus" "$s")
    ((round == 0)) && continue  # the warm-up round
    of+=("$f") oa+=("$a") oi+=("$i") tf+=("$g") ta+=("$b") ti+=("$j") tn+=("$n")
  done
  med() { printf '%s\n' "$@" | median; }
  echo "processors $cpus, $count pictures, median of $RUNS rounds (ours first screen: $s pictures)"
  printf '  %-34s %9s %9s\n' "" "snapdeck" "gthumb"
  printf '  %-34s %9s %9s\n' "first screen ms from launch" "$(med "${of[@]}")" "$(med "${tf[@]}")"
  printf '  %-34s %9s %9s\n' "all thumbnails ms from launch" "$(med "${oa[@]}")" "$(med "${ta[@]}")"
  printf '  %-34s %9s %9s\n' "idle processor ms in the second" "$(med "${oi[@]}")" "$(med "${ti[@]}")"
  echo "  gthumb thumbnails made each round: ${tn[*]}"
done
