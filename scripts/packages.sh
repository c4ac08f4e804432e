# Sourced by the other scripts: makes sure the Debian packages a build needs are there.
# As root it installs what is missing; otherwise it prints the one apt-get line and stops.

# The native build: module, host, program, tests and benchmarks (scripts/test.sh, scripts/demo.sh).
VX_NATIVE_PACKAGES="cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev libcli11-dev libstb-dev libdeflate-dev nlohmann-json3-dev libboost1.81-dev fonts-liberation2"
# The lint step (scripts/lint.sh, scripts/format.sh): clang-format 14 (another version formats some lines
# differently) and clang-tidy with run-clang-tidy.
VX_LINT_PACKAGES="clang-format-14 clang-tidy-14"
# A browser for the page tests (the report's through tests/fixtures/browser_session.*, the live page's
# through tests/program/live_page_browser.py): Chromium driven through its WebDriver by Debian's python3
# with selenium. The tests skip, saying so, without them.
VX_BROWSER_PACKAGES="chromium chromium-driver python3-selenium"
# The suite test's second reader of the JUnit file (tests/program/suite_test.cpp): Debian's python3 with
# junitparser. The test skips, saying so, without it.
VX_JUNIT_PACKAGES="python3-junitparser"
# The sanitizer build (scripts/test-asan.sh): the native build's packages; g++ brings the sanitizers.
VX_ASAN_PACKAGES="$VX_NATIVE_PACKAGES"
# The Windows build, tested under Wine (scripts/test-windows.sh). GoogleTest is built from libgtest-dev's
# sources; CLI11, stb, nlohmann-json and Boost (Asio and Beast, the live server) are header-only and shared
# with the native build; zlib is MinGW's own.
# clang, llvm (llvm-undname) and the MinGW binutils (dlltool, objdump) regenerate and check the binding
# to Orbiter.exe.
VX_WINDOWS_PACKAGES="cmake ninja-build g++-mingw-w64-i686 binutils-mingw-w64-i686 clang llvm libgtest-dev libcli11-dev libstb-dev nlohmann-json3-dev libboost1.81-dev libz-mingw-w64-dev wine wine32:i386 fonts-liberation2"

vx_missing_packages() {
  missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  echo "$missing"
}

# vx_ensure_packages PACKAGE...
vx_ensure_packages() {
  missing=$(vx_missing_packages "$@")
  [ -z "$missing" ] && return 0
  needs_i386=""
  case "$missing" in *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || needs_i386=yes ;; esac
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing; install them with:" >&2
    [ -n "$needs_i386" ] && echo "  sudo dpkg --add-architecture i386 && sudo apt-get update" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
  fi
  echo "Installing:$missing" >&2
  [ -n "$needs_i386" ] && dpkg --add-architecture i386
  vx_apt_update
  # Waits for another apt or dpkg (a background update on a fresh machine) to let go of dpkg's lock.
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=$VX_APT_LOCK_WAIT $missing >/dev/null
}

# How long an install waits for another package manager's lock, in seconds.
VX_APT_LOCK_WAIT=600

# apt-get update waits for no lock (DPkg::Lock::Timeout is dpkg's, not the package lists'): tried again
# every 5 s while another process holds the lists, for as long as an install would wait.
vx_apt_update() {
  waited=0
  errors=$(mktemp)
  until apt-get update -q -o DPkg::Lock::Timeout=$VX_APT_LOCK_WAIT >/dev/null 2>"$errors"; do
    if ! grep -q "Could not get lock" "$errors" || [ "$waited" -ge "$VX_APT_LOCK_WAIT" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    [ "$waited" -eq 0 ] && echo "Waiting for another package manager to finish (apt's lock is held)" >&2
    sleep 5
    waited=$((waited + 5))
  done
  rm -f "$errors"
}
