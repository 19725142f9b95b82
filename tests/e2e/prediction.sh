# A prediction for a bundled satellite to the file on drive C (the current directory),
# then one to the screen, then one to drive B (a directory of its own): after the end,
# standard error names the report file written with its full path.
source "$E2E_LIB"

fail() { echo "$*"; e2e_screen; exit 1; }

# dialog OUTPUT_KEY: from the main menu through the questions to the satellite list:
# 1 December 1999, 12:00 UTC, for 2 hours at 1-minute steps, minimum elevation 0.
dialog() {
  e2e_keys P
  e2e_answers "Start  Year (19YY) =" 1999 "  Month  (1-12) =" 12 "   Day =" 1 \
    "Start  UTC Time (HH) =" 12 "    Min. =" 0 "Timespan in Hours    =" 2 "  + Min. =" 0 \
    "Timestep    in Min.  =" 1 "MINIMUM ELEVATION ? (Default  0) dgr. =" ""
  e2e_wait_for "OUTPUT to Printer (P), to the SCREEN (S) or to FILE (F) ?-->"
  e2e_keys "$1"
  e2e_wait_for "SATELLITE No."
  e2e_expect_row 4 1 "ENTER  No. :  2  for ISS"
  e2e_answers "SATELLITE No." 2 "Enter changed Frequ. or 0 for Default" ""
}

e2e_seed
mkdir "$E2E_DIR/reports"
E2E_OPTIONS="2>'$E2E_DIR/err.txt'" e2e_start ORBITDESK_DRIVE_B=reports
e2e_wait_for "SELECT    (P,R,E,G,D)-->"

# To the file.
dialog F
e2e_answers "==> Insert DRIVE-Letter (A.....F):" C
e2e_wait_for "Do YOU have another REQUEST ?  (Y/N)" 30
e2e_expect_row 18 60 "END OF CALCULATION!"
e2e_expect_row 20 4 "*** NOW DATA is SAVED AS FILE SATDATA.TXT ON DRIVE C: ***"
report="$E2E_DIR/SATDATA.TXT"
[ -f "$report" ] || fail "no SATDATA.TXT in the current directory"
head -c 40 "$report" | grep -q "ORBIT DATA for   ISS" || fail "the report does not begin with its header"
grep -q "START PERIOD 99  + 335.5  = 99/12/01 at 1200:00 H" "$report" || fail "no START PERIOD line"
grep -q "DAY No. 335 - - -   1 . DECEMBER 1999 - - -" "$report" || fail "no day line"
[ "$(tail -c 7 "$report" | od -An -c | tr -d ' \n')" = '\n\n\n\n\r\n032' ] \
  || fail "the report does not end in the separator, a line end and byte 26"
e2e_keys n
e2e_wait_for "SELECT    (P,R,E,G,D)-->"

# To the screen: the report scrolls by and the question follows.
rm -f "$report"
dialog S
e2e_wait_for "Do YOU have another REQUEST ?  (Y/N)" 30
e2e_screen | grep -q "HHMM:SS   dgr:  dgr:   Hz" || e2e_screen | grep -qE "^[0-2][0-9][0-5][0-9]:00 " \
  || fail "no report rows on the screen"
[ -f "$report" ] && fail "a report to the screen wrote SATDATA.TXT"
e2e_keys n
e2e_wait_for "SELECT    (P,R,E,G,D)-->"

# To drive B; the report of drive C is gone by now, so only B's is named.
dialog F
e2e_answers "==> Insert DRIVE-Letter (A.....F):" B
e2e_wait_for "Do YOU have another REQUEST ?  (Y/N)" 30
e2e_expect_row 20 4 "*** NOW DATA is SAVED AS FILE SATDATA.TXT ON DRIVE B: ***"
e2e_keys n
e2e_wait_for "SELECT    (P,R,E,G,D)-->"
e2e_keys d
e2e_wait_for "[exited]"
expected="orbitdesk: the report was written to $(cd "$E2E_DIR" && pwd -P)/reports/SATDATA.TXT"
[ "$(cat "$E2E_DIR/err.txt")" = "$expected" ] ||
  fail "standard error: '$(cat "$E2E_DIR/err.txt")', not '$expected'"
exit 0
