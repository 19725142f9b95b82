#!/usr/bin/env bash
# Temporary files that a power cut left beside the data files: the real program removes the
# old ones of its own patterns at start and names them on standard error after the end;
# a fresh one, another name and a link stay.
source "$E2E_LIB"
e2e_seed
fail() { echo "$*"; e2e_screen; exit 1; }

cd "$E2E_DIR" || exit 1
echo partial >SATKEP.DAT.Ab12Cd.new
echo partial >.SATKEP.DAT.x9Y8z7
echo partial >SATDATA.TXT.Qw3Er5.new
echo fresh >SATGRD.DAT.q1w2e3.new
echo kept >notes.txt
ln -s notes.txt .SATGRD.DAT.L1nk00
touch -h -d '2 hours ago' SATKEP.DAT.Ab12Cd.new .SATKEP.DAT.x9Y8z7 SATDATA.TXT.Qw3Er5.new \
  notes.txt .SATGRD.DAT.L1nk00

E2E_OPTIONS="2>'$E2E_DIR/err.txt'" e2e_start
e2e_wait_for "SELECT    (P,R,E,G,D)-->"
e2e_keys d
e2e_wait_for "[exited]"
here=$(pwd -P)
left=$(ls -A | grep -v '^err.txt$' | sort | tr '\n' ' ')
[ "$left" = ".SATGRD.DAT.L1nk00 SATGRD.DAT SATGRD.DAT.q1w2e3.new SATKEP.DAT SATMAP.DAT notes.txt " ] ||
  fail "left in the directory: $left"
[ "$(cat notes.txt)" = kept ] || fail "the link's target was changed"
expected=$(for name in .SATKEP.DAT.x9Y8z7 SATDATA.TXT.Qw3Er5.new SATKEP.DAT.Ab12Cd.new; do
  echo "orbitdesk: removed $here/$name, a temporary file left by an earlier run"
done)
[ "$(sort err.txt)" = "$(echo "$expected" | sort)" ] || fail "standard error: $(cat err.txt)"
exit 0
