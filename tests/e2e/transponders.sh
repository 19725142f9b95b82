#!/usr/bin/env bash
# A transponder plan in the real program: rigctld of the dummy radio on a free port, taking
# VFO names; orbitdesk follows AO-10 by its linear plan on the radio's two VFOs, the
# calibration keys are typed in the terminal, and on leaving the offsets stand in the plan's
# line of transponders.txt with the comments kept.
source "$E2E_LIB"
command -v rigctld >/dev/null 2>&1 || { echo "rigctld is not installed: skipped"; exit 77; }
e2e_seed

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rigctld -m 1 -t "$port" -vvvvv >"$E2E_DIR/rigctld.log" 2>&1 &
radio_pid=$!
trap 'kill $radio_pid 2>/dev/null; tmux kill-server 2>/dev/null; sleep 0.3; rm -rf "$E2E_DIR"' EXIT
for ((i = 0; i < 100; i++)); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done

cat >"$E2E_DIR/transponders.txt" <<'PLANS'
# my station's plans
AO-10  linear  145.825-145.975  435.030-435.180  USB  inverting   # mode U/V
PLANS

radio="2:127.0.0.1:$port"
tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y 25 -c "$E2E_DIR" \
  "env LANG=C.UTF-8 '$ORBITDESK' --rig $radio --rig-vfos Main,Sub --follow AO-10 2>err.txt; echo \"[exited \$?]\"; sleep 30"

e2e_wait_for "(R) REALTIME TRACKING"
e2e_enter_realtime 01-12-99 12:00:00
e2e_wait_for "AO-10"

# The follow has started: split, the downlink's mode on Main, the other sideband on Sub.
for ((i = 0; i < 100; i++)); do
  grep -aq "rig_set_freq called vfo=Sub" "$E2E_DIR/rigctld.log" && break
  sleep 0.1
done
grep -aq "rig_set_freq called vfo=Sub" "$E2E_DIR/rigctld.log" || { echo "no uplink sent"; exit 1; }
grep -aq "rig_set_mode called, vfo=Main, mode=USB" "$E2E_DIR/rigctld.log" || { echo "no USB on Main"; exit 1; }
grep -aq "rig_set_mode called, vfo=Sub, mode=LSB" "$E2E_DIR/rigctld.log" || { echo "no LSB on Sub"; exit 1; }
grep -aq "dummy_set_split_vfo: split=1" "$E2E_DIR/rigctld.log" || { echo "no split"; exit 1; }

# The downlink two steps up, the uplink one down; then leave and end.
e2e_keys -l ']]{'
e2e_keys Escape
e2e_wait_for "(D) RETURN TO DOS"
e2e_keys d
e2e_wait_for "[exited 0]"
expected="# my station's plans
AO-10  linear  145.825-145.975  435.030-435.180  USB  inverting down-offset=20 up-offset=-10   # mode U/V"
[ "$(cat "$E2E_DIR/transponders.txt")" = "$expected" ] ||
  { echo "transponders.txt is:"; cat "$E2E_DIR/transponders.txt"; exit 1; }
[ ! -s "$E2E_DIR/err.txt" ] || { echo "stderr:"; cat "$E2E_DIR/err.txt"; exit 1; }
exit 0
