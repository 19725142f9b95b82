# A long prediction to the file ended while it runs by SIGTERM, SIGHUP and SIGINT, and by
# Break (Ctrl-C typed in the terminal): the report was being written to a new file beside
# SATDATA.TXT, which is removed; the old SATDATA.TXT is kept byte for byte. Break shows
# "*Break*" and ends the program as it does at a question.
source "$E2E_LIB"
e2e_seed
cd "$E2E_DIR" || exit 1

fail() { echo "$*"; e2e_screen; exit 1; }

report=SATDATA.TXT
printf '\r\nORBIT DATA for   AO-10\r\n\n\n\n\n\r\n\032' >old.txt
# The size of the report's new file, 0 while there is none.
new_size() {
  local f
  for f in "$report".*.new; do
    [ -f "$f" ] && { stat -c %s "$f"; return; }
  done
  echo 0
}

for how in TERM HUP INT BREAK; do
  cp old.txt "$report"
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
    [ "$(new_size)" -gt 100000 ] && break
    sleep 0.05
  done
  [ "$(new_size)" -gt 100000 ] || fail "$how: no new report file is being written"
  cmp -s old.txt "$report" || fail "$how: SATDATA.TXT changed while the new report was written"
  e2e_screen | grep -qF "END OF CALCULATION!" && fail "$how: the run ended before the signal"
  if [ "$how" = BREAK ]; then
    e2e_keys C-c
    e2e_wait_for "[exited 0]" 10
    e2e_screen | grep -qF "*Break*" || fail "Break: no *Break* on the screen"
  else
    pid=$(e2e_program_pid)
    [ -n "$pid" ] || fail "$how: no program process"
    kill -s "$how" "$pid"
    e2e_wait_for "[exited" 10
  fi
  e2e_screen | grep -qF "END OF CALCULATION!" && fail "$how: the run went on to its end"
  cmp -s old.txt "$report" || fail "$how: the old SATDATA.TXT was not kept"
  left=$(ls | grep -v -x -e SATKEP.DAT -e SATGRD.DAT -e SATMAP.DAT -e "$report" -e old.txt)
  [ -z "$left" ] || fail "$how: files left beside the report: $left"
  tmux kill-session -t "$E2E_SESSION" 2>/dev/null
done
echo "a report ended by SIGTERM, SIGHUP, SIGINT or Break keeps the old SATDATA.TXT and leaves no new file"
