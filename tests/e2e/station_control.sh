#!/usr/bin/env bash
# Rotator and radio control in the real program: rotctld and rigctld of the dummy models on
# free ports, orbitdesk following AO-10 (named in lower case) during a pass of 1999, what the daemons were told,
# the rotator daemon stopped while tracking (the table goes on, the log says so), the
# summary line on exit, and the peak resident size with the control active.
source "$E2E_LIB"
for program in rotctld rigctld; do
  command -v $program >/dev/null 2>&1 || { echo "$program is not installed: skipped"; exit 77; }
done
e2e_seed

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
rotator_port=$(free_port)
radio_port=$(free_port)
rotctld -m 1 -t "$rotator_port" -vvvvv >"$E2E_DIR/rotctld.log" 2>&1 &
rotator_pid=$!
rigctld -m 1 -t "$radio_port" -vvvvv >"$E2E_DIR/rigctld.log" 2>&1 &
radio_pid=$!
trap 'kill $rotator_pid $radio_pid 2>/dev/null; tmux kill-server 2>/dev/null; sleep 0.3; rm -rf "$E2E_DIR"' EXIT
for port in "$rotator_port" "$radio_port"; do
  for ((i = 0; i < 100; i++)); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.05
  done
done

rotator="2:127.0.0.1:$rotator_port"
radio="2:127.0.0.1:$radio_port"
# The peak resident size comes from GNU time (Debian's time package).
measure=""
[ -x /usr/bin/time ] && measure="/usr/bin/time -v -o time.txt"
tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y 25 -c "$E2E_DIR" \
  "env LANG=C.UTF-8 $measure '$ORBITDESK' --rotator $rotator --rig $radio --follow ao-10 --rotator-tolerance 0 2>err.txt; echo '[exited]'; sleep 30"

e2e_wait_for "(R) REALTIME TRACKING"
e2e_enter_realtime 01-12-99 12:00:00
e2e_wait_for "AO-10"

# wait_until SECONDS COMMAND...: until COMMAND succeeds, for at most SECONDS.
wait_until() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
seconds_of() { local t=$1; echo $((10#${t:0:2} * 3600 + 10#${t:3:2} * 60 + 10#${t:6:2})); }
# One look at the screen: the clock's seconds, then AO-10's azimuth, elevation and range.
sample() {
  local screen
  screen=$(e2e_screen)
  echo "$(seconds_of "$(echo "$screen" | sed -n 4p | cut -c37-44)")" \
    "$(echo "$screen" | sed -n 9p | cut -c15- | awk '{ print $1, $2, $3 }')"
}
# more_than COMMAND N: the number COMMAND writes is above N, as of now.
more_than() { [ "$("$1")" -gt "$2" ]; }
positions() { grep -ac "dummy_rot_set_position called" "$E2E_DIR/rotctld.log"; }
frequencies() { grep -ac "rig_set_freq called" "$E2E_DIR/rigctld.log"; }

# AO-10 is up (near its apogee it moves slowly: every move is sent): the rotator and the
# radio are told.
wait_until 10 more_than positions 0 || { echo "rotator not told"; exit 1; }
wait_until 10 more_than frequencies 0 || { echo "radio not told"; exit 1; }
[ ! -e "$E2E_DIR/orbitdesk-control.log" ] || { echo "a log without a loss"; exit 1; }

# What the rotator was told, against the table: the satellite's azimuth and elevation as the
# table shows them at the same second (whole degrees; AO-10 moves less than one a second).
read -r t1 az1 el1 range1 <<<"$(sample)"
position=$(grep -a "dummy_rot_set_position called" "$E2E_DIR/rotctld.log" | tail -1 | awk '{ print $(NF-1), $NF }')
awk -v p="$position" -v az="$az1" -v el="$el1" 'BEGIN {
    split(p, sent, " ")
    if (sent[1] - az > 1.5 || az - sent[1] > 1.5 || sent[2] - el > 1.5 || el - sent[2] > 1.5) {
      print "rotator told " p ", the table shows " az " " el; exit 1
    }
  }' || { e2e_screen; exit 1; }
# The radio was told frequencies about the beacon of 145.810 MHz.
last=$(grep -a "rig_set_freq called" "$E2E_DIR/rigctld.log" | tail -1 | sed 's/.*freq=\([0-9]*\).*/\1/')
[ "$last" -gt 145700000 ] && [ "$last" -lt 145900000 ] || { echo "radio told $last Hz"; exit 1; }

# The rotator daemon freezes (stopped with its port open): the clock on the screen goes on
# second by second, none skipped while a command waits on the daemon.
kill -STOP $rotator_pid
clock() { e2e_row 4 | cut -c37-44; }
previous=$(seconds_of "$(clock)")
seen=0
for ((i = 0; i < 150 && seen < 8; i++)); do
  now=$(seconds_of "$(clock)")
  if [ "$now" != "$previous" ]; then
    [ $((now - previous)) -eq 1 ] ||
      { echo "the clock went from $previous to $now while the rotator was frozen"; exit 1; }
    previous=$now
    seen=$((seen + 1))
  fi
  sleep 0.1
done
[ "$seen" -ge 8 ] || { echo "the clock stopped while the rotator was frozen"; e2e_screen; exit 1; }

# The rotator daemon goes away: tracking goes on, the loss is logged.
kill $rotator_pid
kill -CONT $rotator_pid
wait $rotator_pid 2>/dev/null
before=$(e2e_row 4)
changed() { [ "$(e2e_row 4)" != "$before" ]; }
lost() { grep -q " rotator $rotator lost: " "$E2E_DIR/orbitdesk-control.log" 2>/dev/null; }
wait_until 10 lost || { echo "no loss in the log"; cat "$E2E_DIR/orbitdesk-control.log"; exit 1; }
wait_until 5 changed || { echo "the table stopped"; e2e_screen; exit 1; }

e2e_keys Escape
e2e_wait_for "(D) RETURN TO DOS"
e2e_keys d
e2e_wait_for "[exited]"
summary="orbitdesk: rotator $rotator lost 1 time, back 0, not back at exit (see $(cd "$E2E_DIR" && pwd -P)/orbitdesk-control.log)"
[ "$(cat "$E2E_DIR/err.txt")" = "$summary" ] ||
  { echo "expected '$summary'"; echo "got '$(cat "$E2E_DIR/err.txt")'"; exit 1; }

# A name that no slot holds follows nothing: refused before the screen, with the names.
(cd "$E2E_DIR" && "$ORBITDESK" --rig "$radio" --follow zarya </dev/null >out.txt 2>err.txt)
status=$?
[ "$status" -eq 2 ] || { echo "an unknown --follow name: status $status, not 2"; exit 1; }
expected="orbitdesk: --follow zarya: no satellite of that name in SATKEP.DAT; its satellites are AO-10, ISS, NOAA-15, AO-16, HST, TDRS-5"
[ "$(cat "$E2E_DIR/err.txt")" = "$expected" ] ||
  { echo "expected '$expected'"; echo "got '$(cat "$E2E_DIR/err.txt")'"; exit 1; }

if [ -z "$measure" ]; then
  echo "peak resident size not measured: /usr/bin/time is not installed"
  exit 0
fi
grep "Maximum resident set size" "$E2E_DIR/time.txt"
# The limit holds for the program as built for use; a sanitized build carries its shadows.
if ! ldd "$ORBITDESK" | grep -q libasan; then
  kb=$(awk '/Maximum resident set size/ { print $6 }' "$E2E_DIR/time.txt")
  [ "$kb" -lt 16384 ] || { echo "peak resident size $kb kB is 16 MiB or more"; exit 1; }
fi
exit 0
