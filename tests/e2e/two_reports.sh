#!/usr/bin/env bash
# Two copies of the program writing a report to the file on one drive at the same time,
# each in its own terminal: each writes its own new file beside SATDATA.TXT, and
# SATDATA.TXT ends as one whole report of the two (the one renamed last), never a mix, with
# no file of either left beside it. Each copy's report alone is written first, to compare.
source "$E2E_LIB"

fail() { echo "$*"; e2e_screen; exit 1; }

A=$E2E_SESSION
B="$E2E_SESSION-b"

# to_the_drive SESSION SATELLITE: a long request to the file, up to the drive question.
# 600 hours from 1 December 1999 at one-minute steps with every row: about 2.3 MB.
to_the_drive() {
  e2e_on "$1" e2e_wait_for "SELECT    (P,R,E,G,D)-->"
  e2e_on "$1" e2e_keys P
  e2e_on "$1" e2e_answers "Start  Year (19YY) =" 1999 "  Month  (1-12) =" 12 "   Day =" 1 \
    "Start  UTC Time (HH) =" 12 "    Min. =" 0 "Timespan in Hours    =" 600 "  + Min. =" 0 \
    "Timestep    in Min.  =" 1 "MINIMUM ELEVATION ? (Default  0) dgr. =" -90
  e2e_on "$1" e2e_wait_for "OUTPUT to Printer (P), to the SCREEN (S) or to FILE (F) ?-->"
  e2e_on "$1" e2e_keys F
  e2e_on "$1" e2e_answers "SATELLITE No." "$2" "Enter changed Frequ. or 0 for Default" ""
  e2e_on "$1" e2e_wait_for "==> Insert DRIVE-Letter (A.....F):"
}

finish() {
  e2e_on "$1" e2e_wait_for "Do YOU have another REQUEST ?  (Y/N)" 100
  e2e_on "$1" e2e_screen | grep -qF "NOW DATA is SAVED AS FILE SATDATA.TXT ON DRIVE C:" ||
    fail "$1: the report was not saved"
  e2e_on "$1" e2e_keys n
  e2e_on "$1" e2e_wait_for "SELECT    (P,R,E,G,D)-->"
  e2e_on "$1" e2e_keys D
  e2e_on "$1" e2e_wait_for "[exited]"
}

only_data_files() {
  local left
  left=$(cd "$E2E_DIR" && ls | grep -v -x -e SATKEP.DAT -e SATGRD.DAT -e SATMAP.DAT \
    -e SATDATA.TXT -e alone-1 -e alone-2)
  [ -z "$left" ] || fail "files left beside the report: $left"
}

e2e_seed
# Each report alone.
for satellite in 1 2; do
  e2e_start_copy "$A"
  to_the_drive "$A" "$satellite"
  e2e_on "$A" e2e_keys C Enter
  finish "$A"
  mv "$E2E_DIR/SATDATA.TXT" "$E2E_DIR/alone-$satellite"
done
cmp -s "$E2E_DIR/alone-1" "$E2E_DIR/alone-2" && fail "the two reports are the same"

# Both at once: the drive is given to one copy and then at once to the other, and both
# write their reports side by side.
e2e_start_copy "$A"
e2e_start_copy "$B"
to_the_drive "$A" 1
to_the_drive "$B" 2
e2e_on "$A" e2e_keys C Enter
e2e_on "$B" e2e_keys C Enter
both=0
for ((i = 0; i < 200; i++)); do
  [ "$(cd "$E2E_DIR" && ls SATDATA.TXT.*.new 2>/dev/null | wc -l)" -eq 2 ] && { both=1; break; }
  sleep 0.02
done
[ "$both" -eq 1 ] || echo "note: the two reports were not seen being written side by side"
finish "$A"
finish "$B"
if cmp -s "$E2E_DIR/SATDATA.TXT" "$E2E_DIR/alone-1"; then
  echo "SATDATA.TXT is copy A's whole report"
elif cmp -s "$E2E_DIR/SATDATA.TXT" "$E2E_DIR/alone-2"; then
  echo "SATDATA.TXT is copy B's whole report"
else
  fail "SATDATA.TXT is neither report whole: $(grep -ac 'ORBIT DATA for' "$E2E_DIR/SATDATA.TXT") headers, $(stat -c %s "$E2E_DIR/SATDATA.TXT") bytes"
fi
only_data_files
exit 0
