#!/usr/bin/env bash
# The whole program's CPU in the realtime table with the panels, as a share of one core:
# orbitdesk (the release build) in a tmux terminal of 160 x 40 with the bundled data, the
# clock set to 31-12-99 12:00, first a settling time in which every pass search is done,
# then SECONDS of steady tracking measured from /proc. Usage:
#   bench/realtime/panels_cpu.sh [BINARY] [SECONDS] [OPTIONS...]
set -eu
binary=${1:-build/release/src/shell/orbitdesk}
seconds=${2:-60}
shift 2 2>/dev/null || shift $#
options=${*:---panels --follow ISS}
binary=$(realpath "$binary")
data=$(realpath "$(dirname "$0")/../../data")
dir=$(mktemp -d)
server="orbitdesk-cpu-$$"
tmux() { command tmux -L "$server" "$@"; }
trap 'tmux kill-server 2>/dev/null; rm -rf "$dir"' EXIT
cp "$data"/SATKEP.DAT "$data"/SATGRD.DAT "$data"/SATMAP.DAT "$dir"/
tmux -f /dev/null new-session -d -s cpu -x 160 -y 40 -c "$dir" \
  "env TERM=xterm-256color LANG=C.UTF-8 '$binary' $options"
wait_for() {
  for ((i = 0; i < 100; i++)); do
    tmux capture-pane -p -t cpu | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "timed out waiting for $1"; tmux capture-pane -p -t cpu; exit 1
}
wait_for "(R) REALTIME TRACKING"
tmux send-keys -t cpu r
wait_for "ENTER NEW UTC-DATE"
tmux send-keys -t cpu 31-12-99 Enter
wait_for "ENTER NEW UTC-TIME"
tmux send-keys -t cpu 12:00:00 Enter
wait_for "REALTIME SATELLITE TRACKING"
sleep 5
pid=$(ps -o pid= --ppid "$(tmux display -p -t cpu '#{pane_pid}')" | awk 'NR == 1 { print $1 }')
[ -n "$pid" ] || pid=$(tmux display -p -t cpu '#{pane_pid}')
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks "$pid")
sleep "$seconds"
after=$(ticks "$pid")
rss=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v rss="$rss" -v o="$options" 'BEGIN {
  printf "orbitdesk %s at 160 x 40: %.2f %% of a core over %d s, peak resident %.1f MiB\n",
         o, 100 * t / hz / s, s, rss / 1024 }'
