#!/bin/bash
# `veltrix-sim diff` on two big traces, timed and measured from outside: wall time, MB/s (both files'
# bytes over the wall time, and over the CPU time the program was given, which a loaded machine does not
# stretch) and the largest resident memory (GNU time's maximum RSS); the load average beside them.
# The traces are real flights: the demo flight flown UNTIL seconds (default 80000 s, 1.3 GB of trace
# each), once as it is and once with its first burst a step later, so every row after it differs in its
# motion; the pairs compared are the same flight twice (byte-equal rows) and the two flights (numbers
# compared in most fields).
#   bench/diff_bench.sh [PROGRAM]     PROGRAM defaults to build/native/bin/veltrix-sim
set -euo pipefail
cd "$(dirname "$0")/.."
sim=$(realpath "${1:-build/native/bin/veltrix-sim}")
until=${UNTIL:-80000}
runs=${RUNS:-3}
flights=$(dirname "$sim")/flights
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The first burst a step later: every row after it differs (and the expectations, of the demo, left out).
awk 'BEGIN { done = 0 } $2 == "expect" { next } !done && $2 == "thrust" && $4 == 1 { $1 = $1 + 0.02; done = 1 } { print }' \
  "$flights/demo.inp" >"$out/other.inp"
cd "$out"  # the script's save lands here
"$sim" run "$flights/demo.scn" --script "$flights/demo.inp" --until "$until" --quiet --no-frames --trace "$out/a.csv"
cp "$out/a.csv" "$out/a2.csv"
"$sim" run "$flights/demo.scn" --script "$out/other.inp" --until "$until" --quiet --no-frames --trace "$out/b.csv"
size_a=$(stat -c %s "$out/a.csv")
size_b=$(stat -c %s "$out/b.csv")
echo "traces: $((size_a >> 20)) MB and $((size_b >> 20)) MB, $(($(wc -l <"$out/a.csv") - 1)) rows each"

measure() {
  local name=$1 a=$2 b=$3
  local bytes=$(($(stat -c %s "$a") + $(stat -c %s "$b")))
  for ((i = 0; i < runs; i++)); do
    local status=0
    /usr/bin/time -f "%e %U %S %M" -o "$out/time" "$sim" diff "$a" "$b" --tol pos_x_m=1e-6 >"$out/said" || status=$?
    read -r wall user sys rss < <(tail -1 "$out/time")  # after "Command exited with non-zero status N"
    awk -v b="$bytes" -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" -v n="$name" -v st="$status" \
      -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
        printf "%s: status %s, %.2f s wall (%.0f MB/s), %.2f s CPU (%.0f MB/s), max RSS %d MB, load %s\n",
          n, st, w, b / 1048576 / w, u + s, b / 1048576 / (u + s), r / 1024, load }'
  done
  head -2 "$out/said" | cut -c1-160
}
measure "the same flight twice" "$out/a.csv" "$out/a2.csv"
measure "two flights" "$out/a.csv" "$out/b.csv"
