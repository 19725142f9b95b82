#pragma once

// The element sets both sides of the SGP4 benchmark evaluate: the same lines are in
// satellite_js_bench.mjs.

namespace sgp4_bench {

struct BenchSet {
  const char* name;
  const char* line1;
  const char* line2;
};

inline constexpr BenchSet kSets[] = {
    {"near-Earth (ISS, 2026)",
     "1 25544U 98067A   26358.12345678  .00016717  00000-0  10270-3 0  9995",
     "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472480009"},
    {"deep space, 12 h resonance (Molniya)",
     "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
     "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"},
    {"deep space, 24 h resonance (geostationary)",
     "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190",
     "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891"},
};

// Each evaluation moves one minute on, over a week from the epoch, on both sides.
inline constexpr int kWeekMinutes = 7 * 1440;

}  // namespace sgp4_bench
