#!/usr/bin/env bash
# Two copies of the program in one data directory, each in its own terminal: while copy A
# edits, copy B is told so when it enters the same editor and goes back to its menu with
# nothing written, and B's realtime mode goes on reading; A's edits, a replacement of the
# whole file among them, are all kept. A link planted beside the element file is never
# followed, and a FIFO in place of a data file stops the program with its failure report
# instead of hanging it.
source "$E2E_LIB"

fail() { echo "$*"; e2e_screen; exit 1; }

A=$E2E_SESSION
B="$E2E_SESSION-b"

# enter_set NAME: the eleven answers of an element set, each when its prompt shows.
enter_set() {
  local prompts=("SATELLITE DESIGNATION  =" "EPOCH YEAR (YY)        =" "EPOCH DAY (DD.DDDD-)   ="
    "INCLINATION (DEG.)     =" "R.A.A.N. (DEG.)        =" "ECCENTRICITY           ="
    "ARG. OF PERIGEE (DEG.) =" "MEAN ANOMALY (DEG.)    =" "MEAN MOTION (ORB/DAY)  ="
    "EPOCH ORBIT NO.        =" "BEACON FREQUENCY (Mhz) =")
  local answers=("$1" 99 335.5 101.7 300.25 .0012 200.5 160.25 12.536 10000 145.975)
  local i
  for i in "${!prompts[@]}"; do
    e2e_on "$A" e2e_wait_for "${prompts[$i]}"
    e2e_on "$A" e2e_keys -l -- "${answers[$i]}"
    e2e_on "$A" e2e_keys Enter
  done
  e2e_on "$A" e2e_wait_for "ALL CORRECT ? (Y/N)"
  e2e_on "$A" e2e_keys Y
  e2e_on "$A" e2e_wait_for "ELEMENTS changed."
}

# b_is_refused KEY MESSAGE: copy B enters an editor and is sent back to its menu.
b_is_refused() {
  e2e_on "$B" e2e_wait_for "SELECT    (P,R,E,G,D)-->"
  e2e_on "$B" e2e_keys "$1"
  e2e_on "$B" e2e_wait_for "$2"
  e2e_on "$B" e2e_wait_for "(P) PREDICTION FOR ONE SATELLITE"
  e2e_on "$B" e2e_wait_for "SELECT    (P,R,E,G,D)-->"
}

record_name() { dd if="$E2E_DIR/SATKEP.DAT" bs=1 skip=$((56 * ($1 - 1))) count=10 2>/dev/null; }

e2e_seed
mkdir "$E2E_DIR/outside"
printf 'KEEP' >"$E2E_DIR/outside/VICTIM"
chmod 600 "$E2E_DIR/outside/VICTIM"
ln -s "$E2E_DIR/outside/VICTIM" "$E2E_DIR/SATKEP.DAT.new"

e2e_start_copy "$A" "$E2E_DIR"
e2e_start_copy "$B" "$E2E_DIR"
e2e_on "$A" e2e_wait_for "SELECT    (P,R,E,G,D)-->"
e2e_on "$A" e2e_keys E
e2e_on "$A" e2e_wait_for "LIST ALL (L)  or  (E) EXIT the PROGRAM  ?"

# B is refused the element editor; its realtime mode reads the file A has open.
sums=$(md5sum "$E2E_DIR/SATKEP.DAT")
b_is_refused E "SATKEP.DAT is being EDITED by ANOTHER COPY of the PROGRAM"
[ "$(md5sum "$E2E_DIR/SATKEP.DAT")" = "$sums" ] || fail "the refused copy changed SATKEP.DAT"
E2E_SESSION=$B e2e_enter_realtime 31-12-99 12:00:00
e2e_on "$B" e2e_wait_for "TDRS-5"
e2e_on "$B" e2e_keys Escape
e2e_on "$B" e2e_wait_for "SELECT    (P,R,E,G,D)-->" 15

