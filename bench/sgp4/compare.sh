#!/usr/bin/env bash
# One SGP4 evaluation of orbitdesk beside satellite.js on the same sets, in one run.
# Usage: compare.sh SGP4_BENCH BUILD_FOLDER. satellite.js is installed with npm into
# BUILD_FOLDER/node_modules the first time (the network is needed once).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=$1
out=$2
version=7.2.0
if [ ! -f "$out/node_modules/satellite.js/package.json" ] ||
   ! grep -q "\"version\": \"$version\"" "$out/node_modules/satellite.js/package.json"; then
  echo "compare.sh: installing satellite.js $version into $out/node_modules"
  npm install --prefix "$out" --no-audit --no-fund --no-save --loglevel=error "satellite.js@$version"
fi
"$bench" --benchmark_filter=BM_Sgp4Evaluation --benchmark_min_time=0.3 \
  --benchmark_repetitions=7 \
  --benchmark_out="$out/sgp4_bench.json" --benchmark_out_format=json >/dev/null
node "$here/satellite_js_bench.mjs" "$out/node_modules" "$out/sgp4_bench.json"
