#!/usr/bin/env bash
# The map view in the real program: the world map drawn in braille cells with the station
# caption under it, F10 and a satellite name restricting the bottom line to that satellite,
# F9 back to the table, Escape to the main menu.
source "$E2E_LIB"
e2e_seed
e2e_start

e2e_wait_for "(R) REALTIME TRACKING"
e2e_enter_realtime 31-12-99 12:00:00
e2e_wait_for "TDRS-5"

e2e_keys F9
e2e_wait_for "Calculated for"
e2e_expect_row 20 2 "Calculated for"
e2e_expect_row 20 19 "N0CALL BOULDER, COLORADO"
e2e_expect_row 1 68 "<F9>=TABLE"

# The coastlines: most rows of the map area hold braille cells.
braille_rows=$(e2e_screen | sed -n '2,17p' | grep -cP '[\x{2801}-\x{28FF}]')
if [ "$braille_rows" -lt 12 ]; then
  echo "only $braille_rows map rows show braille cells"; e2e_screen; exit 1
fi

# F10 and a name: only that satellite writes the bottom line, marked SELECTED.
e2e_keys F10
e2e_wait_for "WHICH SATELLITE"
e2e_keys "ISS" Enter
e2e_wait_for "SELECTED" 15
# Until ISS writes its line again (the clock on row 20 moves on), a whole pass over the
# other satellites leaves the bottom line alone.
clock_now() { local row; row=$(e2e_row 20); echo "${row:64:8}"; }
clock=$(clock_now)
for ((i = 0; i < 150; i++)); do
  line=$(e2e_row 25)
  if [ "$(echo "${line:0:14}" | tr -d ' ')" != "ISS" ]; then
    echo "bottom line shows another satellite: '$line'"; e2e_screen; exit 1
  fi
  [ "$(clock_now)" != "$clock" ] && break
  sleep 0.1
done
[ "$(clock_now)" != "$clock" ] || { echo "ISS did not write its line again"; e2e_screen; exit 1; }
e2e_expect_row 25 69 "SELECTED"

# F9: the table again, with every satellite.
e2e_keys F9
e2e_wait_for "REALTIME SATELLITE TRACKING"
e2e_wait_for "TDRS-5"

e2e_keys Escape
e2e_wait_for "(R) REALTIME TRACKING" 15
exit 0
