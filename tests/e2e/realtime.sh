#!/usr/bin/env bash
# The realtime mode in the real program: R, the clock set to a day in 1999 (the year of the
# bundled element sets), the table of every bundled satellite with plausible numbers, the
# map screen after F9, and Escape back to the main menu.
source "$E2E_LIB"
e2e_seed
e2e_start

e2e_wait_for "(R) REALTIME TRACKING"
e2e_enter_realtime 31-12-99 12:00:00
e2e_wait_for "REALTIME SATELLITE TRACKING"
e2e_wait_for "TDRS-5"

e2e_expect_row 3 29 "COORDINATES ON 31.12.1999"
e2e_expect_row 4 34 "AT 12:00:0"
e2e_expect_row 6 3 "NAME  or    AZ    EL   Range   Height   LAT.   Long.    ORBIT"
e2e_expect_row 25 4 "F9  GRAPHIC <-> TABLE    F10 SINGLE SATELLITE in GRAPH  ESC for EXIT"
# Black all over: nothing of the credit screen's blue background is left.
if e2e_screen_colours | grep -q $'\e\\[44m'; then
  echo "blue background on the table screen"; e2e_screen_colours | cat -v; exit 1
fi

# One row per bundled satellite, in file order, each with numbers in their ranges.
row=9
for name in AO-10 ISS NOAA-15 AO-16 HST TDRS-5; do
  line=$(e2e_row $row)
  if [ "$(echo "${line:0:14}" | tr -d ' ')" != "$name" ]; then
    echo "row $row: expected $name, got '${line:0:14}'"; e2e_screen; exit 1
  fi
  echo "${line:14:50}" | awk -v name="$name" '
    NF != 7 { print name ": expected 7 numbers: " $0; exit 1 }
    $1 < 0 || $1 > 360 || $2 < -90 || $2 > 90 || $3 <= 0 || $4 < 150 || $4 > 40000 ||
    $5 < -90 || $5 > 90 || $6 < 0 || $6 > 360 || $7 < 1 { print name ": implausible: " $0; exit 1 }
    name == "TDRS-5" && ($4 < 35000 || $4 > 36500) { print name ": not geostationary: " $0; exit 1 }
    name == "ISS" && ($4 < 250 || $4 > 450) { print name ": not in a low orbit: " $0; exit 1 }
  ' || { e2e_screen; exit 1; }
  row=$((row + 1))
done

# The clock runs on: the time on row 4 changes.
first=$(e2e_row 4)
for ((i = 0; i < 30; i++)); do
  [ "$(e2e_row 4)" != "$first" ] && break
  sleep 0.1
done
[ "$(e2e_row 4)" != "$first" ] || { echo "the time did not move"; e2e_screen; exit 1; }

# F9: the map screen with its texts.
e2e_keys F9
e2e_wait_for "<F9>=TABLE"
e2e_expect_row 1 1 "<ESC>=END"
e2e_wait_for "Calculated for"
e2e_expect_row 20 48 "on 31.12.1999 at"
e2e_row 20 | grep -q "h-UTC" || { echo "row 20 has no h-UTC"; e2e_screen; exit 1; }
e2e_expect_row 22 3 "NAME  or    AZ    EL   Range   Height   LAT.   Long.    ORBIT"

# Escape: back at the main menu.
e2e_keys Escape
e2e_wait_for "(R) REALTIME TRACKING" 15
exit 0
