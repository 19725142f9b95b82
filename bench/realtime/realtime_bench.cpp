// One step of the realtime table view: the fix at the clock's reading and its table row,
// on the HeadlessPlatform. Its inverse is the rate at which an unpaced loop would compute.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "orbit/model.hpp"
#include "orbit/propagator.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "realtime/pass_planner.hpp"
#include "realtime/sky_panel.hpp"
#include "realtime/table_view.hpp"
#include "support/utc.hpp"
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

// The panels' work: one satellite's pass search over the planner's two days (done at most
// once in a rest slice of 25 ms), and one drawing of the sky panel with its pass list on a
// terminal of 40 x 160 (done once a second). With 20 satellites a second of the loop costs
// 20 table steps and one drawing; the searches come again only when a satellite's passes
// are over.
namespace {

struct PanelSetUp {
  console::HeadlessPlatform platform{support::utcMicros(1987, 4, 10, 14, 20, 0)};
  console::Console con{platform};
  orbit::Observer observer = orbit::makeObserver(worked::station("ODK1 TESTFIELD"), {});
  elements::SatelliteTable table;
  std::vector<std::unique_ptr<orbit::Propagator>> propagators;
  realtime::Followed followed;
  std::string date = "10.04.1987";
  std::string time = "14:20:00";
  realtime::TrackerState state{con, observer.station, date, table, followed, time};

  PanelSetUp() {
    orbit::loadSiderealTable(87.0f, observer.sidereal);
    table.count = elements::kElementSlots;
    for (int k = 1; k <= table.count; ++k) {
      orbit::SatelliteEntry e = worked::elementSet("SAT" + std::to_string(k));
      e.raan = static_cast<float>(18 * k);
      e.meanAnomaly = static_cast<float>(37 * k % 360);
      table.entry(k) = e;
      propagators.push_back(orbit::makePropagator(observer, table.entry(k)));
    }
    platform.setTerminalSize(40, 160);
  }
  realtime::PassPlanner planner() const {
    return realtime::PassPlanner(table, propagators, 0.0f, orbit::YearSpan::classic);
  }
};

constexpr orbit::UtcSeconds kStart = 545062800;  // 1987-04-10 14:20:00

void BM_PassSearchOneSatellite(benchmark::State& state) {
  PanelSetUp s;
  for (auto _ : state) {
    realtime::PassPlanner planner = s.planner();
    benchmark::DoNotOptimize(planner.work(kStart));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PassSearchOneSatellite)->Unit(benchmark::kMillisecond);

void BM_SkyPanelDraw(benchmark::State& state) {
  PanelSetUp s;
  realtime::PassPlanner planner = s.planner();
  while (planner.work(kStart)) {
  }
  realtime::SkyPanel panel(s.state, planner, orbit::YearSpan::classic, {});
  orbit::UtcSeconds now = kStart;
  for (auto _ : state) panel.passDone(now++);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SkyPanelDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
