# A long prediction to the file ended by SIGTERM, SIGHUP and SIGINT while it runs: the
# report keeps its whole lines and nothing after them, without the closing separator and
# the end byte 26 that only a report run to its end has.
source "$E2E_LIB"
e2e_seed
cd "$E2E_DIR" || exit 1

fail() { echo "$*"; e2e_screen; exit 1; }

report=SATDATA.TXT
for how in TERM HUP INT; do
  rm -f "$report"
  tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y 25 -c "$E2E_DIR" \
    "env LANG=C.UTF-8 '$ORBITDESK'; echo \"[exited \$?]\"; sleep 30"
  e2e_wait_for "SELECT    (P,R,E,G,D)-->"
  # 16000 hours from 1 December 1999 at one-minute steps with every row (60 MB if it ran
  # to its end): long enough to be running when the signal comes, even in a release build.
  e2e_keys P
  e2e_answers "Start  Year (19YY) =" 1999 "  Month  (1-12) =" 12 "   Day =" 1 \
    "Start  UTC Time (HH) =" 12 "    Min. =" 0 "Timespan in Hours    =" 16000 "  + Min. =" 0 \
    "Timestep    in Min.  =" 1 "MINIMUM ELEVATION ? (Default  0) dgr. =" -90
  e2e_wait_for "OUTPUT to Printer (P), to the SCREEN (S) or to FILE (F) ?-->"
  e2e_keys F
  e2e_answers "SATELLITE No." 2 "Enter changed Frequ. or 0 for Default" "" \
    "==> Insert DRIVE-Letter (A.....F):" C
  for i in $(seq 100); do
    [ "$(stat -c %s "$report" 2>/dev/null || echo 0)" -gt 100000 ] && break
    sleep 0.05
  done
  e2e_screen | grep -qF "END OF CALCULATION!" && fail "$how: the run ended before the signal"
  pid=$(e2e_program_pid)
  [ -n "$pid" ] || fail "$how: no program process"
  kill -s "$how" "$pid"
  e2e_wait_for "[exited" 10
  e2e_screen | grep -qF "END OF CALCULATION!" && fail "$how: the run went on to its end"
  size=$(stat -c %s "$report")
  [ "$size" -gt 100000 ] || fail "$how: only $size bytes of the report were kept"
  [ "$(tail -c 2 "$report" | od -An -c | tr -d ' \n')" = '\r\n' ] \
    || fail "$how: the report does not end in a whole line: $(tail -c 16 "$report" | od -An -c)"
  tr -d -c '\032' < "$report" | wc -c | grep -qx 0 || fail "$how: the cut report holds byte 26"
  grep -q "ORBIT DATA for   ISS" "$report" || fail "$how: the header is gone"
  tmux kill-session -t "$E2E_SESSION" 2>/dev/null
done
echo "a report ended by SIGTERM, SIGHUP or SIGINT keeps whole lines and has no end byte"
