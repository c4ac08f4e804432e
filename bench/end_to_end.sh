#!/bin/bash
# The program as a user runs it, timed from outside from start to exit (loading the module, the flight,
# writing the files): simulated seconds per wall-clock second, the range over RUNS runs of each case.
# The moving craft is the demo flight: flights/demo.scn with flights/demo.inp, whose bursts leave the
# craft drifting and slowly turning for the rest of the run; the resting craft is demo.scn alone.
#   bench/end_to_end.sh [PROGRAM]     PROGRAM defaults to build/native/bin/veltrix-sim
# Under Wine: bench/end_to_end.sh "build/windows/wine-run.sh build/windows/bin/veltrix-sim.exe"
# RUNS (default 3) and UNTIL (default 100000 s) change the runs; the step is the default 0.02 s.
# The moving craft's cases also give nanoseconds a step, beside its floor: the integration of one rotating
# body alone (veltrix_bench's BM_MovingCraftFloor, when the benchmark program is beside PROGRAM).
set -euo pipefail
cd "$(dirname "$0")/.."
sim=${1:-build/native/bin/veltrix-sim}
runs=${RUNS:-3}
until=${UNTIL:-100000}
# Paths made absolute: each run starts in a scratch folder.
words=()
for w in $sim; do
  if [[ $w != /* && -e $w ]]; then w=$PWD/$w; fi
  words+=("$w")
done
sim=${words[*]}
program=${words[-1]}  # the last word: the program itself, whatever runs it
scenario=$(dirname "$program")/flights/demo.scn
script=$(dirname "$program")/flights/demo.inp
moving=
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
    # In the scratch folder: the demo script saves a scenario mid-flight into the current folder.
    (cd "$out" && $sim run "$scenario" --until "$t" --quiet "$@" >/dev/null)
    end=$(date +%s.%N)
    rates+=("$(awk -v t="$t" -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", t / (b - a) }')")
  done
  local range
  range=$(printf '%s\n' "${rates[@]}" | sort -n | awk -v dt=0.02 -v moving="$moving" '
    NR == 1 { lo = $1 } { hi = $1 }
    END {
      printf "%d-%d", lo, hi
      if (moving) printf " (%.0f-%.0f ns a step)", dt / hi * 1e9, dt / lo * 1e9
    }')
  printf '%-58s %s x real time\n' "$name" "$range"
}

echo "demo.scn (1 vessel), dt 0.02 s, $runs runs each, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
moving=1
case_range "moving: --script demo.inp --until $until" "$until" --script "$script"
case_range "moving: --script demo.inp --until $until --no-frames" "$until" --script "$script" --no-frames
moving=
bench=$(dirname "$program")/veltrix_bench
if [[ -x $bench ]]; then
  floor=$("$bench" --benchmark_filter=BM_MovingCraftFloor 2>/dev/null | sed -n 's/.*ns\/step=\([0-9.]*\).*/\1/p')
  printf '%-58s %s ns a step\n' "moving craft's floor (one rotating body's integration)" "$floor"
fi
case_range "resting: run --until $until (frames at 60 a second)" "$until"
case_range "resting: run --until $until --no-frames" "$until" --no-frames
case_range "run --until 2000 --trace FILE" 2000 --trace "$out/trace.csv"
case_range "run --until 2000 --fps 1e9 (a frame every step)" 2000 --fps 1e9
