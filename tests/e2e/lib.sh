# Shared helpers for the end-to-end scripts: a temporary working directory with copies
# of the bundled data files and a tmux session of 80 x 25 running the program.
set -u
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed: skipped"; exit 77; }

E2E_DIR=$(mktemp -d)
E2E_SESSION="orbitdesk-e2e-$$"
export TERM=xterm-256color
# Columns are counted in characters, whatever locale the caller has.
export LC_ALL=C.UTF-8
# Every script talks to a tmux server of its own, so scripts running side by side (and
# anyone's own tmux sessions) never meet; a script with a second copy of the program keeps
# that server while it points the helpers at the copy's session (e2e_on).
E2E_SERVER=$E2E_SESSION
tmux() { command tmux -L "$E2E_SERVER" "$@"; }
trap 'tmux kill-server 2>/dev/null; rm -rf "$E2E_DIR"' EXIT
# A session of its own keeps that server up while a script ends one program's session and
# starts the next (an empty server exits, and a client can meet it half gone).
tmux -f /dev/null new-session -d -s keepalive "sleep 86400"

# e2e_seed: copy the bundled data files into the working directory.
e2e_seed() {
  cp "$ORBITDESK_DATA"/SATKEP.DAT "$ORBITDESK_DATA"/SATGRD.DAT "$ORBITDESK_DATA"/SATMAP.DAT "$E2E_DIR"/
}

# e2e_start [ENV=VALUE ...]: start the program in the working directory at 80 x 25 (or
# E2E_COLUMNS x E2E_ROWS), with the options in E2E_OPTIONS (none unless the script sets it).
e2e_start() {
  tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x "${E2E_COLUMNS:-80}" -y "${E2E_ROWS:-25}" \
    -c "$E2E_DIR" \
    "env $* LANG=C.UTF-8 '$ORBITDESK' ${E2E_OPTIONS:-}; echo '[exited]'; sleep 30"
}

# e2e_start_copy SESSION [DIRECTORY]: another copy of the program at 80 x 25 in a session
# of its own on the script's server, in DIRECTORY (default the working directory).
e2e_start_copy() {
  tmux kill-session -t "$1" 2>/dev/null
  tmux -f /dev/null new-session -d -s "$1" -x 80 -y 25 -c "${2:-$E2E_DIR}" \
    "env LANG=C.UTF-8 '$ORBITDESK'; echo '[exited]'; sleep 30"
}

# e2e_on SESSION COMMAND...: a helper of this file run on that copy's terminal.
e2e_on() {
  local session=$1
  shift
  E2E_SESSION=$session "$@"
}

# e2e_screen: the screen as plain text; e2e_screen_colours: with escape sequences.
e2e_screen() { tmux capture-pane -p -t "$E2E_SESSION"; }
e2e_screen_colours() { tmux capture-pane -p -e -t "$E2E_SESSION"; }

# e2e_keys KEYS...: tmux send-keys (names such as Enter, Escape, F9 work).
e2e_keys() { tmux send-keys -t "$E2E_SESSION" "$@"; }

# e2e_wait_for TEXT [SECONDS]: wait until TEXT is on the screen; fail with the screen shown.
e2e_wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    e2e_screen | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  echo "timed out waiting for: $text"; e2e_screen; exit 1
}

# e2e_row N: row N (1-based) of the screen.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# e2e_wait_for_row N COLUMN TEXT [SECONDS]: wait until TEXT stands on row N from COLUMN on
# (1-based), or until the row is exactly TEXT when COLUMN is 0; fail with the screen shown.
e2e_wait_for_row() {
  local n=$1 col=$2 text=$3 limit=${4:-10} row i
  for ((i = 0; i < limit * 10; i++)); do
    row=$(e2e_row "$n")
    if [ "$col" -eq 0 ]; then
      [ "$row" = "$text" ] && return 0
    else
      [ "${row:$((col - 1)):${#text}}" = "$text" ] && return 0
    fi
    sleep 0.1
  done
  echo "timed out waiting for row $n column $col: '$text', got '$row'"; e2e_screen; exit 1
}

# e2e_answers PROMPT ANSWER [PROMPT ANSWER ...]: for each question, wait for its prompt,
# then type the answer (none for an empty one) and Enter.
e2e_answers() {
  while [ $# -ge 2 ]; do
    e2e_wait_for "$1"
    [ -n "$2" ] && e2e_keys -l -- "$2"
    e2e_keys Enter
    shift 2
  done
}

# e2e_expect_row N COLUMN TEXT: TEXT stands on row N from COLUMN on (1-based).
e2e_expect_row() {
  local row col=$2 text=$3
  row=$(e2e_row "$1")
  if [ "${row:$((col - 1)):${#text}}" != "$text" ]; then
    echo "row $1 column $col: expected '$text', got '${row:$((col - 1)):${#text}}'"; e2e_screen; exit 1
  fi
}

# e2e_enter_realtime DATE [TIME]: at the menu, R and the two clock answers (without TIME
# the clock's own time is kept).
e2e_enter_realtime() {
  e2e_keys r
  e2e_wait_for "ENTER NEW UTC-DATE"
  e2e_keys "$1" Enter
  e2e_wait_for "ENTER NEW UTC-TIME"
  if [ -n "${2:-}" ]; then e2e_keys "$2" Enter; else e2e_keys Enter; fi
}

# e2e_program_pid: the process id of the program running in the session's shell.
e2e_program_pid() {
  local shell_pid
  shell_pid=$(tmux display -p -t "$E2E_SESSION" '#{pane_pid}')
  ps -o pid= --ppid "$shell_pid" | awk 'NR == 1 { print $1 }'
}
