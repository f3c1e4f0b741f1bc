#!/usr/bin/env bash
# Start-up to the main window shown: snapdeck beside eog and gthumb, each
# timed from its start to its first top-level window mapped on the X server,
# measured outside the programs (bench_window_shown). All three start on the
# same folder of 1,000 camera-size photos (2048 x 1536, ten distinct fractal
# pictures, quality 92), pinned to the same processor (BENCH_CPU). One run of
# each per round, interleaved, RUNS rounds after one warm-up round; each
# program has a home folder of its own. Without a display the script runs
# itself under a virtual X server.
#
#   bench/compare_startup.sh [build-dir]     (default: build in the repository)
#   SNAPDECK_BENCH_COUNT=<pictures>  (default 1000)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
. "$repo/bench/whole_runs.sh"
need_tools eog gthumb taskset /usr/bin/convert
count=${SNAPDECK_BENCH_COUNT:-1000}

build=${1:-$repo/build}
cmake --build "$build" --target snapdeck_program bench_window_shown >&2
shown=$build/bench/bench_window_shown
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/folder"
for i in 0 1 2 3 4 5 6 7 8 9; do
  /usr/bin/convert -size 2048x1536 -seed "$((i + 1))" plasma:fractal -blur 0x1 -attenuate 0.4 \
    +noise Gaussian -sampling-factor 2x2 -quality 92 "$work/p$i.jpg" &
done
wait
for ((i = 0; i < count; i++)); do cp "$work/p$((i % 10)).jpg" "$work/folder/IMG_$((1000 + i)).JPG"; done

# timed NAME COMMAND...: seconds to the window, with the program's own home.
timed() {
  local name=$1 home=$work/home-$1
  shift
  rm -rf "$home" && mkdir -p "$home"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home \
    SNAPDECK_USER_HIVE=$home/user.reg taskset -c "$BENCH_CPU" "$shown" "$@" 2>/dev/null
}

declare -a ours eog gthumb
for ((round = 0; round <= RUNS; round++)); do
  a=$(timed snapdeck "$build/bin/snapdeck" "$work/folder")
  b=$(timed eog eog "$work/folder")
  c=$(timed gthumb gthumb "$work/folder")
  ((round == 0)) && continue  # the warm-up round
  ours+=("$a") eog+=("$b") gthumb+=("$c")
done

ms() { printf '%s\n' "$@" | median | awk '{ printf "%.0f", $1 * 1000 }'; }
ratios() {  # ours/theirs of each round
  local -n theirs=$1
  for ((i = 0; i < ${#ours[@]}; i++)); do
    awk -v a="${ours[i]}" -v b="${theirs[i]}" 'BEGIN { printf "%.2f ", a / b }'
  done
}
echo "start-up to the main window mapped on a folder of $count, processor $BENCH_CPU, median of $RUNS rounds"
printf '  %-40s %6s ms\n' "snapdeck" "$(ms "${ours[@]}")"
printf '  %-40s %6s ms   ours/theirs: %s\n' "eog" "$(ms "${eog[@]}")" "$(ratios eog)"
printf '  %-40s %6s ms   ours/theirs: %s\n' "gthumb" "$(ms "${gthumb[@]}")" "$(ratios gthumb)"
