#!/usr/bin/env bash
# SIGTERM, SIGHUP and Ctrl-C (the Break key) in every activity: the menu, the prediction
# dialog, the realtime table and map, the element editor, the station editor. Each time
# the program ends, the terminal is back as it was (modes, normal screen, cursor shown)
# and the data files are byte for byte what they were.
source "$E2E_LIB"
e2e_seed
cd "$E2E_DIR" || exit 1
sums_before=$(md5sum SATKEP.DAT SATGRD.DAT SATMAP.DAT)

# start_program: like e2e_start, with the terminal modes written down before and after.
start_program() {
  rm -f stty.before stty.after
  tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y 25 -c "$E2E_DIR" \
    "stty -a > stty.before; env LANG=C.UTF-8 '$ORBITDESK'; echo \"[exited \$?]\"; stty -a > stty.after; sleep 30"
}

program_pid() {
  local shell_pid
  shell_pid=$(tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
  ps -o pid= --ppid "$shell_pid" | awk 'NR == 1 { print $1 }'
}

# go_to ACTIVITY: from the menu into the activity, waiting for its screen.
go_to() {
  e2e_wait_for "(P) PREDICTION FOR ONE SATELLITE"
  case $1 in
    menu) ;;
    prediction)
      e2e_keys p
      e2e_wait_for "Start  Year (19YY)"
      e2e_keys 1999 Enter ;;
    table)
      e2e_enter_realtime 31-12-99
      e2e_wait_for "TDRS-5" ;;
    map)
      go_to_inner table
      e2e_keys F9
      e2e_wait_for "<F9>=TABLE" ;;
    elements)
      e2e_keys e
      e2e_wait_for "LIST ALL (L)" ;;
    station)
      e2e_keys g
      e2e_wait_for "GROUNDSTATION DATA"
      e2e_keys y
      e2e_wait_for "CALLSIGN (max. 10 Characters)"
      e2e_keys "DL9" ;;
  esac
}
go_to_inner() { go_to "$1"; }

for activity in menu prediction table map elements station; do
  for how in TERM HUP break; do
    start_program
    go_to "$activity"
    if [ "$how" = break ]; then
      e2e_keys C-c
    else
      pid=$(program_pid)
      [ -n "$pid" ] || { echo "$activity: no program process"; e2e_screen; exit 1; }
      kill -s "$how" "$pid"
    fi
    e2e_wait_for "[exited" 10
    for i in $(seq 50); do [ -s stty.after ] && break; sleep 0.1; done
    if ! cmp -s stty.before stty.after; then
      echo "$activity, $how: terminal modes not restored"; diff stty.before stty.after; exit 1
    fi
    state=$(tmux display -p -t "$E2E_SESSION" '#{alternate_on} #{cursor_flag}')
    if [ "$state" != "0 1" ]; then
      echo "$activity, $how: alternate screen and cursor flag are '$state', expected '0 1'"
      e2e_screen; exit 1
    fi
    status=$(e2e_screen | grep -o '\[exited [0-9]*\]')
    case $how in
      TERM) [ "$status" = "[exited 143]" ] ;;
      HUP) [ "$status" = "[exited 129]" ] ;;
      break) [ "$status" = "[exited 0]" ] ;;
    esac || { echo "$activity, $how: $status"; e2e_screen; exit 1; }
    if [ "$(md5sum SATKEP.DAT SATGRD.DAT SATMAP.DAT)" != "$sums_before" ]; then
      echo "$activity, $how: a data file changed"; md5sum SATKEP.DAT SATGRD.DAT SATMAP.DAT
      exit 1
    fi
    tmux kill-session -t "$E2E_SESSION" 2>/dev/null
  done
done
echo "every signal in every activity: terminal restored, data files intact"
