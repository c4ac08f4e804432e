#!/bin/bash
# What a user waits for, the program run as documented and timed from outside, whole process, for one
# program or two side by side (runs interleaved, so both meet the same load):
#   bench/user_waits.sh [PROGRAM [OTHER]]     PROGRAM defaults to build/native/bin/veltrix-sim
# - start-up: a 0.02 s flight of flights/demo.scn with frames, the median of RUNS (default 21) runs;
# - the demo's flight phase (as scripts/demo.sh flies it: recording, saves, trace, pictures, report,
#   pipe frames) against the plain flight and the flight with --report alone, medians of 7;
# - a moving craft's trace row (bench/moving.scn, --until 2000 --no-frames: 100,001 rows): the run with
#   --trace FILE less the run without, a row, from the fastest of 7 each.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
programs=("$(realpath "${1:-build/native/bin/veltrix-sim}")")
[ $# -ge 2 ] && programs+=("$(realpath "$2")")
runs=${RUNS:-21}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# seconds CMD...: the wall time of one run, output discarded (bash's own clock: no process for it).
seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  echo "$start $end"
}
median() { awk '{ print $2 - $1 }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
fastest() { awk '{ print $2 - $1 }' | sort -n | head -n 1; }

echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
declare -A t
for ((i = 0; i < runs; ++i)); do
  for p in "${programs[@]}"; do
    t[$p,start]+="$(seconds "$p" run flights/demo.scn --until 0.02 --quiet);"
  done
done
for ((i = 0; i < 7; ++i)); do
  for p in "${programs[@]}"; do
    d="$out/demo"
    rm -rf "$d" && mkdir -p "$d"
    flight=("$p" run "$root/flights/demo.scn" --script "$root/flights/demo.inp" --until 24 --quiet)
    t[$p,full]+="$(cd "$d" && seconds "${flight[@]}" --record recording --save final.scn --trace trace.csv --png . \
      --report . --pipe-frames pipe);"
    t[$p,plain]+="$(cd "$d" && seconds "${flight[@]}");"
    t[$p,report]+="$(cd "$d" && seconds "${flight[@]}" --report alone);"
    t[$p,untraced]+="$(seconds "$p" run bench/moving.scn --until 2000 --no-frames --quiet);"
    t[$p,traced]+="$(seconds "$p" run bench/moving.scn --until 2000 --no-frames --quiet --trace "$out/moving.csv");"
  done
done
for p in "${programs[@]}"; do
  of() { tr ';' '\n' <<<"${t[$p,$1]}" | grep . | "$2"; }
  start=$(of start median) full=$(of full median) plain=$(of plain median) report=$(of report median)
  row=$(awk -v a="$(of untraced fastest)" -v b="$(of traced fastest)" 'BEGIN { printf "%.2f", (b - a) / 100001 * 1e6 }')
  echo "$p:"
  awk -v s="$start" 'BEGIN { printf "  start-up, 0.02 s flight with frames     %.1f ms\n", s * 1000 }'
  awk -v f="$full" -v p="$plain" -v r="$report" 'BEGIN {
    printf "  demo flight phase                       %.3f s\n  plain flight / with --report alone      %.3f s / %.3f s\n", f, p, r
    printf "  flight phase / plain flight with report %.2fx\n", f / r }'
  echo "  moving craft's trace row                $row us"
done
