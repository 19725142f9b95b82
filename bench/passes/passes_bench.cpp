// The pass list of 20 satellites over 7 days: the bundled element sets, and copies of them
// with their nodes and mean anomalies turned, over the bundled station.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bare_orbit.hpp"
#include "orbit/observer.hpp"
#include "orbit/propagator.hpp"
#include "passes_tool.hpp"

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<orbit::SatelliteEntry> twentySatellites() {
  const std::vector<orbit::SatelliteEntry> bundled =
      passes_tool::readSatellites(readAll(std::string(ORBITDESK_DATA) + "/SATKEP.DAT"));
  std::vector<orbit::SatelliteEntry> out;
  for (int k = 0; out.size() < 20; ++k) {
    orbit::SatelliteEntry e = bundled[static_cast<std::size_t>(k) % bundled.size()];
    e.raan += static_cast<float>(37 * k % 360);
    e.meanAnomaly += static_cast<float>(61 * k % 360);
    char name[32];
    std::snprintf(name, sizeof name, "%.7s-%d", e.name.c_str(), k);
    e.name = name;
    out.push_back(e);
  }
  return out;
}

orbit::GroundStation bundledStation() {
  return passes_tool::readStation(readAll(std::string(ORBITDESK_DATA) + "/SATGRD.DAT"));
}

// The pass list with the model of `state.range(0)`: 0 classic, 1 SGP4 (on the records' own
// fields, no drag), as orbitdesk-passes --model gives it.
void BM_PassList20Satellites7Days(benchmark::State& state) {
  const std::vector<orbit::SatelliteEntry> satellites = twentySatellites();
  const orbit::GroundStation station = bundledStation();
  passes_tool::Request request;
  request.start = *passes::parseIsoText("1999-12-01T00:00:00Z");
  request.days = 7;
  if (state.range(0) == 1) {
    request.model = {.model = orbit::ModelChoice::sgp4, .years = orbit::YearSpan::extended};
  }
  state.SetLabel(state.range(0) == 1 ? "sgp4" : "classic");
  passes_tool::PassList list;
  for (auto _ : state) {
    list = passes_tool::listPasses(request, satellites, station, nullptr);
    benchmark::DoNotOptimize(list.passes.data());
  }
  state.counters["passes"] = static_cast<double>(list.passes.size());
  state.counters["evaluations"] = static_cast<double>(list.evaluations);
}
BENCHMARK(BM_PassList20Satellites7Days)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One look of the pass search: the first bundled set from the bundled station, at instants
// 30 s apart, through the propagator (the civil time, the day number and the classic fix).
void BM_PassLookThroughPropagator(benchmark::State& state) {
  const std::vector<orbit::SatelliteEntry> satellites = twentySatellites();
  orbit::Observer observer = orbit::makeObserver(bundledStation(), {});
  orbit::loadYears(observer, 99, 1999);
  const std::unique_ptr<orbit::Propagator> propagator =
      orbit::makePropagator(observer, satellites.front());
  orbit::UtcSeconds t = *passes::parseIsoText("1999-12-01T00:00:00Z");
  for (auto _ : state) {
    t += 30;
    const orbit::Look look = propagator->lookAt(t);
    benchmark::DoNotOptimize(look.elevation);
  }
}
BENCHMARK(BM_PassLookThroughPropagator);

// The same looks from the bare arithmetic of the model, given the day number: the floor.
void BM_PassLookBareModel(benchmark::State& state) {
  const std::vector<orbit::SatelliteEntry> satellites = twentySatellites();
  orbit::Observer observer = orbit::makeObserver(bundledStation(), {});
  orbit::loadYears(observer, 99, 1999);
  const orbit::SatelliteEntry& entry = satellites.front();
  bare::Orbit model(entry, observer.constants, observer.vector,
                    orbit::siderealValue(observer.sidereal, entry.epochYear, 0.0f));
  double T = 335.0;  // 1 December
  for (auto _ : state) {
    T += 30.0 / 86400.0;
    benchmark::DoNotOptimize(model.step(T).elevation);
  }
}
BENCHMARK(BM_PassLookBareModel);

}  // namespace
