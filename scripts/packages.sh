# Sourced by the other scripts: makes sure the Debian packages a build needs are there.
# As root it installs what is missing; otherwise it prints the one apt-get line and stops.

VX_NATIVE_PACKAGES="cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev libfreetype-dev libfontconfig-dev libpng-dev libcli11-dev fonts-liberation2"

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
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing; install them with:" >&2
    echo "  sudo apt-get install -y$missing" >&2
    exit 1
  fi
  echo "Installing:$missing" >&2
  apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing >/dev/null
}
