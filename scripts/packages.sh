# Sourced by the other scripts: makes sure the Debian packages a build needs are there.
# As root it installs what is missing; otherwise it prints the one apt-get line and stops.

# The native build: module, host, program, tests and benchmarks (scripts/test.sh, scripts/demo.sh).
VX_NATIVE_PACKAGES="cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev libcli11-dev libstb-dev nlohmann-json3-dev libcpp-httplib-dev fonts-liberation2"
# A browser for the flight report's and the live page's tests (tests/program/report_browser_test.cpp,
# live_page_test.cpp): they skip without one. The live page's is driven through chromedriver by Selenium.
VX_BROWSER_PACKAGES="chromium chromium-driver python3-selenium"
# The sanitizer build (scripts/test-asan.sh): the native build's packages; g++ brings the sanitizers.
VX_ASAN_PACKAGES="$VX_NATIVE_PACKAGES"
# The Windows build, tested under Wine (scripts/test-windows.sh). GoogleTest is built from libgtest-dev's
# sources; CLI11, stb and nlohmann-json are header-only and shared with the native build; zlib is MinGW's own.
# clang, llvm (llvm-undname) and the MinGW binutils (dlltool, objdump) regenerate and check the binding
# to Orbiter.exe.
VX_WINDOWS_PACKAGES="cmake ninja-build g++-mingw-w64-i686 binutils-mingw-w64-i686 clang llvm libgtest-dev libcli11-dev libstb-dev nlohmann-json3-dev libz-mingw-w64-dev wine wine32:i386 fonts-liberation2"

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
  apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing >/dev/null
}
