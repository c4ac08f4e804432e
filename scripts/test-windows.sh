#!/bin/sh
# Builds the Windows preset (the PE32 DLL, host library, program and tests with MinGW-w64) and runs every
# test under Wine, in the build's own Wine prefix. Arguments go to ctest (-j4, -L program, ...).
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
vx_ensure_packages $VX_WINDOWS_PACKAGES
cmake --preset windows >/dev/null
cmake --build --preset windows
# A test process under Wine has been seen to crash with a segfault after its test passed, about once in
# five full runs on a heavily loaded machine and never when run alone; until that is found, a failed test
# is run once more, and ctest's output still shows the first failure.
ctest --preset windows --repeat until-pass:2 "$@"
