// One step of the realtime table view: the fix at the clock's reading and its table row,
// on the HeadlessPlatform. Its inverse is the rate at which an unpaced loop would compute.

#include <benchmark/benchmark.h>

#include "console/console.hpp"
#include "console/platform/headless_platform.hpp"
#include "orbit/model.hpp"
#include "realtime/table_view.hpp"

namespace {

orbit::SatelliteEntry workedEntry() {
  orbit::SatelliteEntry entry;
  entry.name = "WORKED";
  entry.epochYear = 87;
  entry.epochDay = 100.5;
  entry.inclination = 98.7f;
  entry.raan = 150.0f;
  entry.eccentricity = 0.0012f;
  entry.argPerigee = 80.0f;
  entry.meanAnomaly = 280.0f;
  entry.meanMotion = 14.2;
  entry.epochOrbit = 20000.0f;
  entry.beaconMHz = 145.8f;
  return entry;
}

void BM_TableStep(benchmark::State& state) {
  console::HeadlessPlatform platform;
  console::Console con(platform);
  realtime::buildTableScreen(con, "ODK1 TESTFIELD");
  orbit::ModelConstants constants = orbit::setModelConstants();
  orbit::GroundStation station;
  station.latitude = 40.0f;
  station.westLongitude = 75.0f;
  station.heightM = 100.0;
  orbit::StationVector vector = orbit::prepareStation(station, constants);
  orbit::SiderealTable table;
  orbit::loadSiderealTable(87.0f, table);
  orbit::SatelliteEntry entry = workedEntry();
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
