#!/usr/bin/env bash
# Printing to a print queue from the real program, through a print server of the test's
# own: ORBITDESK_PRINTER names the queue and a prediction to the printer arrives there as
# one job holding the report with its form feeds; a long report ended by SIGTERM or by
# Break (Ctrl-C) while it runs sends nothing; --printer wins over the variable, and a queue
# that does not exist is refused at start with the queues the server has; a queue found not
# ready is named with the server's reason on standard error after the end.
source "$E2E_LIB"
PATH=$PATH:/usr/sbin:/sbin
[ "$(id -u)" -eq 0 ] || { echo "skipped: the test print server runs its backend as root"; exit 77; }
command -v cupsd >/dev/null && command -v lpadmin >/dev/null ||
  { echo "skipped: cupsd or lpadmin is not installed (cups-daemon, cups-client)"; exit 77; }

fail() { echo "$*"; e2e_screen; exit 1; }

server_dir=$E2E_DIR/cups
bash "$(dirname "$E2E_LIB")/../platforms/printers/print_server.sh" "$server_dir" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; tmux kill-server 2>/dev/null; rm -rf "$E2E_DIR"' EXIT
export CUPS_SERVER=$server_dir/cups.sock
for ((i = 0; i < 100; i++)); do
  lpstat -r 2>/dev/null | grep -q "is running" && break
  sleep 0.1
done
lpstat -r 2>/dev/null | grep -q "is running" || { cat "$server_dir"/log/*; echo "cupsd did not start"; exit 1; }
mkdir -p "$E2E_DIR/jobs"
lpadmin -p desk -E -v "capture:$E2E_DIR/jobs/desk" || fail "lpadmin"

# The spooled reports go here, to be seen.
export TMPDIR=$E2E_DIR/tmp
mkdir -p "$TMPDIR"

# start ARGS...: the program with CUPS_SERVER, ORBITDESK_PRINTER=desk and the arguments.
start() {
  tmux kill-session -t "$E2E_SESSION" 2>/dev/null
  tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y 25 -c "$E2E_DIR" \
    "env LANG=C.UTF-8 CUPS_SERVER='$CUPS_SERVER' ORBITDESK_PRINTER=desk TMPDIR='$TMPDIR' '$ORBITDESK' $* 2>'$E2E_DIR/err.txt'; echo \"[exited \$?]\"; sleep 30"
  e2e_wait_for "SELECT    (P,R,E,G,D)-->"
}

# to_the_printer HOURS [MIN_ELEVATION]: from the menu through the questions to the output
# question, then P: 1 December 1999, 12:00 UTC, for HOURS at 1-minute steps.
to_the_printer() {
  e2e_keys P
  e2e_answers "Start  Year (19YY) =" 1999 "  Month  (1-12) =" 12 "   Day =" 1 \
    "Start  UTC Time (HH) =" 12 "    Min. =" 0 "Timespan in Hours    =" "$1" "  + Min. =" 0 \
    "Timestep    in Min.  =" 1 "MINIMUM ELEVATION ? (Default  0) dgr. =" "${2:-}"
  e2e_wait_for "OUTPUT to Printer (P), to the SCREEN (S) or to FILE (F) ?-->"
  e2e_keys P
}

# for_iss: the satellite and frequency questions.
for_iss() {
  e2e_answers "SATELLITE No." 2 "Enter changed Frequ. or 0 for Default" ""
}

e2e_seed
start
to_the_printer 2
for_iss
e2e_wait_for "Do YOU have another REQUEST ?  (Y/N)" 30
e2e_expect_row 18 60 "END OF CALCULATION!"
e2e_keys n
e2e_wait_for "SELECT    (P,R,E,G,D)-->"
e2e_keys D
for ((i = 0; i < 300; i++)); do
  [ -n "$(ls "$E2E_DIR/jobs")" ] && break
  sleep 0.1
done
jobs=$(ls "$E2E_DIR/jobs")
[ "$jobs" = desk-1 ] || fail "the queue printed: '$jobs'"
job=$E2E_DIR/jobs/desk-1
head -c 40 "$job" | grep -q "ORBIT DATA for   ISS" || fail "the job does not begin with the report's header"
grep -q "DAY No. 335 - - -   1 . DECEMBER 1999 - - -" "$job" || fail "no day line in the job"
[ "$(tail -c 4 "$job" | od -An -c | tr -d ' \n')" = '\f\a\r\n' ] ||
  fail "the job does not end in a form feed, a bell and a line end"

# 16000 hours with every row (60 MB if it ran to its end), ended by SIGTERM or by Break
# while it runs: no job, and no spooled report left behind.
for how in TERM BREAK; do
  start
  to_the_printer 16000 -90
  for_iss
  sleep 1
  e2e_screen | grep -qF "END OF CALCULATION!" && fail "$how: the long run ended before the signal"
  if [ "$how" = BREAK ]; then
    e2e_keys C-c
    e2e_wait_for "[exited 0]" 10
    e2e_screen | grep -qF "*Break*" || fail "Break: no *Break* on the screen"
  else
    pid=$(e2e_program_pid)
    [ -n "$pid" ] || fail "no program process"
    kill -s TERM "$pid"
    e2e_wait_for "[exited 143]" 10
  fi
  e2e_screen | grep -qF "END OF CALCULATION!" && fail "$how: the run went on to its end"
  [ "$(lpstat -W all -o desk | wc -l)" -eq 1 ] || fail "$how: the queue has jobs: $(lpstat -W all -o desk)"
  [ "$(ls "$E2E_DIR/jobs")" = desk-1 ] || fail "$how: the queue printed: $(ls "$E2E_DIR/jobs")"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "$how: left in TMPDIR: $(ls -A "$TMPDIR")"
done

# --printer names another queue, which does not exist; so does the variable.
for named in "--printer nowhere" "ORBITDESK_PRINTER=nowhere"; do
  from=${named%%[ =]*}
  if [ "$from" = --printer ]; then
    (cd "$E2E_DIR" && "$ORBITDESK" $named </dev/null >out.txt 2>err.txt)
  else
    (cd "$E2E_DIR" && env "$named" "$ORBITDESK" </dev/null >out.txt 2>err.txt)
  fi
  status=$?
  [ "$status" -eq 2 ] || fail "$named: status $status, not 2"
  expected="orbitdesk: the print server $CUPS_SERVER has no print queue nowhere; its queues are desk (named by $from)"
  [ "$(cat "$E2E_DIR/err.txt")" = "$expected" ] || fail "$named: '$(cat "$E2E_DIR/err.txt")'"
done

# A stopped queue: the screen says it as it always has; standard error after the end says
# which queue and why.
cupsdisable -r "out of toner" desk
start
to_the_printer 2
e2e_wait_for "PRINTER NOT READY !"
e2e_expect_row 14 20 "CORRECT SITUATION AND REENTER"
e2e_keys C-c
e2e_wait_for "[exited 0]"
expected="orbitdesk: print queue desk was not ready: stopped; the server's reason: out of toner (paused)"
[ "$(cat "$E2E_DIR/err.txt")" = "$expected" ] || fail "after the end: '$(cat "$E2E_DIR/err.txt")'"
exit 0
