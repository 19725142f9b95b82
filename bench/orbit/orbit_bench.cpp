// One prediction step of the orbit model against a bare loop of the same single-precision
// arithmetic, measured in one run, and a one-year span at one-minute steps. The step with
// its orbit constants prepared once (as the prediction run does) is held against the bare
// step that prepares once too.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>

#include "bare_orbit.hpp"
#include "orbit/model.hpp"
#include "support/worked_example.hpp"

namespace {

using namespace orbit;

struct Setup {
  ModelConstants c = setModelConstants();
  StationVector sv;
  SatelliteEntry entry = worked::elementSet();
  float G0 = 0.2753559867f;
  Setup() {
    GroundStation g;
    g.latitude = 40;
    g.westLongitude = 75;
    g.heightM = 100;
    sv = prepareStation(g, c);
  }
};

constexpr double kMinute = 1.0 / 1440.0;

void BM_PredictionStep(benchmark::State& state) {
  Setup s;
  RangeRateMemory memory;
  double T = 100.5;
  for (auto _ : state) {
    T += kMinute;
    const OrbitConstants o = prepareOrbit(s.entry, s.c);
    const OrbitState st = propagate(s.entry, o, s.c, T);
    const SatelliteFix f = locate(s.entry, o, st, s.sv, s.c, s.G0, T, &memory);
    benchmark::DoNotOptimize(f.elevation);
    benchmark::DoNotOptimize(f.rangeRate);
  }
}
BENCHMARK(BM_PredictionStep);

void BM_PredictionStepCachedConstants(benchmark::State& state) {
  Setup s;
  RangeRateMemory memory;
  const OrbitConstants o = prepareOrbit(s.entry, s.c);
  double T = 100.5;
  for (auto _ : state) {
    T += kMinute;
    const OrbitState st = propagate(s.entry, o, s.c, T);
    const SatelliteFix f = locate(s.entry, o, st, s.sv, s.c, s.G0, T, &memory);
    benchmark::DoNotOptimize(f.elevation);
    benchmark::DoNotOptimize(f.rangeRate);
  }
}
// A fixed count, so that an instruction count (callgrind) divides into a count per step.
constexpr int kStepIterations = 1 << 20;
BENCHMARK(BM_PredictionStepCachedConstants)->Iterations(kStepIterations);

// The same formulas as prepareOrbit + propagate + locate written out bare, the orbit
// prepared again at every step as the model's BM_PredictionStep does.
void BM_BareLoop(benchmark::State& state) {
  Setup s;
  bare::Orbit o(s.entry, s.c, s.sv, s.G0);
  double T = 100.5;
  for (auto _ : state) {
    T += kMinute;
    o.prepare();
    const bare::Look look = o.step(T);
    benchmark::DoNotOptimize(look);
  }
}
BENCHMARK(BM_BareLoop);

// The step the prediction run makes: orbit constants prepared once, every look angle computed.
void BM_PredictionOrbitStep(benchmark::State& state) {
  Setup s;
  RangeRateMemory memory;
  const OrbitConstants o = prepareOrbit(s.entry, s.c);
  const float everyStep = -std::numeric_limits<float>::infinity();
  double T = 100.5;
  OrbitState st;
  SatelliteFix f;
  for (auto _ : state) {
    T += kMinute;
    stepPropagate(s.entry, o, s.c, T, st);
    stepLocate(s.entry, o, s.sv, s.c, s.G0, T, memory, everyStep, st, f);
    benchmark::DoNotOptimize(f.elevation);
    benchmark::DoNotOptimize(f.rangeRate);
  }
}
BENCHMARK(BM_PredictionOrbitStep)->Iterations(kStepIterations);

// The bare step with the orbit constants prepared once: the floor of a prediction step.
void BM_BareStepPreparedOnce(benchmark::State& state) {
  Setup s;
  bare::Orbit o(s.entry, s.c, s.sv, s.G0);
  double T = 100.5;
  for (auto _ : state) {
    T += kMinute;
    const bare::Look look = o.step(T);
    benchmark::DoNotOptimize(look);
  }
}
BENCHMARK(BM_BareStepPreparedOnce)->Iterations(kStepIterations);

// A year of one-minute steps, as a prediction run without output computes it.
void BM_OneYearSpan(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    RangeRateMemory memory;
    double T = 1.0;
    float highest = -90;
    for (int k = 0; k < 525600; ++k) {
      T += kMinute;
      const OrbitConstants o = prepareOrbit(s.entry, s.c);
      const OrbitState st = propagate(s.entry, o, s.c, T);
      const SatelliteFix f = locate(s.entry, o, st, s.sv, s.c, s.G0, T, &memory);
      highest = std::fmax(highest, f.elevation);
    }
    benchmark::DoNotOptimize(highest);
  }
  state.SetItemsProcessed(state.iterations() * 525600);
}
BENCHMARK(BM_OneYearSpan)->Unit(benchmark::kMillisecond);

}  // namespace
