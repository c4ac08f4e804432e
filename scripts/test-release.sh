#!/bin/sh
# Builds the release preset (the add-on: VELTRIX.dll optimised, without debug information, stripped),
# makes the add-on zip build/release/VELTRIX-<version>-win32.zip and checks a fresh one as a pilot
# unpacks it: its file list, the DLL, and the demo flown from it under Wine. Arguments go to ctest.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
vx_ensure_packages $VX_WINDOWS_PACKAGES
cmake --preset release >/dev/null
cmake --build --preset release --target all package
ctest --preset release "$@"