# A adds a satellite into the first free slot, then inserts one at position 1, which
# replaces the whole file; both are kept, and B is still refused after the replacement.
e2e_on "$A" e2e_keys A
e2e_on "$A" e2e_wait_for "DO YOU WANT DO INSERT this SATELLITE in a SPECIFIC POSITION ? (Y/N)"
e2e_on "$A" e2e_keys N
enter_set OSCAR-7
[ "$(record_name 7)" = "OSCAR-7   " ] || fail "record 7 does not hold OSCAR-7"
e2e_on "$A" e2e_wait_for "LIST ALL (L)  or  (E) EXIT the PROGRAM  ?"
e2e_on "$A" e2e_keys A
e2e_on "$A" e2e_wait_for "DO YOU WANT DO INSERT this SATELLITE in a SPECIFIC POSITION ? (Y/N)"
e2e_on "$A" e2e_keys Y
e2e_on "$A" e2e_wait_for "WHICH POSITION ? ( 1 TO  7 )?"
e2e_on "$A" e2e_keys 1 Enter
enter_set FIRST
[ "$(record_name 1)" = "FIRST     " ] || fail "record 1 does not hold FIRST"
[ "$(record_name 8)" = "OSCAR-7   " ] || fail "record 8 does not hold OSCAR-7"
b_is_refused E "SATKEP.DAT is being EDITED by ANOTHER COPY of the PROGRAM"

# The planted link was not followed, and nothing of the editor's is left beside the file.
[ "$(cat "$E2E_DIR/outside/VICTIM")" = KEEP ] || fail "the linked file was overwritten"
[ "$(stat -c %a "$E2E_DIR/outside/VICTIM")" = 600 ] || fail "the linked file's mode changed"
[ -f "$E2E_DIR/SATKEP.DAT" ] && [ ! -L "$E2E_DIR/SATKEP.DAT" ] || fail "SATKEP.DAT is no plain file"
left=$(cd "$E2E_DIR" && ls | grep -v -x -e SATKEP.DAT -e SATGRD.DAT -e SATMAP.DAT -e SATKEP.DAT.new -e outside)
[ -z "$left" ] || fail "files left beside the data files: $left"

# Once A has left the editor, B may enter it and sees A's edits.
e2e_on "$A" e2e_wait_for "LIST ALL (L)  or  (E) EXIT the PROGRAM  ?"
e2e_on "$A" e2e_keys E
e2e_on "$A" e2e_wait_for "SELECT    (P,R,E,G,D)-->"
e2e_on "$B" e2e_keys E
e2e_on "$B" e2e_wait_for "LIST ALL (L)  or  (E) EXIT the PROGRAM  ?"
e2e_on "$B" e2e_screen | grep -q "FIRST" || fail "B does not list FIRST"
e2e_on "$B" e2e_screen | grep -q "OSCAR-7" || fail "B does not list OSCAR-7"
e2e_on "$B" e2e_keys E
e2e_on "$B" e2e_wait_for "SELECT    (P,R,E,G,D)-->"

# The station editor in the same way.
e2e_on "$A" e2e_keys G
e2e_on "$A" e2e_wait_for "  CHANGE ? (Y/N)"
b_is_refused G "SATGRD.DAT is being EDITED by ANOTHER COPY"
e2e_on "$A" e2e_keys N
e2e_on "$A" e2e_wait_for "DATA UNCHANGED"
e2e_on "$A" e2e_wait_for "SELECT    (P,R,E,G,D)-->" 15
e2e_on "$A" e2e_keys D
e2e_on "$A" e2e_wait_for "[exited]"
e2e_on "$B" e2e_keys G
e2e_on "$B" e2e_wait_for "  CHANGE ? (Y/N)"
e2e_on "$B" e2e_keys N
e2e_on "$B" e2e_wait_for "SELECT    (P,R,E,G,D)-->" 15
e2e_on "$B" e2e_keys D
e2e_on "$B" e2e_wait_for "[exited]"

# A FIFO in place of the element file: the start-up check fails at once with 64.
mkdir "$E2E_DIR/fifo"
cp "$E2E_DIR/SATGRD.DAT" "$E2E_DIR/SATMAP.DAT" "$E2E_DIR/fifo/"
mkfifo "$E2E_DIR/fifo/SATKEP.DAT"
C="$E2E_SESSION-c"
e2e_start_copy "$C" "$E2E_DIR/fifo"
e2e_on "$C" e2e_wait_for "[exited]"
e2e_on "$C" e2e_screen | grep -q "STOP in line" || fail "no failure report for the FIFO"
e2e_on "$C" e2e_screen | grep -qE "^ [0-9]+ +64 *$" || fail "the FIFO's failure is not 64"
exit 0
