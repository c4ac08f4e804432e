#!/bin/sh
# Builds the Windows preset (the PE32 DLL, host library, program and tests with MinGW-w64) and runs every
# test under Wine, in the build's own Wine prefix. Arguments go to ctest (-j4, -L program, ...).
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
vx_ensure_packages $VX_WINDOWS_PACKAGES
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows "$@"
