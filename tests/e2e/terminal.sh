#!/usr/bin/env bash
# The terminal the program meets: a failure report that the end clears from the map screen
# is told on standard error, a terminal that cannot show the screen is refused in one line,
# an unset locale still gets the UTF-8 screen, an 80 x 24 terminal shows the enlarge notice
# and acts on no key meanwhile, and on TERM=vt100 F9, Delete and the other keys its terminfo
# does not name are keys, not Escape plus text.
source "$E2E_LIB"
e2e_seed

# start ROWS [ENV=VALUE ...] [-- ARGS]: the program with no locale set unless asked, standard
# error to a file (on the terminal with ERR_ON_TERMINAL=1), and its exit status after it.
start() {
  local rows=$1 env=() args=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do env+=("$1"); shift; done
  [ "${1:-}" = "--" ] && { shift; args=("$@"); }
  local err="2>.stderr"
  [ "${ERR_ON_TERMINAL:-0}" = 1 ] && err=""
  : >"$E2E_DIR/.stderr"
  tmux kill-session -t "$E2E_SESSION" 2>/dev/null
  tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y "$rows" -c "$E2E_DIR" \
    "env -u LANG -u LC_ALL -u LC_CTYPE TERM=xterm-256color ${env[*]} '$ORBITDESK' ${args[*]} $err; echo \"[exited] \$?\"; sleep 30"
}
expect_screen() {
  e2e_screen | grep -qxF -- "$1" && return 0
  echo "not on the terminal: $1"; e2e_screen; exit 1
}
stderr() { cat "$E2E_DIR/.stderr"; }
expect_stderr() {
  grep -qxF -- "$1" "$E2E_DIR/.stderr" && return 0
  echo "not on standard error: $1"; stderr; exit 1
}
fail() { echo "$1"; e2e_screen; exit 1; }

