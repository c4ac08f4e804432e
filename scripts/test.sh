#!/bin/sh
# Builds the native preset (module, host, program, tests) and runs every test.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
vx_ensure_packages $VX_NATIVE_PACKAGES
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native "$@"
