// One SGP4 evaluation, near-Earth and deep space. compare.sh runs it beside satellite.js on
// the same sets and the same instants and prints both.
#include <benchmark/benchmark.h>

#include <string>

#include "orbit/sgp4/sgp4.hpp"
#include "sgp4/sets.hpp"
#include "support/sgp4_tle.hpp"

namespace {

void BM_Sgp4Evaluation(benchmark::State& state) {
  const sgp4_bench::BenchSet& set = sgp4_bench::kSets[state.range(0)];
  orbit::sgp4::Propagator model;
  // Reading the lines and init stay outside the timed loop, so only propagate is measured.
  if (model.init(orbit::sgp4::readTleSpan(set.line1, set.line2).elements) !=
      orbit::sgp4::Status::ok) {
    state.SkipWithError("the set does not initialise");
    return;
  }
  int minute = 0;
  for (auto _ : state) {
    const orbit::sgp4::State s = model.propagate(static_cast<double>(minute));
    benchmark::DoNotOptimize(s);
    // Minutes run 0 to 10079 and then restart, so the instants stay within the week however many
    // iterations the library chooses.
    if (++minute == sgp4_bench::kWeekMinutes) minute = 0;
  }
  state.SetLabel(set.name);
}
// DenseRange includes both ends, hence the minus 1: three sets give the indices 0, 1 and 2.
BENCHMARK(BM_Sgp4Evaluation)->DenseRange(0, std::size(sgp4_bench::kSets) - 1);

void BM_Sgp4Init(benchmark::State& state) {
  const sgp4_bench::BenchSet& set = sgp4_bench::kSets[state.range(0)];
  const orbit::sgp4::Elements elements = orbit::sgp4::readTleSpan(set.line1, set.line2).elements;
  for (auto _ : state) {
    // A new model each pass keeps init from meeting state left by the last one; its construction
    // is timed too.
    orbit::sgp4::Propagator model;
    benchmark::DoNotOptimize(model.init(elements));
  }
  state.SetLabel(set.name);
}
BENCHMARK(BM_Sgp4Init)->DenseRange(0, std::size(sgp4_bench::kSets) - 1);

}  // namespace