# --- A failure on the map screen: the report is told once the terminal is back -------------
for answers in "31.12.99" "1-1-98" "Enter 25:00"; do
  ERR_ON_TERMINAL=1 start 25
  e2e_wait_for "(R) REALTIME TRACKING"
  e2e_keys r
  e2e_wait_for "ENTER NEW UTC-DATE"
  location=1320
  if [ "${answers%% *}" = "Enter" ]; then
    e2e_keys Enter
    e2e_wait_for "ENTER NEW UTC-TIME"
    answers=${answers#Enter }
    location=1330
  fi
  e2e_keys "$answers" Enter
  e2e_wait_for "[exited] 1"
  expect_screen " $location          5"
  expect_screen "STOP in line 1900"
  expect_screen "orbitdesk: Illegal function call in line $location"
done

# A map picture that is no map picture fails as the map is drawn.
cp "$E2E_DIR/SATMAP.DAT" "$E2E_DIR/SATMAP.good"
printf 'X' | dd of="$E2E_DIR/SATMAP.DAT" bs=1 count=1 conv=notrunc 2>/dev/null
start 25
e2e_wait_for "(R) REALTIME TRACKING"
e2e_enter_realtime 31-12-99 12:00:00
e2e_wait_for "TDRS-5"
e2e_keys F9
e2e_wait_for "[exited] 1"
expect_stderr "STOP in line 1900"
grep -qE '^orbitdesk: Bad file mode in line [0-9]+$' "$E2E_DIR/.stderr" ||
  { echo "no message for code 54:"; stderr; exit 1; }
mv "$E2E_DIR/SATMAP.good" "$E2E_DIR/SATMAP.DAT"

# A failure on the text screen stays on the final screen, and standard error stays empty.
mv "$E2E_DIR/SATKEP.DAT" "$E2E_DIR/SATKEP.away"
start 25
e2e_wait_for "[exited] 1" 15
e2e_screen | grep -qF "COULD NOT FIND FILE SATKEP.DAT" || fail "the missing file is not named"
e2e_screen | grep -qF "STOP in line 1900" || fail "no stop notice"
[ ! -s "$E2E_DIR/.stderr" ] || { echo "standard error after a text-screen failure:"; stderr; exit 1; }
mv "$E2E_DIR/SATKEP.away" "$E2E_DIR/SATKEP.DAT"

# --- A terminal that cannot show the screen: one line, exit status 2 -------------------------
start 25 TERM=dumb
e2e_wait_for "[exited] 2"
[ "$(e2e_screen | grep -c .)" -eq 1 ] || fail "TERM=dumb: more than the exit line on the screen"
[ "$(stderr | wc -l)" -eq 1 ] || { echo "TERM=dumb: not one line:"; stderr; exit 1; }
expect_stderr "orbitdesk: TERM=dumb cannot move the cursor; use a full-screen terminal (such as TERM=xterm-256color)"
start 25 TERM=no-such-terminal
e2e_wait_for "[exited] 2"
expect_stderr "orbitdesk: TERM=no-such-terminal has no terminfo entry here; set TERM to a known type (such as xterm-256color)"

# --- No locale set: the UTF-8 screen where C.UTF-8 is installed; ASCII when asked ------------
if locale -a 2>/dev/null | grep -qix 'c\.utf-\?8'; then
  start 25
  e2e_wait_for "(R) REALTIME TRACKING"
  e2e_enter_realtime 31-12-99 12:00:00
  e2e_wait_for "TDRS-5"
  e2e_keys F9
  e2e_wait_for "<F9>=TABLE"
  # Braille characters are U+2800 to U+28FF: E2 A0-A3 in UTF-8.
  e2e_screen | LC_ALL=C grep -q $'\xe2[\xa0-\xa3]' || fail "LANG unset: no braille map"
  e2e_keys Escape
  e2e_wait_for "(R) REALTIME TRACKING"
else
  echo "no C.UTF-8 locale installed: the fallback to it is not tried"
fi
for forced in "-- --charset=ascii" "ORBITDESK_CHARSET=ascii" "LANG=C.UTF-8 ORBITDESK_CHARSET=ASCII"; do
  start 25 $forced
  e2e_wait_for "(R) REALTIME TRACKING"
  e2e_keys r
  e2e_wait_for "ENTER NEW UTC-DATE"
  e2e_expect_row 20 3 "ENTER NEW UTC-DATE       (DD-MM-YY)?..  or  <-+"
done
start 25 ORBITDESK_CHARSET=latin1
e2e_wait_for "[exited] 2"
expect_stderr "orbitdesk: ORBITDESK_CHARSET must be auto, utf-8 or ascii, not 'latin1'"

# --- 80 x 24: the notice, and no key acted on while it shows ---------------------------------
start 24
e2e_wait_for "Please enlarge the terminal to 80 x 25 (it is 80 x 24 now)."
# The way out is named too, though the notice wraps at the terminal's width.
e2e_screen | tr '\n' ' ' | tr -s ' ' | grep -qF "(it is 80 x 24 now). Ctrl-C ends the program." ||
  fail "the notice does not say that Ctrl-C ends the program"
e2e_keys d r
tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_for " SELECT    (P,R,E,G,D)-->"
sleep 0.3  # time for a wrongly taken key to show
e2e_screen | grep -qF "[exited]" && fail "a key typed under the notice was acted on"
e2e_screen | grep -qF "ENTER NEW UTC-DATE" && fail "a key typed under the notice was acted on"
e2e_keys d
e2e_wait_for "[exited] 0"
# Ctrl-C, as the notice says, ends the program while it shows.
start 24
e2e_wait_for "Please enlarge the terminal"
e2e_keys C-c
e2e_wait_for "*Break*"
e2e_wait_for "[exited] 0"

# --- TERM=vt100: keys its terminfo does not name -----------------------------------------------
start 25 TERM=vt100
e2e_wait_for "(R) REALTIME TRACKING"
e2e_keys r
e2e_wait_for "ENTER NEW UTC-DATE"
# Delete and End are not in vt100's terminfo; F9 and Page Up are refused in line input.
e2e_keys 31-12-999
e2e_wait_for "31-12-999"
e2e_keys Left Left Delete End F9 PageUp Home
for ((i = 0; i < 50; i++)); do
  row=$(e2e_row 20)
  [ "${row:54}" = "31-12-99" ] && break
  sleep 0.1
done
[ "${row:54}" = "31-12-99" ] || fail "the keys did not edit the line as keys"
e2e_keys Enter
e2e_wait_for "ENTER NEW UTC-TIME"
e2e_keys 12:00:00 Enter
e2e_wait_for "TDRS-5"
# F9 is the table/map switch, not Escape back to the menu.
e2e_keys F9
e2e_wait_for "<F9>=TABLE"
e2e_screen | grep -qF "(R) REALTIME TRACKING" && fail "F9 acted as Escape"
# A lone Escape is still Escape.
e2e_keys Escape
e2e_wait_for "(R) REALTIME TRACKING"
e2e_keys d
e2e_wait_for "[exited] 0"
exit 0
