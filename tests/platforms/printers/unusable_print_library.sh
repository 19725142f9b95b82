#!/usr/bin/env bash
# The program maps the print library only when a print queue is used: it does not link
# it, and where the library that loads lacks the functions it calls, a queue named at the
# start is refused as when no print server answers, with the reason, and nothing crashes.
# Arguments: the program, the folder holding the unusable libcups.so.2.
program=$1
library_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ldd "$program" | grep -q libcups; then
  echo "the program links the print library:"; ldd "$program" | grep libcups; exit 1
fi

for named in "--printer desk" "ORBITDESK_PRINTER=desk"; do
  from=${named%%[ =]*}
  if [ "$from" = --printer ]; then
    (cd "$work" && LD_LIBRARY_PATH=$library_dir "$program" $named </dev/null >out.txt 2>err.txt)
  else
    (cd "$work" && env LD_LIBRARY_PATH="$library_dir" "$named" "$program" </dev/null >out.txt 2>err.txt)
  fi
  status=$?
  [ "$status" -eq 2 ] || { echo "$named: status $status, not 2"; cat "$work/err.txt"; exit 1; }
  expected="orbitdesk: no print server answers: the print library libcups.so.2 cannot be used ($library_dir/libcups.so.2: undefined symbol: cupsDoRequest), so the print queue desk cannot be used (named by $from)"
  [ "$(cat "$work/err.txt")" = "$expected" ] ||
    { echo "$named: expected '$expected'"; echo "got '$(cat "$work/err.txt")'"; exit 1; }
done
echo "refused as with no print server"
