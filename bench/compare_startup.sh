#!/usr/bin/env bash
# Start-up to the main window shown: snapdeck beside eog and gthumb, each
# timed from its start to its first top-level window mapped on the X server,
# measured outside the programs (bench_window_shown). snapdeck starts on a
# folder of 1,000 pictures, eog on one 3-megapixel picture, gthumb on the
# same folder. One run of each per round, interleaved, RUNS rounds after one
# warm-up round; each program has a home folder of its own. Without a
# display the script runs itself under a virtual X server.
#
#   bench/compare_startup.sh [build-dir]     (default: build in the repository)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
. "$repo/bench/whole_runs.sh"
need_tools eog gthumb /usr/bin/convert

build=${1:-$repo/build}
cmake --build "$build" --target snapdeck_program bench_window_shown >&2
shown=$build/bench/bench_window_shown
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/folder"
plasma_jpeg 2048x1536 "$work/picture.jpg"
/usr/bin/convert -limit thread 1 -size 640x480 -seed 3 plasma:fractal -quality 90 "$work/small.jpg"
for i in $(seq 1000 1999); do cp "$work/small.jpg" "$work/folder/IMG_$i.JPG"; done

# timed NAME COMMAND...: seconds to the window, with the program's own home.
timed() {
  local name=$1 home=$work/home-$1
  shift
  rm -rf "$home" && mkdir -p "$home"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home \
    SNAPDECK_USER_HIVE=$home/user.reg "$shown" "$@" 2>/dev/null
}

declare -a ours eog gthumb
for ((round = 0; round <= RUNS; round++)); do
  a=$(timed snapdeck "$build/bin/snapdeck" "$work/folder")
  b=$(timed eog eog "$work/picture.jpg")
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
echo "start-up to the main window mapped, median of $RUNS rounds"
printf '  %-40s %6s ms\n' "snapdeck on a folder of 1,000" "$(ms "${ours[@]}")"
printf '  %-40s %6s ms   ours/theirs: %s\n' "eog on a 3-megapixel picture" "$(ms "${eog[@]}")" "$(ratios eog)"
printf '  %-40s %6s ms   ours/theirs: %s\n' "gthumb on a folder of 1,000" "$(ms "${gthumb[@]}")" "$(ratios gthumb)"
