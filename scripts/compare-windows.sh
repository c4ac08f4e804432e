#!/bin/sh
# Flies the demo and docking flights with the Windows build (veltrix-sim.exe and VELTRIX.dll under Wine)
# and with the native one, and compares them: the traces with `veltrix-sim diff` within the tolerances
# the README gives (x87 arithmetic differs in the last digits of the attitude and motion), the saves and
# recordings byte for byte. Builds both first. The outputs are left in OUTDIR (default out/compare-windows).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/packages.sh
vx_ensure_packages $VX_NATIVE_PACKAGES $VX_WINDOWS_PACKAGES
out="${1:-out/compare-windows}"
cmake --preset native >/dev/null
cmake --build --preset native --target veltrix-sim
cmake --preset windows >/dev/null
cmake --build --preset windows --target veltrix-sim VELTRIX veltrix_data
mkdir -p "$out"
out=$(cd "$out" && pwd)
native="$root/build/native/bin/veltrix-sim"
windows="$root/build/windows/wine-run.sh $root/build/windows/bin/veltrix-sim.exe"

# The quantities the module decides (pump state and pipe, thruster levels, propellant, mass, docking,
# time) must be equal; the integrated motion within 1e-9 of its unit (the largest difference measured is
# 1.7e-12 deg; one step of a wrong thruster moves these by more than 1e-4).
tolerances="--tol pipe_anim=1e-9"
for c in pos_x_m pos_y_m pos_z_m vel_x_m_s vel_y_m_s vel_z_m_s att_x_deg att_y_deg att_z_deg \
         vrot_x_deg_s vrot_y_deg_s vrot_z_deg_s; do
  tolerances="$tolerances --tol $c=1e-9"
done

status=0
fly() {  # fly NAME SCENARIO SCRIPT UNTIL
  for build in native windows; do
    dir="$out/$1/$build"
    rm -rf "$dir"
    mkdir -p "$dir"
    eval "sim=\$$build"
    # Each flight's expectations must hold on both builds (exit status 3 otherwise).
    (cd "$dir" && $sim run "$root/flights/$2" --script "$root/flights/$3" --until "$4" --record rec \
      --save final.scn --trace trace.csv --quiet) || { echo "$1: the $build flight failed" >&2; status=1; }
  done
  echo "== $1: trace"
  # shellcheck disable=SC2086
  "$native" diff "$out/$1/native/trace.csv" "$out/$1/windows/trace.csv" $tolerances || status=1
  echo "== $1: saves and recording, byte for byte"
  for f in $(cd "$out/$1/native" && ls ./*.scn rec/*); do
    if cmp "$out/$1/native/$f" "$out/$1/windows/$f"; then echo "  $f equal"; else status=1; fi
  done
}
fly demo demo.scn demo.inp 24
fly docking docking.scn docking.inp 20
if [ "$status" -ne 0 ]; then
  echo "The Windows build's flights differ from the native ones (outputs in $out)" >&2
  exit 1
fi
echo "The Windows build flies the demo and docking flights as the native one does."
