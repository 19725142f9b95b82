# The two editors in the real program: a satellite added with the element editor shows in
# the prediction's satellite list, and a changed ground station heads the realtime table.
source "$E2E_LIB"

fail() { echo "$*"; e2e_screen; exit 1; }

e2e_seed
e2e_start
e2e_wait_for "SELECT    (P,R,E,G,D)-->"

# Element editor: the bundled list, then an added satellite in the first free slot.
e2e_keys E
e2e_wait_for "ELEMENTS of the following SATELLITES are AVAILABLE:"
e2e_expect_row 3 16 "ELEMENTS of the following SATELLITES are AVAILABLE:"
e2e_expect_row 5 35 "AO-10"
e2e_expect_row 10 35 "TDRS-5"
e2e_wait_for "LIST ALL (L)  or  (E) EXIT the PROGRAM  ?"
e2e_keys A
e2e_wait_for "DO YOU WANT DO INSERT this SATELLITE in a SPECIFIC POSITION ? (Y/N)"
e2e_keys N
e2e_wait_for "New SATELLITE. Enter following DATA:"
e2e_answers "SATELLITE DESIGNATION  =" OSCAR-7 "EPOCH YEAR (YY)        =" 99 \
  "EPOCH DAY (DD.DDDD-)   =" 335.5 "INCLINATION (DEG.)     =" 101.7 \
  "R.A.A.N. (DEG.)        =" 300.25 "ECCENTRICITY           =" .0012 \
  "ARG. OF PERIGEE (DEG.) =" 200.5 "MEAN ANOMALY (DEG.)    =" 160.25 \
  "MEAN MOTION (ORB/DAY)  =" 12.536 "EPOCH ORBIT NO.        =" 10000 \
  "BEACON FREQUENCY (Mhz) =" 145.975
e2e_wait_for "ALL CORRECT ? (Y/N)"
e2e_keys Y
e2e_wait_for "ELEMENTS changed."
e2e_expect_row 1 1 "ELEMENTS changed."
e2e_expect_row 11 35 "OSCAR-7"
[ "$(stat -c %s "$E2E_DIR/SATKEP.DAT")" -ge 392 ] || fail "SATKEP.DAT holds no seventh record"
[ "$(dd if="$E2E_DIR/SATKEP.DAT" bs=1 skip=336 count=10 2>/dev/null)" = "OSCAR-7   " ] \
  || fail "record 7 does not hold OSCAR-7"

# Exit: the start-up checks, then the menu.
e2e_keys E
e2e_wait_for "SELECT    (P,R,E,G,D)-->"

# The prediction offers the new satellite as number 7.
e2e_keys P
e2e_answers "Start  Year (19YY) =" 1999 "  Month  (1-12) =" 12 "   Day =" 1 \
  "Start  UTC Time (HH) =" 12 "    Min. =" 0 "Timespan in Hours    =" 2 "  + Min. =" 0 \
  "Timestep    in Min.  =" 1 "MINIMUM ELEVATION ? (Default  0) dgr. =" ""
e2e_wait_for "OUTPUT to Printer (P), to the SCREEN (S) or to FILE (F) ?-->"
e2e_keys S
e2e_wait_for "SATELLITE No."
e2e_screen | grep -q "ENTER  No. :  7  for OSCAR-7" || fail "OSCAR-7 is not in the satellite list"
e2e_answers "SATELLITE No." 7 "Enter changed Frequ. or 0 for Default" ""
e2e_wait_for "Do YOU have another REQUEST ?  (Y/N)" 30
e2e_keys n
e2e_wait_for "SELECT    (P,R,E,G,D)-->"

# Station editor: new values in one pass, shown through their formats and recorded.
e2e_keys G
e2e_wait_for "  CHANGE ? (Y/N)"
e2e_expect_row 3 29 "  GROUNDSTATION DATA"
e2e_keys Y
e2e_answers "CALLSIGN (max. 10 Characters)   :" G3XYZ "LOCATION (max. 20 Characters)   :" LONDON \
  "HEIGHT above sealevel in mtrs.  :" 45.4 "LONGITUDE west with decimals     :" -0.5 \
  "LATITUDE +/- (max.) 90 degrs    :" 51.5
e2e_wait_for "Do YOU want to CHANGE AGAIN ? (Y/N)"
e2e_expect_row 5 22 "CALLSIGN                   : G3XYZ"
e2e_expect_row 6 22 "LOCATION                   : LONDON"
e2e_expect_row 7 22 "HEIGHT above sealevel      :     45"
e2e_expect_row 8 22 "WESTERN LONGITUDE (dgrs)   : 359.50"
e2e_expect_row 9 22 "LATITUDE (dgrs)            : +51.50"
e2e_keys N
e2e_wait_for "DATA recorded in FILE SATGRD.DAT"
e2e_wait_for "SELECT    (P,R,E,G,D)-->" 15
[ "$(head -c 30 "$E2E_DIR/SATGRD.DAT")" = "G3XYZ     LONDON              " ] \
  || fail "SATGRD.DAT does not hold the new callsign and location"

# The realtime table is headed by the new station.
e2e_enter_realtime 31-12-99 12:00:00
e2e_wait_for "REALTIME SATELLITE TRACKING"
e2e_expect_row 1 34 "G3XYZ LONDON"
e2e_wait_for "OSCAR-7"
e2e_keys Escape
e2e_wait_for "SELECT    (P,R,E,G,D)-->" 15
exit 0
