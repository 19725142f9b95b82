#!/usr/bin/env bash
# The window-size request, seen from the terminal's side. tmux does not honour it, so the
# program runs here on a pseudo-terminal that this script plays: at 80 x 24 the program
# asks for 80 x 25 (CSI 8;25;80 t); a terminal that follows gets its 80 x 24 back at the
# end, one that does not is asked nothing more, and one of 80 x 25 is asked nothing at all.
set -u
command -v python3 >/dev/null 2>&1 || { echo "python3 is needed to play the terminal"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$ORBITDESK_DATA"/SATKEP.DAT "$ORBITDESK_DATA"/SATGRD.DAT "$ORBITDESK_DATA"/SATMAP.DAT "$dir"/

python3 - "$ORBITDESK" "$dir" <<'EOF'
import fcntl, os, select, struct, sys, termios, time

program, directory = sys.argv[1], sys.argv[2]
REQUEST_25 = b"\x1b[8;25;80t"
REQUEST_24 = b"\x1b[8;24;80t"

def set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

class Terminal:
    def __init__(self, rows):
        self.master, slave = os.openpty()
        set_size(slave, rows, 80)
        self.pid = os.fork()
        if self.pid == 0:
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            os.chdir(directory)
            env = {"PATH": os.environ.get("PATH", ""), "TERM": "xterm-256color", "LC_ALL": "C.UTF-8"}
            os.execve(program, [program], env)
        os.close(slave)
        self.output = b""

    def read_until(self, text, seconds=10):
        deadline = time.time() + seconds
        while text not in self.output:
            left = deadline - time.time()
            if left <= 0:
                sys.exit("timed out waiting for %r; the terminal got %r" % (text, self.output[-400:]))
            if select.select([self.master], [], [], left)[0]:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    chunk = b""
                if not chunk:
                    sys.exit("the program ended before %r" % text)
                self.output += chunk

    def type(self, keys):
        os.write(self.master, keys)

    def read_to_end(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break
            if not chunk:
                break
            self.output += chunk
        _, status = os.waitpid(self.pid, 0)
        return os.waitstatus_to_exitcode(status)

# A terminal that follows the request.
t = Terminal(24)
t.read_until(REQUEST_25)
set_size(t.master, 25, 80)
t.read_until(b"(D) RETURN TO DOS")
start = len(t.output)
t.type(b"d")
status = t.read_to_end()
if status != 0:
    sys.exit("followed: exit status %d" % status)
if REQUEST_24 not in t.output[start:]:
    sys.exit("followed: the terminal did not get its 80 x 24 back: %r" % t.output[start:][-300:])

# A terminal that does not follow: the notice, and nothing more asked at the end.
t = Terminal(24)
t.read_until(REQUEST_25)
t.read_until(b"Please enlarge")
t.type(b"\x03")
t.read_to_end()
if t.output.count(b"\x1b[8;") != 1:
    sys.exit("did not follow: asked again: %r" % t.output[-300:])

# A terminal large enough is asked nothing.
t = Terminal(25)
t.read_until(b"(D) RETURN TO DOS")
t.type(b"d")
t.read_to_end()
if b"\x1b[8;" in t.output:
    sys.exit("80 x 25: a window-size request was sent")
EOF
