#!/bin/sh
# Builds the program and flies the demo: flights/demo.scn with flights/demo.inp, recorded,
# then replayed from the recording. Outputs go to out/demo/ (or the folder given as the first argument).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/packages.sh
vx_ensure_packages $VX_NATIVE_PACKAGES
out="${1:-out/demo}"
cmake --preset native >/dev/null
cmake --build --preset native --target veltrix-sim
mkdir -p "$out"
out=$(cd "$out" && pwd)
sim="$root/build/native/bin/veltrix-sim"

# The script's mid-flight save names a plain file: it lands in the output folder.
cd "$out"
rm -rf recording pipe
echo "== flight"
# The script's expectations say what the flight must show; a failed one ends the demo with status 3.
"$sim" run "$root/flights/demo.scn" --script "$root/flights/demo.inp" --until 24 \
  --record recording --save final.scn --trace trace.csv --png . --report . --pipe-frames pipe
# The logs name their format and step length first and say last that the flight ended as planned.
echo "Recording: $(head -n 1 recording/events.log), ... $(tail -n 1 recording/events.log)"
echo "== replay of the recording (with its own step length)"
"$sim" run --playback recording --until 24 --save replay.scn --trace replay-trace.csv
if cmp -s final.scn replay.scn && cmp -s trace.csv replay-trace.csv; then
  echo "The replay reached the same pump timeline and the same saved scenario."
else
  echo "The replay differs from the flight (compare final.scn with replay.scn)." >&2
  exit 1
fi
echo "Outputs in $out; the flight report is $out/report.html"
