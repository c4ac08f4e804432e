#!/bin/bash
# Expectations at scale: the demo's moving flight over 1000 s at a step of 1 ms (a million steps), alone
# and with a million expectations one a step (1 ms apart: the case that took the square of their count),
# as singles and as spans, each run timed from start to exit with its peak resident memory.
#   bench/expectations_scale.sh [PROGRAM [BASELINE]]   PROGRAM defaults to build/native/bin/veltrix-sim
# With a BASELINE program (another build, say of main before a change) every run of PROGRAM is followed
# by the same run of BASELINE, so a loaded machine weighs on both alike. N (default 1000000) sets the
# count; RUNS (default 5) the runs of each case, given as min / median / max of the wall time, and the
# ratio to the flight alone (medians); the load average is printed beside each case.
# FILES=1 adds the cases with --junit and --summary-json.
set -euo pipefail
cd "$(dirname "$0")/.."
absolute() { [[ $1 == /* ]] && echo "$1" || echo "$PWD/$1"; }
sim=$(absolute "${1:-build/native/bin/veltrix-sim}")
base=${2:+$(absolute "$2")}
n=${N:-1000000}
runs=${RUNS:-5}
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
echo "program:  $sim"
[[ -n $base ]] && echo "baseline: $base"

# one PROGRAM SCRIPT OPTIONS...: "SECONDS KB" of one run, the seconds to the millisecond (bash's time of
# the run under /usr/bin/time, whose own %e has hundredths only: a tenth of the flight alone).
one() {
  local program=$1 script=$2
  shift 2
  (cd "$out" && TIMEFORMAT=%3R && { time /usr/bin/time -f "%M" -o "$out/time" "$program" run "$scenario" \
    --script "$out/$script.inp" --until 1000 --dt 0.001 --no-frames --quiet "$@" >/dev/null 2>&1; } 2>"$out/wall") || true
  echo "$(tail -n 1 "$out/wall") $(tail -n 1 "$out/time")"
  rm -f "$out/s.json" "$out/j.xml"
}
# stats FILE: "min median max" of the first column, and the largest second column in MB.
stats() {
  sort -n "$1" | awk '{ t[NR] = $1; if ($2 > m) m = $2 } END {
    printf "%.3f %.3f %.3f %d\n", t[1], (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2), t[NR], m / 1024 }'
}
declare -A median
# case SCRIPT LABEL OPTIONS...
case_runs() {
  local script=$1 label=$2 load
  shift 2
  : >"$out/new" && : >"$out/old"
  load=$(cut -d' ' -f1 /proc/loadavg)
  for _ in $(seq "$runs"); do
    one "$sim" "$script" "$@" >>"$out/new"
    [[ -n $base ]] && one "$base" "$script" "$@" >>"$out/old"
  done
  for which in new old; do
    [[ $which == old && -z $base ]] && continue
    read -r lo mid hi mb < <(stats "$out/$which")
    median[$which-$script-$label]=$mid
    local ratio=""
    [[ $script != events ]] && ratio=$(awk -v a="$mid" -v b="${median[$which-events-checked]}" 'BEGIN { printf "%.2fx the flight", a / b }')
    printf '  %-8s %-9s %-28s %6.3f / %6.3f / %6.3f s, peak %4d MB %-18s load %s\n' "$which" "$script" "$label" \
      "$lo" "$mid" "$hi" "$mb" "$ratio" "$load"
  done
}
for script in events singles spans; do
  case_runs "$script" "checked"
  if [[ ${FILES:-0} == 1 && $script != events ]]; then
    case_runs "$script" "and --junit, --summary-json" --junit "$out/j.xml" --summary-json "$out/s.json"
  fi
done
