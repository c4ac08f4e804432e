#!/bin/bash
# Expectations at scale: the demo's moving flight over 1000 s at a step of 1 ms (a million steps), alone
# and with a million expectations one a step (1 ms apart: the case that took the square of their count),
# as singles and as spans, each run timed from start to exit with its peak resident memory.
#   bench/expectations_scale.sh [PROGRAM]   PROGRAM defaults to build/native/bin/veltrix-sim
# N (default 1000000) sets the count; RUNS (default 3) the runs of each case (the best is kept).
set -euo pipefail
cd "$(dirname "$0")/.."
sim=${1:-build/native/bin/veltrix-sim}
[[ $sim == /* ]] || sim=$PWD/$sim
n=${N:-1000000}
runs=${RUNS:-3}
scenario=$(dirname "$sim")/flights/demo.scn
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The demo's events (bursts and the pump) without its expectations and save, then the expectations.
grep -v -e expect -e save "$(dirname "$sim")/flights/demo.inp" >"$out/events.inp"
awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "%.3f expect propellant_kg >= 1000\n", i / 1000 }' \
  | cat "$out/events.inp" - >"$out/singles.inp"
awk -v n="$n" 'BEGIN { for (i = 1; i <= n; i++) printf "%.3f..%.4f expect propellant_kg >= 1000\n", i / 1000, i / 1000 + 0.0005 }' \
  | cat "$out/events.inp" - >"$out/spans.inp"
echo "flight: demo.scn with the demo's events, --until 1000 --dt 0.001 --no-frames (1,000,000 steps); $n expectations"
# case SCRIPT LABEL OPTIONS...: the best time of the runs and its peak resident memory.
case_best() {
  local script=$1 label=$2 best="" line secs
  shift 2
  for _ in $(seq "$runs"); do
    line=$(cd "$out" && /usr/bin/time -f "%e %M" "$sim" run "$scenario" --script "$out/$script.inp" --until 1000 \
      --dt 0.001 --no-frames --quiet "$@" 2>&1 >/dev/null | tail -n 1)
    secs=${line% *}
    if [[ -z $best ]] || awk -v a="$secs" -v b="${best% *}" 'BEGIN { exit !(a < b) }'; then best=$line; fi
  done
  printf '  %-8s %-28s %6.2f s, peak %4d MB\n' "$script" "$label" "${best% *}" "$(( ${best#* } / 1024 ))"
  rm -f "$out/s.json" "$out/j.xml"
}
for script in events singles spans; do
  case_best "$script" "checked"
  case_best "$script" "and --junit, --summary-json" --junit "$out/j.xml" --summary-json "$out/s.json"
done
