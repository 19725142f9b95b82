// One step of the realtime table view: the fix at the clock's reading and its table row,
// on the HeadlessPlatform. Its inverse is the rate at which an unpaced loop would compute.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "console/console.hpp"
#include "console/platform/headless_platform.hpp"
#include "orbit/model.hpp"
#include "orbit/propagator.hpp"
#include "realtime/table_view.hpp"
#include "support/worked_example.hpp"

namespace {

void BM_TableStep(benchmark::State& state) {
  console::HeadlessPlatform platform;
  console::Console con(platform);
  realtime::buildTableScreen(con, "ODK1 TESTFIELD");
  orbit::Observer observer = orbit::makeObserver(worked::station(), {});
  orbit::loadSiderealTable(87.0f, observer.sidereal);
  orbit::SatelliteEntry entry = worked::elementSet("WORKED");
  const std::unique_ptr<orbit::Propagator> propagator = orbit::makePropagator(observer, entry);
  for (auto _ : state) {
    std::string date = con.dateText();
    std::string time = con.timeText();
    const orbit::Look look = propagator->lookAt(orbit::clockReading(date, time).value_or(0));
    realtime::writeTableRow(
        con, realtime::TableRow{9, entry.name, time, realtime::rowValues(look), look.elevation},
        "10.04.1987");
    benchmark::DoNotOptimize(look);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableStep);

}  // namespace
