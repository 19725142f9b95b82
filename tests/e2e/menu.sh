#!/bin/bash
# The main menu in a real terminal: its texts where they belong, a refused key, D ending
# the program with the menu left on the terminal and the terminal as it was, and a missing
# data file named before the program stops.
source "$E2E_LIB"

# The bundled data files where they exist, otherwise minimal valid ones: an empty element
# and station file and a map picture of only its 7-byte header.
seed() {
  local f
  for f in SATKEP.DAT SATGRD.DAT SATMAP.DAT; do
    [ -f "$ORBITDESK_DATA/$f" ] && cp "$ORBITDESK_DATA/$f" "$E2E_DIR/"
  done
  [ -f "$E2E_DIR/SATKEP.DAT" ] || : >"$E2E_DIR/SATKEP.DAT"
  [ -f "$E2E_DIR/SATGRD.DAT" ] || : >"$E2E_DIR/SATGRD.DAT"
  [ -f "$E2E_DIR/SATMAP.DAT" ] || printf '\375\0\270\0\0\0\0' >"$E2E_DIR/SATMAP.DAT"
}

# start: the program in the working directory, recording the terminal settings before and
# after it so that the script can tell whether it gave the terminal back as it found it.
start() {
  tmux kill-session -t "$E2E_SESSION" 2>/dev/null
  tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y 25 -c "$E2E_DIR" \
    "stty -g >.stty-before; env LANG=C.UTF-8 '$ORBITDESK'; s=\$?; stty -g >.stty-after; echo \"[exited] \$s\"; sleep 30"
}

# All that the pane holds, the lines scrolled off its top included.
history() { tmux capture-pane -p -S -100 -t "$E2E_SESSION"; }

expect_in_history() {
  history | grep -qF -- "$1" && return 0
  echo "not on the terminal: $1"; history; exit 1
}

expect_terminal_restored() {
  e2e_wait_for "[exited]" 15
  if ! cmp -s "$E2E_DIR/.stty-before" "$E2E_DIR/.stty-after"; then
    echo "terminal settings changed: $(cat "$E2E_DIR/.stty-before") -> $(cat "$E2E_DIR/.stty-after")"
    exit 1
  fi
}

# --- The menu, a refused key, and D --------------------------------------------------------
seed
start
e2e_wait_for "SELECT ONE of the FOLLOWING"
# (tmux leaves out the blanks at the end of a row)
e2e_expect_row 3 20 "SELECT ONE of the FOLLOWING"
e2e_expect_row 7 20 "(P) PREDICTION FOR ONE SATELLITE"
e2e_expect_row 9 20 "(R) REALTIME TRACKING with GRAPH or TABLE"
e2e_expect_row 11 20 "(E) CHANGE/ADD/DELETE SATELLITE ELEMENTS"
e2e_expect_row 13 20 "(G) ENTER/CHANGE GROUNDSTATION DATA"
e2e_expect_row 15 20 "(D) RETURN TO DOS"
e2e_expect_row 19 20 " SELECT    (P,R,E,G,D)-->"
e2e_expect_row 25 7 "orbitdesk 1.0.0"
e2e_expect_row 24 7 "and credit the orbitdesk developers"
# Yellow on blue all over, the heading in a red ground.
e2e_screen_colours | grep -q $'\e\\[[0-9;]*44m' || { echo "no blue background"; e2e_screen_colours; exit 1; }
e2e_screen_colours | sed -n 3p | grep -q $'\e\\[[0-9;]*41m' || { echo "row 3 not on red"; exit 1; }

