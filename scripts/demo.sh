#!/bin/sh
# Builds the program and flies the demo: the scenario with its script, recorded and then replayed.
# Outputs land in out/demo/ (or the folder given as the first argument).
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
vx_ensure_packages $VX_NATIVE_PACKAGES
out="${1:-out/demo}"
cmake --preset native >/dev/null
cmake --build --preset native --target veltrix-sim
mkdir -p "$out"
build/native/bin/veltrix-sim run data/Scenarios/demo.scn --until 20 \
  --save "$out/final.scn" --trace "$out/trace.csv"
echo "Outputs in $out/"
