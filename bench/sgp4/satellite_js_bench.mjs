// satellite.js on the sets and instants of sgp4_bench.cpp (the lines of sets.hpp), then the
// table of both: node satellite_js_bench.mjs NODE_MODULES_DIR CPP_RESULTS.json
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import path from 'node:path';

const [modules, cppResults] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'package.json'));
const satellite = require('satellite.js');

const sets = [
  ['near-Earth (ISS, 2026)',
   '1 25544U 98067A   26358.12345678  .00016717  00000-0  10270-3 0  9995',
   '2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472480009'],
  ['deep space, 12 h resonance (Molniya)',
   '1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813',
   '2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656'],
  ['deep space, 24 h resonance (geostationary)',
   '1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190',
   '2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891'],
];
const weekMinutes = 7 * 1440;

// Nanoseconds per evaluation: the best of several timed runs after a warm-up.
function measure(satrec) {
  let sink = 0;
  const run = (n) => {
    let minute = 0;
    const start = process.hrtime.bigint();
    for (let i = 0; i < n; ++i) {
      const pv = satellite.sgp4(satrec, minute);
      sink += pv.position.x;
      if (++minute === weekMinutes) minute = 0;
    }
    return Number(process.hrtime.bigint() - start) / n;
  };
  run(200000);
  let best = Infinity;
  for (let k = 0; k < 7; ++k) best = Math.min(best, run(300000));
  if (!Number.isFinite(sink)) throw new Error('satellite.js gave no position');
  return best;
}

// The best of the repetitions of each C++ case, like the best run of each JS case.
const cpp = [];
for (const b of JSON.parse(readFileSync(cppResults, 'utf8')).benchmarks) {
  const m = /^BM_Sgp4Evaluation\/(\d+)/.exec(b.name);
  if (!m || b.run_type !== 'iteration' || b.time_unit !== 'ns') continue;
  const i = Number(m[1]);
  cpp[i] = Math.min(cpp[i] ?? Infinity, b.cpu_time);
}

console.log(`satellite.js ${JSON.parse(readFileSync(path.join(modules, 'satellite.js', 'package.json'), 'utf8')).version}, node ${process.version}`);
console.log('one evaluation, ns          orbitdesk  satellite.js   ratio');
sets.forEach(([name, l1, l2], i) => {
  const js = measure(satellite.twoline2satrec(l1, l2));
  const ours = cpp[i];
  console.log(`${name.padEnd(44)}\n${''.padEnd(26)}${ours.toFixed(1).padStart(9)}` +
              `${js.toFixed(1).padStart(14)}${(js / ours).toFixed(1).padStart(8)}x`);
});
