#!/bin/sh
# Formats the tracked C++ sources in place with the repository's .clang-format (clang-format 14: another
# version breaks some lines differently). scripts/lint.sh checks that nothing is left to format.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
vx_ensure_packages $VX_LINT_PACKAGES
git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 16 clang-format-14 -i
