# Where scripts/orbitdesk and scripts/install build the programs, and how. Sourced by
# them; scripts/test uses orbitdesk_can_write.

# orbitdesk_can_create DIR: DIR is a directory this user can write, or it does not exist
# yet and its nearest existing parent is.
orbitdesk_can_create() {
  local dir=$1
  while [ ! -e "$dir" ]; do dir=$(dirname "$dir"); done
  [ -d "$dir" ] && [ -w "$dir" ]
}

# orbitdesk_can_write DIR: as orbitdesk_can_create, and everything already in DIR can be
# written too (a build directory another user made is not this user's to reuse).
orbitdesk_can_write() {
  orbitdesk_can_create "$1" && [ -z "$(find "$1" ! -writable -print -quit 2>/dev/null)" ]
}

# orbitdesk_program_build_dir TOP: prints the directory of the release build of the
# programs: TOP/build/programs (beside the presets' build directories) when this user can
# write it, otherwise a directory of the user's own cache for this source tree (a tree
# built by another user, a read-only tree).
orbitdesk_program_build_dir() {
  local top=$1 cache
  if orbitdesk_can_write "$top/build/programs"; then
    echo "$top/build/programs"
    return
  fi
  cache="${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/orbitdesk"
  cache="$cache/build-$(printf '%s' "$top" | sha256sum | cut -c1-12)"
  if ! orbitdesk_can_write "$cache"; then
    echo "orbitdesk: cannot build: neither $top/build/programs nor $cache can be written" >&2
    echo "  by you. Set XDG_CACHE_HOME to a directory of yours, or clone the tree:" >&2
    echo "  git clone $top ~/orbitdesk && ~/orbitdesk/scripts/orbitdesk" >&2
    return 1
  fi
  echo "orbitdesk: $top/build/programs is not yours to write; building in $cache" >&2
  echo "$cache"
}

# orbitdesk_build_programs TOP BUILD [TARGET...]: configures the release build of the
# programs (the release preset in BUILD, without tests and benchmarks) and builds the
# targets (all without any).
orbitdesk_build_programs() {
  local top=$1 build=$2
  shift 2
  cmake -S "$top" --preset release -B "$build" -DORBITDESK_TESTS=OFF -DORBITDESK_BENCH=OFF \
    >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build "$build" --target "$@"
  else
    cmake --build "$build"
  fi
}
