// The realtime table of 20 satellites on the HeadlessPlatform for ten virtual minutes and
// for an hour, with either model: the sets of 2026 and their copies with turned nodes and
// mean anomalies, under SGP4 on their whole sets in SATKEP.OMM. The CPU time of one tracked
// second, as a share of one core, and the peak resident size of the process after each
// (flat: the hour's runs leave it where the ten minutes' left it).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "elements/whole_sets.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "realtime/realtime.hpp"
#include "support/record_files.hpp"
#include "support/sets_2026.hpp"
#include "support/utc.hpp"
#include "whole_set_input.hpp"

namespace {

std::vector<elements::WholeSet> twentySets() {
  std::istringstream in(support::kSets2026);
  std::vector<elements::WholeSet> four;
  for (std::string name, l1, l2;
       std::getline(in, name) && std::getline(in, l1) && std::getline(in, l2);) {
    four.push_back(elements_tool::wholeSetOfTle(l1, l2, name));
  }
  std::vector<elements::WholeSet> out;
  for (int k = 0; k < 20; ++k) {
    elements::WholeSet s = four[static_cast<std::size_t>(k) % four.size()];
    s.raan = std::fmod(s.raan + 37 * k, 360.0);
    s.meanAnomaly = std::fmod(s.meanAnomaly + 61 * k, 360.0);
    char name[16];
    std::snprintf(name, sizeof name, "%.6s-%d", s.name.c_str(), k);
    s.name = name;
    out.push_back(s);
  }
  return out;
}

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long peakKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// range(0): 0 classic, 1 SGP4; range(1): the virtual seconds tracked.
void BM_RealtimeTwentySets(benchmark::State& state) {
  const bool sgp4 = state.range(0) == 1;
  const std::int64_t seconds = state.range(1);
  const std::vector<elements::WholeSet> whole = twentySets();
  std::vector<orbit::ElementSet> records;
  for (const elements::WholeSet& s : whole) records.push_back(elements::recordElements(s));
  double cpu = 0;
  for (auto _ : state) {
    const std::int64_t start = support::utcMicros(2026, 12, 24, 18, 0, 0);
    console::HeadlessPlatform platform(start);
    platform.writeFile("SATKEP.DAT", support::elementFile(records));
    platform.writeFile("SATGRD.DAT",
                       support::stationFile("ODK1", "TESTFIELD", 100.0f, 75.0f, 40.0f));
    std::ofstream(std::filesystem::path(platform.directory()) / "SATKEP.OMM")
        << elements::writeWholeSets(whole);
    platform.pushKeyAt(start + seconds * 1'000'000LL, console::HeadlessPlatform::escape());
    console::Console con(platform);
    con.setGraphicsMode();
    realtime::RealtimeSettings settings;
    settings.model = {.model = sgp4 ? orbit::ModelChoice::sgp4 : orbit::ModelChoice::classic,
                      .years = orbit::YearSpan::extended};
    const double before = cpuSeconds();
    realtime::runRealtimeTracking(con, "24.12.2026", settings);
    cpu += cpuSeconds() - before;
  }
  const double perSecond =
      cpu / static_cast<double>(state.iterations()) / static_cast<double>(seconds);
  state.counters["core_percent"] = 100.0 * perSecond;
  state.counters["peak_kib"] = static_cast<double>(peakKiB());
  state.SetLabel(sgp4 ? "sgp4" : "classic");
}
BENCHMARK(BM_RealtimeTwentySets)
    ->Args({0, 600})
    ->Args({0, 3600})
    ->Args({1, 600})
    ->Args({1, 3600})
    ->Unit(benchmark::kMillisecond);

}  // namespace
