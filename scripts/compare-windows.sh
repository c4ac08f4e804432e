#!/bin/sh
# Flies the demo and docking flights and a long one (3000 s, two vessels, one tumbling) with the Windows
# build (veltrix-sim.exe and VELTRIX.dll under Wine) and with the native one, and compares them: the
# traces with `veltrix-sim diff` within the tolerances below, the saves and recordings byte for byte.
# Builds both first. The outputs are left in OUTDIR (default out/compare-windows; the long flight's
# traces are about 80 MB each).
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

# Both builds compute with SSE2 doubles, so what the module and the host decide is equal: time, pump
# state, pipe position and animation, thruster levels, propellant, mass and docking (no tolerance). The
# integrated motion differs only where the C libraries' sin, cos and atan2 differ in a last bit, and
# that grows with the flight. Each column agrees when |a - b| <= ABS + REL * max(|a|, |b|), ABS:REL
# chosen from the largest differences measured on the long flight (docs/binding.md has them all), with
# a margin of 20 or more, and far below what a fault moves: one step of a wrong thruster changes an
# attitude by about 0.02 deg, a rotation rate by whole deg/s and a velocity by 8e-3 m/s.
# - pos (m) 1e-7:1e-9: 5.4e-8 m at 1055 m after 3000 s (5.1e-11 of it); 1.1e-10 m at 0.002 m.
# - vel (m/s) 1e-9:1e-8: 7.3e-11 m/s at 0.42 m/s (1.7e-10 of it).
# - att (deg) 1e-4: 3.3e-6 deg, where the tumbling vessel passes 0.03 deg from att_y = 90 deg and x and
#   z, which there only make sense together, are ill-conditioned; elsewhere below 1e-8 deg. Angles are
#   bounded, so there is no relative part.
# - vrot (deg/s) 1e-10:1e-10: 7.1e-12 deg/s at 15.9 deg/s.
tolerances=""
for axis in x y z; do
  tolerances="$tolerances --tol pos_${axis}_m=1e-7:1e-9 --tol vel_${axis}_m_s=1e-9:1e-8"
  tolerances="$tolerances --tol att_${axis}_deg=1e-4 --tol vrot_${axis}_deg_s=1e-10:1e-10"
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
fly tumble tumble.scn tumble.inp 3000
if [ "$status" -ne 0 ]; then
  echo "The Windows build's flights differ from the native ones (outputs in $out)" >&2
  exit 1
fi
echo "The Windows build flies the demo, docking and tumbling flights as the native one does."
