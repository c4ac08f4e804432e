#!/bin/sh
# Builds the asan preset (AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test under it.
# Arguments go to ctest.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
vx_ensure_packages $VX_ASAN_PACKAGES
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan "$@"
