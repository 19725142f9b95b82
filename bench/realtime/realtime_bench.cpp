// One step of the realtime table view: the fix at the clock's reading and its table row,
// on the HeadlessPlatform. Its inverse is the rate at which an unpaced loop would compute.

#include <benchmark/benchmark.h>

#include "console/console.hpp"
#include "console/platform/headless_platform.hpp"
#include "orbit/model.hpp"
#include "realtime/table_view.hpp"
#include "support/worked_example.hpp"

namespace {

void BM_TableStep(benchmark::State& state) {
  console::HeadlessPlatform platform;
  console::Console con(platform);
  realtime::buildTableScreen(con, "ODK1 TESTFIELD");
  orbit::ModelConstants constants = orbit::setModelConstants();
  orbit::GroundStation station = worked::station();
  orbit::StationVector vector = orbit::prepareStation(station, constants);
  orbit::SiderealTable table;
  orbit::loadSiderealTable(87.0f, table);
  orbit::SatelliteEntry entry = worked::elementSet("WORKED");
  for (auto _ : state) {
    std::string date = con.dateText();
    std::string time = con.timeText();
    orbit::SatelliteFix fix = orbit::realtimeFix(entry, constants, vector, table, date, time);
    realtime::writeTableRow(
        con,
        realtime::TableRow{9, entry.name, fix.fixTimeText, realtime::rowValues(fix), fix.elevation},
        "10.04.1987");
    benchmark::DoNotOptimize(fix);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableStep);

}  // namespace
