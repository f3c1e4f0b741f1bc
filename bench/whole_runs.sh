# Sourced by the bench/compare_*.sh scripts: times our bench_task beside
# another program doing the same work, as whole processes (start-up
# included), in turn: one run of each per round (hyperfine -N, no shell),
# RUNS rounds after one warm-up round, all on one processor (BENCH_CPU,
# default the last). Prints both medians, the ratio ours/theirs of every
# round and the median of those ratios: pairing keeps each ratio fair when
# the machine's speed drifts between rounds. BENCH_TIME=cpu times each
# process by its processor time (user and system) instead of the wall clock:
# on a machine that others load, waiting for the processor then counts on
# neither side.
#
#   RUNS=11 BENCH_CPU=3 bench/compare_jpeg.sh

RUNS=${RUNS:-11}
PHOTOS=${PHOTOS:-4}
BENCH_CPU=${BENCH_CPU:-$(($(nproc) - 1))}

whole_runs_header() {
  printf '%-34s %9s %9s %7s  %s\n' "whole processes, one processor" "ours ms" "theirs ms" "median" \
    "ours/theirs each round"
}

median() {  # the median of the numbers on standard input
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# pair LABEL OURS THEIRS: each a command line (no pipes: give sh -c '...' for one).
# {photo} in either stands for the round's photo, 0 to PHOTOS - 1 in turn.
pair() {
  local label=$1 ours=$2 theirs=$3 json round
  json=$(mktemp)
  local -a mine=() other=() ratios=()
  local time='.times[0]'
  [ "${BENCH_TIME:-wall}" = cpu ] && time='(.user + .system)'
  for ((round = 0; round <= RUNS; round++)); do
    local photo=$((round % PHOTOS))
    taskset -c "$BENCH_CPU" hyperfine -N --runs 1 --style none --export-json "$json" \
      "${ours//\{photo\}/$photo}" "${theirs//\{photo\}/$photo}" >/dev/null 2>&1 || { echo "$label: a command failed" >&2; rm -f "$json"; return 1; }
    ((round == 0)) && continue  # the warm-up round
    read -r a b < <(jq -r "[(.results[0] | $time), (.results[1] | $time)] | @tsv" "$json")
    mine+=("$a")
    other+=("$b")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3g", a / b }')")
  done
  rm -f "$json"
  local m o r
  m=$(printf '%s\n' "${mine[@]}" | median)
  o=$(printf '%s\n' "${other[@]}" | median)
  r=$(printf '%s\n' "${ratios[@]}" | median)
  awk -v l="$label" -v m="$m" -v o="$o" -v r="$r" -v all="${ratios[*]}" 'BEGIN {
    printf "%-34s %9.1f %9.1f %7.3g  %s\n", l, m * 1000, o * 1000, r, all }'
}

# alone LABEL OURS: our command timed by itself, for work no peer does alike.
alone() {
  local label=$1 json
  json=$(mktemp)
  taskset -c "$BENCH_CPU" hyperfine -N --warmup 1 --runs "$RUNS" --style none --export-json "$json" \
    "$2" >/dev/null 2>&1 || { echo "$label: the command failed" >&2; rm -f "$json"; return 1; }
  jq -r --arg l "$label" '.results[0].median * 1000 |
    "\($l | . + " " * (34 - length)) \(. * 10 | round / 10 | tostring | " " * (9 - length) + .)        -       -  (no like peer)"' "$json"
  rm -f "$json"
}

# in_process TITLE PROGRAM [COUNTER]: the medians of a Google Benchmark
# program's figures, and of the counter where one is named, after a title
# that says what they measure.
in_process() {
  local json
  json=$(mktemp)
  echo
  echo "In process (Google Benchmark, $1):"
  taskset -c "$BENCH_CPU" "$2" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>&1
  jq -r --arg c "${3:-}" '.benchmarks[] | select(.aggregate_name == "median") |
    "  \(.run_name | sub("/real_time$"; "") | .[0:34] | . + " " * (34 - length)) \(.real_time | . * 10 | round / 10) ms" +
    (if $c != "" and .[$c] then "  \($c) \(.[$c] * 1000 | round / 1000)" else "" end)' "$json"
  rm -f "$json"
}

# A photograph-like picture, the same on every run: a fractal plasma of the
# size, saved by ImageMagick as JPEG at quality 92 with 4:2:2 sampling.
plasma_jpeg() {  # WIDTHxHEIGHT FILE
  /usr/bin/convert -limit thread 1 -size "$1" -seed 12 plasma:fractal -quality 92 \
    -sampling-factor 2x1 "$2"
}

# PHOTOS distinct camera-like photos of the size (fractal plasma, blurred,
# with Gaussian noise, each its own seed), JPEG at quality 92, 4:2:2:
# PREFIX0.jpg, PREFIX1.jpg ... Further ImageMagick operators, where given,
# apply after the noise (a tint, say).
camera_photos() {  # WIDTHxHEIGHT PREFIX [OPERATOR...]
  local i size=$1 prefix=$2
  shift 2
  for ((i = 0; i < PHOTOS; i++)); do
    /usr/bin/convert -size "$size" -seed "$((i + 1))" plasma:fractal -blur 0x1 -attenuate 0.4 \
      +noise Gaussian "$@" -sampling-factor 2x1 -quality 92 "$prefix$i.jpg" &
  done
  wait
}

# bench_start BUILD TARGET...: the start of every comparison. Checks the tools
# all of them use, makes a private work folder removed at exit ($work), and
# builds bench_task ($task) and the targets in BUILD ($build; default
# build-bench in the repository, a Release configuration when new).
bench_start() {
  build=${1:-$repo/build-bench}
  shift
  need_tools hyperfine jq taskset
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  [ -f "$build/build.ninja" ] ||
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNAPDECK_GUI=OFF >&2
  cmake --build "$build" --target bench_task "$@" >&2
  task=$build/bench/bench_task
}

need_tools() {  # fails with the missing ones named
  local missing
  missing=$(for tool in "$@"; do command -v "$tool" >/dev/null || echo "$tool"; done)
  if [ -n "$missing" ]; then
    echo "Missing: $missing (make bench installs them)" >&2
    exit 1
  fi
}
