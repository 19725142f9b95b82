#!/usr/bin/env bash
# The companion programs as a user runs them: from a directory without data files they use
# the data directory as orbitdesk does, from one with a data file they stay there;
# ORBITDESK_NOW sets the clock the ages are counted to; --version answers in orbitdesk's
# form. Needs PASSES, ELEMENTS, ORBITDESK (the programs) and DATA (the bundled data).
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

data="$work/xdg/orbitdesk"
mkdir -p "$data" "$work/empty" "$work/here"
cp "$DATA/SATKEP.DAT" "$DATA/SATGRD.DAT" "$data/"
export XDG_DATA_HOME="$work/xdg" HOME="$work/home"
unset ORBITDESK_NOW

cd "$work/empty"
out=$("$ELEMENTS" list 2>/dev/null) || fail "list from an empty directory: $out"
grep -q "element sets in $data/SATKEP.DAT\$" <<<"$out" || fail "list did not read $data: $out"
found=$("$PASSES" --start 1999-12-01T00:00:00Z --csv 2>&1) || fail "passes: $found"
named=$("$PASSES" --start 1999-12-01T00:00:00Z --csv --elements "$DATA/SATKEP.DAT" \
  --station "$DATA/SATGRD.DAT" 2>&1)
[ "$found" = "$named" ] || fail "the passes from the data directory differ from the named files"
[ "$(echo "$found" | wc -l)" -gt 10 ] || fail "too few passes: $found"

# import without --out refreshes the data directory's element file.
cat >sets.tle <<'TLE'
ISS
1 25544U 98067A   26358.50000000  .00016717  00000-0  10270-3 0  9994
2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472 10008
TLE
out=$(ORBITDESK_NOW=2026-12-25T12:00:00Z "$ELEMENTS" import sets.tle 2>/dev/null) ||
  fail "import: $out"
[ "$(echo "$out" | head -1)" = "slot  1  ISS         epoch 2026-12-24 12:00:00 UTC  age   1.00 days" ] ||
  fail "import said: $out"
grep -q "written to $data/SATKEP.DAT; the previous file is kept as $data/SATKEP.DAT~" <<<"$out" ||
  fail "import did not write the data directory's file: $out"
cmp -s "$data/SATKEP.DAT~" "$DATA/SATKEP.DAT" || fail "the previous file is not kept"
[ -z "$(ls -A "$work/empty" | grep -v '^sets.tle$')" ] || fail "import wrote here: $(ls -A)"
out=$(ORBITDESK_NOW=2027-01-04T12:00:00Z "$ELEMENTS" list 2>&1) || fail "list: $out"
grep -q "warning: slot 1 ISS: its element set is 11.00 days old" <<<"$out" || fail "list: $out"

# One data file here keeps the programs here, as it keeps orbitdesk.
cd "$work/here"
cp "$DATA/SATGRD.DAT" .
out=$("$PASSES" --start 1999-12-01T00:00:00Z 2>&1)
[ $? -eq 1 ] && [ "$out" = "orbitdesk-passes: cannot read SATKEP.DAT: No such file or directory" ] ||
  fail "passes beside a station file: $out"

# A clock that is no UTC time is a wrong argument.
for program in "$ELEMENTS" "$PASSES"; do
  name=$(basename "$program")
  out=$(ORBITDESK_NOW=yesterday "$program" --help 2>&1)
  [ $? -eq 2 ] && [ "$out" = "$name: ORBITDESK_NOW wants a UTC time as 2026-12-24T12:00:00Z" ] ||
    fail "$name with ORBITDESK_NOW=yesterday: $out"
done

version=$("$ORBITDESK" --version </dev/null) || fail "orbitdesk --version"
number=${version#orbitdesk }
[ "$("$ELEMENTS" --version)" = "orbitdesk-elements $number" ] || fail "$("$ELEMENTS" --version)"
[ "$("$PASSES" --version)" = "orbitdesk-passes $number" ] || fail "$("$PASSES" --version)"
echo "the tools find the data directory, take ORBITDESK_NOW and answer --version ($number)"
