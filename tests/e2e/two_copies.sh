#!/usr/bin/env bash
# Two copies of the program in one data directory, each in its own terminal: while copy A
# edits, copy B is told so when it enters the same editor and goes back to its menu with
# nothing written, and B's realtime mode goes on reading; A's edits, a replacement of the
# whole file among them, are all kept. A link planted beside the element file is never
# followed, and a FIFO in place of a data file stops the program with its failure report
# instead of hanging it.
source "$E2E_LIB"

fail() { echo "$*"; e2e_screen; exit 1; }

# Every copy's session on the one tmux server of this script, whichever session the
# helpers of lib.sh are pointed at.
SERVER=$E2E_SESSION
tmux() { command tmux -L "$SERVER" "$@"; }
A=$E2E_SESSION
B="$E2E_SESSION-b"

# start_copy SESSION DIRECTORY: the program at 80 x 25 in its own session.
start_copy() {
  tmux -f /dev/null new-session -d -s "$1" -x 80 -y 25 -c "$2" \
    "env LANG=C.UTF-8 '$ORBITDESK'; echo '[exited]'; sleep 30"
}

# on SESSION COMMAND...: a helper of lib.sh run on that copy's terminal.
on() {
  local session=$1
  shift
  E2E_SESSION=$session "$@"
}

# enter_set NAME: the eleven answers of an element set, each when its prompt shows.
enter_set() {
  local prompts=("SATELLITE DESIGNATION  =" "EPOCH YEAR (YY)        =" "EPOCH DAY (DD.DDDD-)   ="
    "INCLINATION (DEG.)     =" "R.A.A.N. (DEG.)        =" "ECCENTRICITY           ="
    "ARG. OF PERIGEE (DEG.) =" "MEAN ANOMALY (DEG.)    =" "MEAN MOTION (ORB/DAY)  ="
    "EPOCH ORBIT NO.        =" "BEACON FREQUENCY (Mhz) =")
  local answers=("$1" 99 335.5 101.7 300.25 .0012 200.5 160.25 12.536 10000 145.975)
  local i
  for i in "${!prompts[@]}"; do
    on "$A" e2e_wait_for "${prompts[$i]}"
    on "$A" e2e_keys -l -- "${answers[$i]}"
    on "$A" e2e_keys Enter
  done
  on "$A" e2e_wait_for "ALL CORRECT ? (Y/N)"
  on "$A" e2e_keys Y
  on "$A" e2e_wait_for "ELEMENTS changed."
}

# b_is_refused KEY MESSAGE: copy B enters an editor and is sent back to its menu.
b_is_refused() {
  on "$B" e2e_wait_for "SELECT    (P,R,E,G,D)-->"
  on "$B" e2e_keys "$1"
  on "$B" e2e_wait_for "$2"
  on "$B" e2e_wait_for "(P) PREDICTION FOR ONE SATELLITE"
  on "$B" e2e_wait_for "SELECT    (P,R,E,G,D)-->"
}

record_name() { dd if="$E2E_DIR/SATKEP.DAT" bs=1 skip=$((56 * ($1 - 1))) count=10 2>/dev/null; }

e2e_seed
mkdir "$E2E_DIR/outside"
printf 'KEEP' >"$E2E_DIR/outside/VICTIM"
chmod 600 "$E2E_DIR/outside/VICTIM"
ln -s "$E2E_DIR/outside/VICTIM" "$E2E_DIR/SATKEP.DAT.new"

start_copy "$A" "$E2E_DIR"
start_copy "$B" "$E2E_DIR"
on "$A" e2e_wait_for "SELECT    (P,R,E,G,D)-->"
on "$A" e2e_keys E
on "$A" e2e_wait_for "LIST ALL (L)  or  (E) EXIT the PROGRAM  ?"

# B is refused the element editor; its realtime mode reads the file A has open.
sums=$(md5sum "$E2E_DIR/SATKEP.DAT")
b_is_refused E "SATKEP.DAT is being EDITED by ANOTHER COPY of the PROGRAM"
[ "$(md5sum "$E2E_DIR/SATKEP.DAT")" = "$sums" ] || fail "the refused copy changed SATKEP.DAT"
E2E_SESSION=$B e2e_enter_realtime 31-12-99 12:00:00
on "$B" e2e_wait_for "TDRS-5"
on "$B" e2e_keys Escape
on "$B" e2e_wait_for "SELECT    (P,R,E,G,D)-->" 15

# A adds a satellite into the first free slot, then inserts one at position 1, which
# replaces the whole file; both are kept, and B is still refused after the replacement.
on "$A" e2e_keys A
on "$A" e2e_wait_for "DO YOU WANT DO INSERT this SATELLITE in a SPECIFIC POSITION ? (Y/N)"
on "$A" e2e_keys N
enter_set OSCAR-7
[ "$(record_name 7)" = "OSCAR-7   " ] || fail "record 7 does not hold OSCAR-7"
on "$A" e2e_wait_for "LIST ALL (L)  or  (E) EXIT the PROGRAM  ?"
on "$A" e2e_keys A
on "$A" e2e_wait_for "DO YOU WANT DO INSERT this SATELLITE in a SPECIFIC POSITION ? (Y/N)"
on "$A" e2e_keys Y
on "$A" e2e_wait_for "WHICH POSITION ? ( 1 TO  7 )?"
on "$A" e2e_keys 1 Enter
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
on "$A" e2e_wait_for "LIST ALL (L)  or  (E) EXIT the PROGRAM  ?"
on "$A" e2e_keys E
on "$A" e2e_wait_for "SELECT    (P,R,E,G,D)-->"
on "$B" e2e_keys E
on "$B" e2e_wait_for "LIST ALL (L)  or  (E) EXIT the PROGRAM  ?"
on "$B" e2e_screen | grep -q "FIRST" || fail "B does not list FIRST"
on "$B" e2e_screen | grep -q "OSCAR-7" || fail "B does not list OSCAR-7"
on "$B" e2e_keys E
on "$B" e2e_wait_for "SELECT    (P,R,E,G,D)-->"

# The station editor in the same way.
on "$A" e2e_keys G
on "$A" e2e_wait_for "  CHANGE ? (Y/N)"
b_is_refused G "SATGRD.DAT is being EDITED by ANOTHER COPY"
on "$A" e2e_keys N
on "$A" e2e_wait_for "DATA UNCHANGED"
on "$A" e2e_wait_for "SELECT    (P,R,E,G,D)-->" 15
on "$A" e2e_keys D
on "$A" e2e_wait_for "[exited]"
on "$B" e2e_keys G
on "$B" e2e_wait_for "  CHANGE ? (Y/N)"
on "$B" e2e_keys N
on "$B" e2e_wait_for "SELECT    (P,R,E,G,D)-->" 15
on "$B" e2e_keys D
on "$B" e2e_wait_for "[exited]"

# A FIFO in place of the element file: the start-up check fails at once with 64.
mkdir "$E2E_DIR/fifo"
cp "$E2E_DIR/SATGRD.DAT" "$E2E_DIR/SATMAP.DAT" "$E2E_DIR/fifo/"
mkfifo "$E2E_DIR/fifo/SATKEP.DAT"
C="$E2E_SESSION-c"
start_copy "$C" "$E2E_DIR/fifo"
on "$C" e2e_wait_for "[exited]"
on "$C" e2e_screen | grep -q "STOP in line" || fail "no failure report for the FIFO"
on "$C" e2e_screen | grep -qE "^ [0-9]+ +64 *$" || fail "the FIFO's failure is not 64"
exit 0
