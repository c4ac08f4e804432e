#!/bin/bash
# The program as a user runs it, timed from outside from start to exit (loading the module, the flight,
# writing the files): simulated seconds per wall-clock second, the range over RUNS runs of each case.
#   bench/end_to_end.sh [PROGRAM]     PROGRAM defaults to build/native/bin/veltrix-sim
# Under Wine: bench/end_to_end.sh "build/windows/wine-run.sh build/windows/bin/veltrix-sim.exe"
# RUNS (default 3) and UNTIL (default 100000 s) change the runs; the step is the default 0.02 s.
set -euo pipefail
cd "$(dirname "$0")/.."
sim=${1:-build/native/bin/veltrix-sim}
runs=${RUNS:-3}
until=${UNTIL:-100000}
program=${sim##* }  # the last word: the program itself, whatever runs it
scenario=$(dirname "$program")/flights/demo.scn
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# case NAME UNTIL OPTIONS...: prints the range of simulated seconds per wall second.
case_range() {
  local name=$1 t=$2
  shift 2
  local rates=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    $sim run "$scenario" --until "$t" --quiet "$@" >/dev/null
    end=$(date +%s.%N)
    rates+=("$(awk -v t="$t" -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", t / (b - a) }')")
  done
  local range
  range=$(printf '%s\n' "${rates[@]}" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%d-%d", lo, hi }')
  printf '%-50s %s x real time\n' "$name" "$range"
}

echo "demo.scn (1 vessel), dt 0.02 s, $runs runs each, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
case_range "run --until $until (frames at 60 a second)" "$until"
case_range "run --until $until --no-frames" "$until" --no-frames
case_range "run --until 2000 --trace FILE" 2000 --trace "$out/trace.csv"
case_range "run --until 2000 --fps 1e9 (a frame every step)" 2000 --fps 1e9
