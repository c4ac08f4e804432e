#!/bin/bash
# The suite runner's own cost: COUNT (default 100) one-second flights of the demo's scenario, each with
# one expectation (a flight file each), flown by `veltrix-sim test -j CORES` and by a shell loop of `veltrix-sim run` as
# many at a time (xargs -P), each best of RUNS (default 3).
#   bench/suite_runner.sh [PROGRAM]   PROGRAM defaults to build/native/bin/veltrix-sim
set -euo pipefail
cd "$(dirname "$0")/.."
sim=${1:-build/native/bin/veltrix-sim}
[[ $sim == /* ]] || sim=$PWD/$sim
count=${COUNT:-100}
runs=${RUNS:-3}
cores=$(nproc)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir "$out/flights"
for i in $(seq -w 1 "$count"); do
  cp "$(dirname "$sim")/flights/demo.scn" "$out/flights/f$i.scn"
  printf '0.5 key 25\n1 expect pump_state == DEPLOY\n' >"$out/flights/f$i.inp"
  printf 'scenario = f%s.scn\nscript = f%s.inp\nuntil = 1\n' "$i" "$i" >"$out/flights/f$i.flight"
done
now() { date +%s.%N; }
best() { sort -n | head -n 1; }
suite=$(for _ in $(seq "$runs"); do
  a=$(now)
  (cd "$out" && "$sim" test flights -j "$cores" --quiet >/dev/null)
  b=$(now)
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f\n", b - a }'
done | best)
loop=$(for _ in $(seq "$runs"); do
  a=$(now)
  (cd "$out" && ls flights/*.scn | xargs -P "$cores" -I{} sh -c \
    'f={}; "$0" run "$f" --script "${f%.scn}.inp" --until 1 --quiet >/dev/null' "$sim")
  b=$(now)
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f\n", b - a }'
done | best)
echo "$count one-second flights on $cores cores: test -j $cores ${suite} s, a shell loop of run (xargs -P $cores) ${loop} s," \
  "ratio $(awk -v a="$suite" -v b="$loop" 'BEGIN { printf "%.2f", a / b }')"