# R: the realtime credit screen and the clock questions, drawn on the graphics screen and
# shown as characters where the pixels are the font's; Enter twice keeps the clock.
e2e_keys R
e2e_wait_for "UTC DATE  = "
e2e_expect_row 2 17 "ORBITDESK SATELLITE TRACKER"
e2e_expect_row 15 30 "UTC DATE  = $(date -u +%d.%m.%Y)"
e2e_expect_row 20 3 "ENTER NEW UTC-DATE       (DD-MM-YY)?..  or  ◄─┘"
# The editing keys as the terminal sends them: back four, delete, insert a character,
# Home refused, End; then Escape erases the answer and Enter keeps the clock.
e2e_keys 24-13-88 Left Left Left Left DC IC 2 Home End
e2e_wait_for_row 20 55 "24-12-88"
e2e_keys Escape
e2e_wait_for_row 20 0 "  ENTER NEW UTC-DATE       (DD-MM-YY)?..  or  ◄─┘"
e2e_keys Enter
e2e_wait_for "ENTER NEW UTC-TIME"
e2e_expect_row 20 3 "ENTER NEW UTC-TIME  (HH:MM:SS)?..  or       ◄─┘"
e2e_keys Enter
# Whatever the realtime mode makes of the clock's year (its table or the refusal of the
# year), Escape brings the menu back.
realtime_shown() { e2e_screen | grep -qE "REALTIME SATELLITE TRACKING|SIDERAL TIMETABLES"; }
for ((i = 0; i < 100; i++)); do realtime_shown && break; sleep 0.1; done
realtime_shown || { echo "the realtime mode showed neither its table nor the refusal"; e2e_screen; exit 1; }
e2e_keys Escape
e2e_wait_for " SELECT    (P,R,E,G,D)-->" 15

# x is refused without an echo; D then ends the program with the menu left as it was.
e2e_keys x D
expect_terminal_restored
e2e_wait_for "[exited] 0" 1
expect_in_history "SELECT ONE of the FOLLOWING"
expect_in_history "(D) RETURN TO DOS"
history | grep -qE '^ {20}SELECT {4}\(P,R,E,G,D\)-->$' || { echo "the prompt row changed"; history; exit 1; }

# --- SIGTERM and Ctrl-C also give the terminal back -----------------------------------------
program_pid() { pgrep -P "$(tmux list-panes -t "$E2E_SESSION" -F '#{pane_pid}')" -x orbitdesk; }
start
e2e_wait_for " SELECT    (P,R,E,G,D)-->"
kill -TERM "$(program_pid)"
expect_terminal_restored
e2e_wait_for "[exited] 143" 1
start
e2e_wait_for " SELECT    (P,R,E,G,D)-->"
e2e_keys C-c
expect_terminal_restored
# A crash puts the terminal back as well: keypad, main screen, cursor.
start
e2e_wait_for " SELECT    (P,R,E,G,D)-->"
kill -SEGV "$(program_pid)"
expect_terminal_restored
modes=$(tmux display -p -t "$E2E_SESSION" '#{keypad_flag} #{alternate_on} #{cursor_flag}')
[ "$modes" = "0 0 1" ] || { echo "after a crash: keypad, alternate screen, cursor = $modes"; exit 1; }

# --- A missing element file: named, then the stop ------------------------------------------
rm -f "$E2E_DIR"/SATKEP.DAT "$E2E_DIR"/SATMAP.DAT
start
e2e_wait_for "COULD NOT FIND FILE SATKEP.DAT"
# A larger terminal while the tune plays: the screen is centred in it at once.
tmux resize-window -t "$E2E_SESSION" -x 100 -y 31
e2e_wait_for_row 4 11 "COULD NOT FIND FILE SATKEP.DAT"
tmux resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_for "FILES SATKEP,SATGRD and SATMAP MUST BE IN DEFAULT DRIVE"
expect_terminal_restored
e2e_wait_for "[exited] 1" 1
expect_in_history "COULD NOT FIND FILE SATKEP.DAT"
expect_in_history "FILES SATKEP,SATGRD and SATMAP MUST BE IN DEFAULT DRIVE"
expect_in_history "STOP in line"
if history | grep -qF "SATMAP.DAT "; then
  echo "only the first missing file may be named"; history; exit 1
fi

# --- The arguments ---------------------------------------------------------------------------
"$ORBITDESK" --version | grep -qx "orbitdesk 1.0.0" || { echo "--version"; exit 1; }
"$ORBITDESK" --help | grep -q "Usage: orbitdesk" || { echo "--help"; exit 1; }
"$ORBITDESK" --bogus 2>&1 | grep -q -- "--help" || { echo "unknown argument message"; exit 1; }
"$ORBITDESK" --bogus 2>/dev/null
[ $? -eq 2 ] || { echo "unknown argument must exit 2"; exit 1; }
exit 0
