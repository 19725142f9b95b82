#!/usr/bin/env bash
# The pass list of 20 satellites over 7 days with either model beside skyfield's
# find_events on the same work, in one run. Usage: compare.sh PASSES_BENCH ELEMENTS_TOOL
# DATA_FOLDER BUILD_FOLDER. skyfield is Debian's python3-skyfield (/usr/bin/python3).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/deps.sh"
orbitdesk_ensure_packages $orbitdesk_bench_packages
bench=$1
tool=$2
data=$3
out=$4
"$bench" --benchmark_filter=BM_PassList20Satellites7Days --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_out="$out/passes_bench.json" \
  --benchmark_out_format=json
"$tool" list "$data/SATKEP.DAT" >"$out/bundled_list.txt"
/usr/bin/python3 "$here/skyfield_passes.py" "$out/bundled_list.txt"
