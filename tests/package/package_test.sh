#!/usr/bin/env bash
# The Debian package: built by CPack from this build, its control fields and contents,
# installed into a scratch root where the installed programs run on the installed data
# (orbitdesk seeds a new user's data directory and shows its menu), then removed again.
# Needs BINARY_DIR, SOURCE_DIR, VERSION and E2E_LIB; exits 77 (skipped) without the tools.
set -u
for tool in cpack dpkg-deb dpkg dpkg-shlibdeps tmux; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
ORBITDESK=unused source "$E2E_LIB"  # a working directory and a tmux server of its own

fail() { echo "FAIL: $*"; exit 1; }
work=$E2E_DIR
root=$work/root

# Build.
cpack -G DEB --config "$BINARY_DIR/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/*.deb)
[ "$(basename "$deb")" = "orbitdesk_${VERSION}_$(dpkg --print-architecture).deb" ] ||
  fail "package file $(basename "$deb")"

# Control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = orbitdesk ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
[ "$(field Section)" = hamradio ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for lib in libc6 libstdc++6 libncursesw6 libasound2 libcups2; do
  [[ ",$depends" == *", $lib "* || ",$depends" == *",$lib "* ]] || fail "Depends lacks $lib: $depends"
done
# Every dependency names a package this machine has: the list comes from the libraries.
IFS=',' read -ra wanted <<<"$depends"
for d in "${wanted[@]}"; do
  name=$(echo "$d" | awk '{print $1}')
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
    fail "dependency $name is no installed package"
done

# Contents: the programs, every man page of man/ compressed, the bundled data.
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
expected="./usr/bin/orbitdesk ./usr/bin/orbitdesk-elements"
for f in SATKEP.DAT SATGRD.DAT SATMAP.DAT; do expected="$expected ./usr/share/orbitdesk/$f"; done
for page in "$SOURCE_DIR"/man/*.1; do
  name=$(basename "$page" .1)
  expected="$expected ./usr/share/man/man1/$name.1.gz ./usr/bin/$name"
done
for path in $expected; do
  grep -qxF -- "$path" <<<"$contents" || fail "the package lacks $path"
done
unexpected=$(grep -vE '/$|^\./usr/(bin|share/orbitdesk|share/man/man1)/[^/]+$' <<<"$contents")
[ -z "$unexpected" ] || fail "the package holds more than it should: $unexpected"

# Install into a scratch root of its own (its own package database; the libraries are the
# machine's).
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --log=/dev/null --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg -i"; }

[ "$("$root/usr/bin/orbitdesk" --version)" = "orbitdesk $VERSION" ] || fail "orbitdesk --version"
listing=$("$root/usr/bin/orbitdesk-elements" list "$root/usr/share/orbitdesk/SATKEP.DAT") ||
  fail "orbitdesk-elements list"
grep -qE '^ +[0-9]+ ISS ' <<<"$listing" || fail "the listing has no ISS: $listing"
tail -1 <<<"$listing" | grep -qE '^[1-9][0-9]* element sets? in ' || fail "listing: $listing"

# Started in a directory without data files, the installed program seeds a new user's
# data directory and shows its menu.
ORBITDESK="$root/usr/bin/orbitdesk"
e2e_start HOME="$work/home" XDG_DATA_HOME=
e2e_wait_for "SELECT    (P,R,E,G,D)-->"
e2e_keys D
for f in SATKEP.DAT SATGRD.DAT SATMAP.DAT; do
  cmp -s "$root/usr/share/orbitdesk/$f" "$work/home/.local/share/orbitdesk/$f" ||
    fail "$f was not seeded"
done

# Remove.
dpkg --root="$root" --log=/dev/null -r orbitdesk >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg -r"; }
left=$(find "$root/usr" -type f 2>/dev/null)
[ -z "$left" ] || fail "files left after removal: $left"
echo "package $(basename "$deb"): fields, contents, install, run and removal as expected"
