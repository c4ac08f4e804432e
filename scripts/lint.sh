#!/bin/sh
# The checks CI runs besides the builds and tests: every tracked C++ file formatted as .clang-format says
# (scripts/format.sh fixes that), and clang-tidy clean with .clang-tidy over every source file the native
# build compiles. VX_LINT_JOBS sets the parallel jobs (default: every core). Fails if either finds anything.
set -eu
cd "$(dirname "$0")/.."
. scripts/packages.sh
vx_ensure_packages $VX_NATIVE_PACKAGES $VX_LINT_PACKAGES
jobs="${VX_LINT_JOBS:-$(nproc)}"
status=0

echo "== format (clang-format 14 with .clang-format)"
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$jobs" -n 16 clang-format-14 --dry-run -Werror; then
  echo "lint: the files above are not formatted; scripts/format.sh formats them" >&2
  status=1
fi

echo "== clang-tidy (.clang-tidy over the native build's compile_commands.json)"
cmake --preset native >/dev/null
# clang does not know g++'s -fno-gnu-unique (a flag of the Linux module), and clang's own warnings are
# errors only as .clang-tidy says: both left out of tidy's copy.
db=build/native/tidy
mkdir -p "$db"
sed 's/ -fno-gnu-unique//g; s/ -Werror//g' build/native/compile_commands.json >"$db/compile_commands.json"
log="$db/clang-tidy.log"
# Our sources only, not the build's generated ones, nor tests/boundaries/ (includes that must not compile).
# run-clang-tidy matches with Python's re, so the lookahead works.
if run-clang-tidy-14 -quiet -j "$jobs" -p "$db" \
    "^$(pwd)/(?!tests/boundaries/)(bench|binding|host|module|panel|pump|sim|tests|vessel)/" \
    >"$log" 2>&1; then
  echo "clang-tidy: no findings"
else
  # Without clang's counts of the system headers' suppressed warnings and the command lines.
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -e '^[0-9]* warnings\{0,1\} generated\.$' -e '^Suppressed [0-9]* warnings' \
    -e '^Use -header-filter=' -e 'treated as errors\.$' -e '^clang-tidy-14 ' >&2 || true
  echo "lint: clang-tidy findings above (full output in $log)" >&2
  status=1
fi
exit $status
