#!/usr/bin/env bash
# print_server.sh DIR: a print server of its own for the tests. Writes its configuration
# and a capture backend into DIR and runs cupsd there in the foreground; it execs, so the
# caller's process id is the server's. The server listens on DIR/cups.sock only. A queue
# whose device is capture:PREFIX gets each job as the file PREFIX-JOBID, written whole; one
# whose device is hold:PREFIX keeps printing each job until the test releases it.
set -eu
dir=$1
PATH=$PATH:/usr/sbin:/sbin
serverbin=$(cups-config --serverbin 2>/dev/null || echo /usr/lib/cups)
mkdir -p "$dir"/bin/backend "$dir"/bin/daemon "$dir"/bin/filter "$dir"/spool "$dir"/cache \
  "$dir"/state "$dir"/tmp "$dir"/log
ln -sf "$serverbin"/daemon/* "$dir"/bin/daemon/

# Owned by root and not readable by others, the backend runs as root and can write the
# test's own directory.
cat >"$dir/bin/backend/capture" <<'EOF'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Test capture"'; exit 0; fi
out="${DEVICE_URI#capture:}-$1"
if [ $# -ge 6 ]; then cp "$6" "$out.part"; else cat >"$out.part"; fi
mv "$out.part" "$out"
EOF
chmod 700 "$dir/bin/backend/capture"

# A queue whose device is hold:PREFIX takes each job and says so with PREFIX-JOBID.held,
# then keeps printing it until PREFIX-JOBID.release exists; the job goes to PREFIX-JOBID.
cat >"$dir/bin/backend/hold" <<'EOF'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct hold "Unknown" "Test hold"'; exit 0; fi
out="${DEVICE_URI#hold:}-$1"
: >"$out.held"
while [ ! -e "$out.release" ]; do sleep 0.05; done
if [ $# -ge 6 ]; then cp "$6" "$out.part"; else cat >"$out.part"; fi
mv "$out.part" "$out"
EOF
chmod 700 "$dir/bin/backend/hold"

cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF

cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ServerBin $dir/bin
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice No
SystemGroup root
EOF

exec cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1
