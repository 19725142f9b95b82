#!/usr/bin/env bash
# The panels in the real program. At 160 x 40 with --panels the realtime screen sits at the
# top left and the sky panel stands right of it, with the followed satellite's AOS and the
# first of the next passes as orbitdesk-passes gives them for the same files. At 80 x 25
# with --panels the table screen's fixed rows are, colours and all, those of a run without.
source "$E2E_LIB"
e2e_seed

# The clock's answers and what the pass list says for that instant (its span ends before the
# year does: the sidereal table ends with 1999).
date=31-12-99 time=12:00:00 start=1999-12-31T12:00:00Z
passes_csv=$("$ORBITDESK_PASSES" --csv --days 0.4 --start $start --elements "$E2E_DIR/SATKEP.DAT" \
  --station "$E2E_DIR/SATGRD.DAT" 2>/dev/null)
iss_aos=$(echo "$passes_csv" | awk -F, '$1 == "ISS" { print substr($2, 12, 8); exit }')
first=$(echo "$passes_csv" | awk -F, 'NR == 2 { print $1, substr($2, 12, 8) }')
[ -n "$iss_aos" ] && [ -n "$first" ] || { echo "no passes from orbitdesk-passes"; exit 1; }

E2E_COLUMNS=160 E2E_ROWS=40 E2E_OPTIONS="--panels --follow ISS" e2e_start
e2e_wait_for "(R) REALTIME TRACKING"
e2e_enter_realtime $date $time
e2e_wait_for "REALTIME SATELLITE TRACKING"
e2e_wait_for "NEXT PASSES" 15
e2e_wait_for "AOS in" 15
# The screen at the top left, the panel from column 82.
e2e_expect_row 2 24 "   REALTIME SATELLITE TRACKING"
e2e_expect_row 6 3 "NAME  or    AZ    EL   Range   Height   LAT.   Long.    ORBIT"
e2e_expect_row 1 82 "SKY  ISS  followed"
e2e_expect_row 3 109 "AOS  $iss_aos"
e2e_expect_row 9 82 "W"
e2e_expect_row 18 82 "NAME       LOCAL    UTC      IN        MAX DURATION"
row=$(e2e_row 19)
[ "$(echo "${row:81:10}" | tr -d ' ') ${row:101:8}" = "$first" ] ||
  { echo "first pass: expected '$first', got '${row:81:30}'"; e2e_screen; exit 1; }
# The horizon circle in braille, its left edge on row 5.
e2e_row 5 | grep -q '⢠⠞' || { echo "no braille plot on row 5"; e2e_screen; exit 1; }
e2e_keys Escape
e2e_wait_for "(R) REALTIME TRACKING" 15
# Back at the menu the panel is gone.
e2e_screen | grep -q "NEXT PASSES" && { echo "the panel stays after the realtime mode"; exit 1; }
tmux kill-session -t "$E2E_SESSION" 2>/dev/null

# 80 x 25: the fixed rows of the table screen with and without --panels.
fixed_rows() {
  e2e_wait_for "(R) REALTIME TRACKING"
  e2e_enter_realtime $date $time
  e2e_wait_for "TDRS-5"
  e2e_screen_colours | sed -n '1,3p;6,8p;25p'
  e2e_keys Escape
  e2e_wait_for "(R) REALTIME TRACKING" 15
  tmux kill-session -t "$E2E_SESSION" 2>/dev/null
}
E2E_OPTIONS="" e2e_start
classic=$(fixed_rows)
E2E_OPTIONS="--panels" e2e_start
panels=$(fixed_rows)
[ "$classic" = "$panels" ] || {
  echo "the table screen differs with --panels at 80 x 25:"
  diff <(echo "$classic" | cat -v) <(echo "$panels" | cat -v)
  exit 1
}
exit 0
