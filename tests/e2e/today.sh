#!/usr/bin/env bash
# Today's sky in the real program: an element file built with orbitdesk-elements from a
# two-line set of 2026 and a selection file; without --extended-years the year 2026 is
# refused as before; with it, R and a date and time of 2026 typed at the clock questions
# (the program's own clock, not the machine's) show the satellite with the values the
# orbit model gives at that instant.
source "$E2E_LIB"
e2e_seed

cat >"$E2E_DIR/amateur.tle" <<'TLE'
ISS (ZARYA)
1 25544U 98067A   26358.12345678  .00016717  00000-0  10270-3 0  9995
2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472480009
AO-91 (RADFXSAT)
1 43017U 17073E   26357.50000000  .00000100  00000-0  10000-4 0  9997
2 43017  97.6000  10.5000 0220000  80.2500 280.5000 14.78690000 10005
TLE
echo "25544 ISS 145.800" >"$E2E_DIR/selection.txt"
# The age is counted to a clock set at the epoch (its second, before the rounding), so the
# line does not depend on the day.
out=$(ORBITDESK_NOW=2026-12-24T02:57:46Z "$ORBITDESK_ELEMENTS" import "$E2E_DIR/amateur.tle" \
  --select "$E2E_DIR/selection.txt" \
  --out "$E2E_DIR/SATKEP.DAT") || { echo "import failed: $out"; exit 1; }
expected="slot  1  ISS         epoch 2026-12-24 02:57:47 UTC  age   0.00 days"
[ "$(echo "$out" | head -1)" = "$expected" ] || { echo "import said: $out"; exit 1; }

# Without the option the computer's own date (R, Enter, Enter) is refused, as the classic
# program does; so is a date of 2026 typed. After the end one line on standard error shows
# the way forward.
E2E_OPTIONS="2>'$E2E_DIR/err.txt'" e2e_start
e2e_wait_for "(R) REALTIME TRACKING"
e2e_keys r
e2e_wait_for "ENTER NEW UTC-DATE"
e2e_keys Enter
e2e_wait_for "ENTER NEW UTC-TIME"
e2e_keys Enter
e2e_wait_for "Requested and/or preceeding YEAR NOT in the SIDERAL TIMETABLES."
e2e_wait_for "(R) REALTIME TRACKING" 15
e2e_enter_realtime 24-12-26 18:30:00
e2e_wait_for "Requested and/or preceeding YEAR NOT in the SIDERAL TIMETABLES."
e2e_wait_for "(R) REALTIME TRACKING" 15
e2e_keys d
e2e_wait_for "[exited]"
tmux kill-session -t "$E2E_SESSION"
note="orbitdesk: the built-in sidereal table covers 1987 to 1999; orbitdesk --extended-years tracks today's satellites"
[ "$(cat "$E2E_DIR/err.txt")" = "$note" ] ||
  { echo "standard error: '$(cat "$E2E_DIR/err.txt")', not '$note'"; exit 1; }

E2E_OPTIONS="--extended-years --model=classic" e2e_start
e2e_wait_for "(R) REALTIME TRACKING"
e2e_enter_realtime 24-12-26 18:30:00
e2e_wait_for "COORDINATES ON 24.12.2026"
e2e_wait_for "ISS"

# The row of ISS at the time the heading shows, or a second or two either side of it (the
# heading and the row are two readings of a running clock).
screen=$(e2e_screen)
row=$(echo "$screen" | sed -n 9p)
[ "$(echo "${row:0:14}" | tr -d ' ')" = "ISS" ] || { echo "row 9: $row"; echo "$screen"; exit 1; }
shown=$(echo "$screen" | sed -n 4p | grep -o '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]')
IFS=: read -r h m s <<<"$shown"
at=$((10#$h * 3600 + 10#$m * 60 + 10#$s))
found=""
for delta in 0 -1 1 -2 2; do
  t=$((at + delta))
  time=$(printf '%02d:%02d:%02d' $((t / 3600)) $((t / 60 % 60)) $((t % 60)))
  model=$("$E2E_MODEL_ROW" "$E2E_DIR/SATKEP.DAT" "$E2E_DIR/SATGRD.DAT" 12-24-2026 "$time")
  [ "${row:14:50}" = "$model" ] && found=$time && break
done
[ -n "$found" ] || {
  echo "row 9 '${row:14:50}' is not the model's near $shown ($model)"; echo "$screen"; exit 1; }
echo "ISS at $found: $model"

e2e_keys Escape
e2e_wait_for "(R) REALTIME TRACKING" 15
exit 0
