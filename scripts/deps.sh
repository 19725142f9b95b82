# Installs the Debian packages that building and testing orbitdesk need, when missing.
# Sourced by scripts/orbitdesk and scripts/test. As root it runs apt-get; otherwise it
# prints the apt-get line to run and stops.
orbitdesk_build_packages="g++ cmake ninja-build pkg-config libncurses-dev libasound2-dev libpng-dev libhamlib-dev libcups2-dev nlohmann-json3-dev"
# The benchmarks' peers (bench/*/compare.sh): skyfield for the pass list.
orbitdesk_bench_packages="python3-skyfield"
orbitdesk_test_packages="libgtest-dev libbenchmark-dev tmux clang libclang-rt-14-dev libhamlib-utils cups-daemon cups-client python3-sgp4 groff-base man-db dpkg-dev file time strace"

# orbitdesk_missing_packages PACKAGE...: prints the ones not installed, each after a blank.
orbitdesk_missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || printf ' %s' "$p"
  done
}

orbitdesk_ensure_packages() {
  local missing
  missing=$(orbitdesk_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "orbitdesk: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq $missing >/dev/null || {
      echo "orbitdesk: apt-get could not install$missing" >&2; return 1; }
  else
    echo "orbitdesk: these packages are missing. Install them with:" >&2
    echo "  sudo apt-get install$missing" >&2
    return 1
  fi
}
