// One realtime fix from the clock's texts: preparation, day number, propagation, G0, location.
#include <benchmark/benchmark.h>

#include "orbit/model.hpp"

namespace {

using namespace orbit;

void BM_RealtimeFix(benchmark::State& state) {
  ModelConstants c = setModelConstants();
  GroundStation g;
  g.latitude = 40;
  g.westLongitude = 75;
  g.heightM = 100;
  const StationVector sv = prepareStation(g, c);
  SiderealTable table;
  loadSiderealTable(87, table);
  SatelliteEntry e;
  e.epochYear = 87;
  e.epochDay = 100.5;
  e.inclination = 98.7f;
  e.raan = 150.0f;
  e.eccentricity = 0.0012f;
  e.argPerigee = 80.0f;
  e.meanAnomaly = 280.0f;
  e.meanMotion = 14.2;
  e.epochOrbit = 20000.0f;
  for (auto _ : state) {
    const SatelliteFix f = realtimeFix(e, c, sv, table, "04-10-1987", "14:20:00");
    benchmark::DoNotOptimize(f.elevation);
  }
}
BENCHMARK(BM_RealtimeFix);

}  // namespace
