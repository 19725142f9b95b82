// One realtime fix from the clock's texts: preparation, day number, propagation, G0, location.
#include <benchmark/benchmark.h>

#include "orbit/model.hpp"
#include "support/worked_example.hpp"

namespace {

using namespace orbit;

void BM_RealtimeFix(benchmark::State& state) {
  ModelConstants c = setModelConstants();
  const StationVector sv = prepareStation(worked::station(), c);
  SiderealTable table;
  loadSiderealTable(87, table);
  SatelliteEntry e = worked::elementSet();
  for (auto _ : state) {
    const SatelliteFix f = realtimeFix(e, c, sv, table, "04-10-1987", "14:20:00");
    benchmark::DoNotOptimize(f.elevation);
  }
}
BENCHMARK(BM_RealtimeFix);

}  // namespace
