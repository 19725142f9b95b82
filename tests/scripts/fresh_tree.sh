# The newcomer's first steps: the scripts in a fresh tree the user cannot write (owned by
# root, or read-only), run as that user. --help answers without building or installing
# anything, the programs build in the user's cache, options reach the program, and
# scripts/install puts the programs on the PATH without replacing the user's data.
set -u
source_dir=$1

. "$source_dir/scripts/deps.sh"
command -v dpkg-query >/dev/null 2>&1 || { echo "skipped: no dpkg-query (not Debian)"; exit 77; }
missing=$(orbitdesk_missing_packages $orbitdesk_build_packages)
[ -z "$missing" ] || { echo "skipped: packages missing:$missing"; exit 77; }

work=$(mktemp -d)
chmod 755 "$work"
tree=$work/tree
home=$work/home
mkdir -p "$tree" "$home"
tar -C "$source_dir" --exclude=./build --exclude=./.git --exclude=node_modules -cf - . |
  tar -C "$tree" -xf -

# as_user COMMAND...: runs a command as the other user, in a clean environment. Its
# builds take four cores, as the suite runs beside them.
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null 2>&1 || { echo "skipped: no setpriv"; rm -rf "$work"; exit 77; }
  chown -R 65534:65534 "$home"
  as_user() {
    setpriv --reuid=65534 --regid=65534 --clear-groups \
      env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
      CMAKE_BUILD_PARALLEL_LEVEL=4 "$@"
  }
  trap 'rm -rf "$work"' EXIT
else
  # The tree is this user's own, but read-only: the same refusal to write in it.
  chmod -R a-w "$tree"
  as_user() { env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
      CMAKE_BUILD_PARALLEL_LEVEL=4 "$@"; }
  trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fi

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# run NAME COMMAND...: runs it as the user; its output in $out, its status in $status.
run() {
  local name=$1
  shift
  out=$(cd "$tree" && as_user "$@" 2>&1)
  status=$?
  echo "== $name: status $status"
}
expect_status() { [ "$status" -eq "$1" ] || fail "$2: status $status, not $1"$'\n'"$out"; }
expect_text() { grep -qF -- "$1" <<<"$out" || fail "$2: no \"$1\" in"$'\n'"$out"; }
nothing_built() {
  [ ! -e "$tree/build" ] || fail "$1: built in the tree"
  [ ! -e "$home/.cache" ] || fail "$1: built in the cache"
  [ ! -e "$home/.local" ] || fail "$1: wrote under ~/.local"
}

# --- scripts/test ------------------------------------------------------------------------
run "test --help" scripts/test --help
expect_status 0 "test --help"
expect_text "Usage: scripts/test" "test --help"
expect_text "libgtest-dev" "test --help lists the packages it installs"
expect_text "build/debug" "test --help says where it builds"
run "test --no-such" scripts/test --no-such
expect_status 2 "test with a wrong argument"
run "test" scripts/test
expect_status 1 "test in a tree the user cannot write"
expect_text "you cannot write $tree/build/debug" "test in a tree the user cannot write"
nothing_built "scripts/test"

# --- scripts/long-runs ---------------------------------------------------------------------
run "long-runs --help" scripts/long-runs --help
expect_status 0 "long-runs --help"
expect_text "Usage: scripts/long-runs" "long-runs --help"
expect_text "build/release" "long-runs --help says where it builds"
run "long-runs --no-such" scripts/long-runs --no-such
expect_status 2 "long-runs with a wrong argument"
nothing_built "scripts/long-runs --help"

# --- scripts/install --help ----------------------------------------------------------------
run "install --help" scripts/install --help
expect_status 0 "install --help"
expect_text "Usage: scripts/install [--prefix DIR]" "install --help"
expect_text "DIR/bin" "install --help says what it installs"
nothing_built "scripts/install --help"

# --- scripts/orbitdesk --------------------------------------------------------------------
run "orbitdesk --help" scripts/orbitdesk --help
expect_status 0 "orbitdesk --help"
expect_text "Usage: scripts/orbitdesk [OPTION]..." "orbitdesk --help shows its own usage"
expect_text "libncurses-dev" "orbitdesk --help lists the packages it installs"
expect_text "Usage: orbitdesk [OPTION]..." "orbitdesk --help shows the program's options"
expect_text "show the version and exit" "orbitdesk --help shows the program's options"
[ ! -e "$tree/build" ] || fail "orbitdesk --help built in the tree"
cache_build=$(echo "$home"/.cache/orbitdesk/build-*)
[ -x "$cache_build/src/shell/orbitdesk" ] || fail "orbitdesk --help built no program in the cache"
grep -q "ORBITDESK_TESTS:BOOL=OFF" "$cache_build/CMakeCache.txt" 2>/dev/null ||
  fail "orbitdesk --help configured the tests"

run "orbitdesk --version" scripts/orbitdesk --version
expect_status 0 "orbitdesk --version"
expect_text "orbitdesk 1.0.0" "orbitdesk passes --version on"
for f in SATKEP.DAT SATGRD.DAT SATMAP.DAT; do
  cmp -s "$tree/data/$f" "$home/.local/share/orbitdesk/$f" || fail "data file $f not seeded"
  as_user test -w "$home/.local/share/orbitdesk/$f" || fail "data file $f is not the user's to edit"
done
run "orbitdesk --no-such" scripts/orbitdesk --no-such
expect_status 2 "orbitdesk with a wrong argument"
expect_text "orbitdesk: unknown argument '--no-such'" "orbitdesk passes a wrong argument on"

if [ "$(id -u)" -eq 0 ]; then
  # The tree is the user's to write, but root built the programs in it.
  chmod 777 "$tree"
  mkdir -p "$tree/build/programs"
  echo "# root's build" >"$tree/build/programs/CMakeCache.txt"
  run "orbitdesk after root's build" scripts/orbitdesk --version
  expect_status 0 "orbitdesk after root's build"
  expect_text "building in $cache_build" "orbitdesk after root's build"
  chmod 755 "$tree"
fi

# --- scripts/install ----------------------------------------------------------------------
printf 'edited' >"$home/.local/share/orbitdesk/SATGRD.DAT"
[ "$(id -u)" -ne 0 ] || chown 65534:65534 "$home/.local/share/orbitdesk/SATGRD.DAT"
run "install" scripts/install
expect_status 0 "install"
expect_text "installed $home/.local/bin/orbitdesk" "install"
expect_text "installed $home/.local/bin/orbitdesk-elements" "install"
expect_text "$home/.local/bin is not on your PATH" "install names the PATH"
[ "$(cat "$home/.local/share/orbitdesk/SATGRD.DAT")" = edited ] || fail "install replaced a data file"
[ -z "$(find "$home/.local/bin" -type f ! -perm -u+x)" ] || fail "a program without execute rights"
for program in $(sed -n "s|^installed $home/.local/bin/||p" <<<"$out"); do
  out=$(as_user env PATH="$home/.local/bin:/usr/bin:/bin" "$program" --help 2>&1)
  status=$?
  expect_status 0 "$program --help by its bare name"
done
out=$(as_user env PATH="$home/.local/bin:/usr/bin:/bin" orbitdesk-elements --help 2>&1)
expect_text "Usage: orbitdesk-elements" "orbitdesk-elements by its bare name"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
