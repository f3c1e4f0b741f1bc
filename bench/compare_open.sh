#!/usr/bin/env bash
# Open to first paint: snapdeck beside eog and gthumb opening 24 MP
# camera-like JPEGs (PHOTOS distinct photos, 6000 x 4000, quality 92, 4:2:2,
# tinted a strong green that no window of the desktop has; one a round in
# turn, the same for every program within a round), each timed from its start to the picture on the
# screen, measured outside the programs (bench_picture_shown). Pinned to the
# same processor (BENCH_CPU); one run of each per round, interleaved, RUNS
# rounds after one warm-up round; each program has a home folder of its own.
# Without a display the script runs itself under a virtual X server.
#
#   bench/compare_open.sh [build-dir]     (default: build in the repository)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
. "$repo/bench/whole_runs.sh"
need_tools eog gthumb taskset /usr/bin/convert

build=${1:-$repo/build}
cmake --build "$build" --target snapdeck_program bench_picture_shown >&2
shown=$build/bench/bench_picture_shown
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Fractals with noise, as hard to decode as photos, tinted green.
camera_photos 6000x4000 "$work/IMG_" -fill '#00c000' -colorize 75%

# timed NAME COMMAND...: seconds to the picture, with the program's own home.
timed() {
  local name=$1 home=$work/home-$1
  shift
  rm -rf "$home" && mkdir -p "$home"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home \
    SNAPDECK_USER_HIVE=$home/user.reg taskset -c "$BENCH_CPU" "$shown" "$@" 2>/dev/null
}

declare -a ours eog gthumb
for ((round = 0; round <= RUNS; round++)); do
  photo=$work/IMG_$((round % PHOTOS)).jpg
  a=$(timed snapdeck "$build/bin/snapdeck" "$photo")
  b=$(timed eog eog "$photo")
  c=$(timed gthumb gthumb "$photo")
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
echo "open to first paint of 24 MP JPEGs ($PHOTOS photos in turn), processor $BENCH_CPU, median of $RUNS rounds"
printf '  %-40s %6s ms\n' "snapdeck" "$(ms "${ours[@]}")"
printf '  %-40s %6s ms   ours/theirs: %s\n' "eog" "$(ms "${eog[@]}")" "$(ratios eog)"
printf '  %-40s %6s ms   ours/theirs: %s\n' "gthumb" "$(ms "${gthumb[@]}")" "$(ratios gthumb)"
