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
    const OrbitState st = propagate(s.entry, o, s.c, T, nullptr);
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
    const OrbitState st = propagate(s.entry, o, s.c, T, nullptr);
    const SatelliteFix f = locate(s.entry, o, st, s.sv, s.c, s.G0, T, &memory);
    benchmark::DoNotOptimize(f.elevation);
    benchmark::DoNotOptimize(f.rangeRate);
  }
}
// A fixed count, so that an instruction count (callgrind) divides into a count per step.
constexpr int kStepIterations = 1 << 20;
BENCHMARK(BM_PredictionStepCachedConstants)->Iterations(kStepIterations);

// The same formulas as prepareOrbit + propagate + locate written out in one loop body, without
// the structures, the guards and the finite-value checks.
void BM_BareLoop(benchmark::State& state) {
  Setup s;
  const SatelliteEntry& en = s.entry;
  const ModelConstants& c = s.c;
  const StationVector& sv = s.sv;
  double T = 100.5;
  double Tp = 0;
  float rp = 0;
  for (auto _ : state) {
    T += kMinute;
    const double n = en.meanMotion;
    const float a = static_cast<float>(
        std::pow(static_cast<double>(c.gravity) / (n * n), static_cast<double>(0.33333334f)));
    const float e = en.eccentricity;
    const float q = 1.0f - e * e;
    const float sq = std::sqrt(q);
    const float Nep = en.epochOrbit + en.meanAnomaly / 360.0f;
    const float K = 9.95f * (std::pow(c.earthRadius / a, 3.5f) / (q * q));
    const float sinI = std::sin(c.degree * en.inclination);
    const float cosI = std::cos(c.degree * en.inclination);

    const double dt = T - en.epochDay;
    const double kdt = static_cast<double>(K) * dt;
    const float raan =
        static_cast<float>(static_cast<double>(en.raan) - kdt * static_cast<double>(cosI));
    const float sR = std::sin(c.degree * raan), cR = std::cos(c.degree * raan);
    const float p = 2.5f * (cosI * cosI) - 0.5f;
    const float argp =
        static_cast<float>(static_cast<double>(en.argPerigee) + static_cast<double>(p) * kdt);
    const float sA = std::sin(c.degree * argp), cA = std::cos(c.degree * argp);
    const float Px = cR * cA - cosI * (sR * sA);
    const float Qx = -(cR * sA) - cosI * (sR * cA);
    const float Py = cosI * (cR * sA) + sR * cA;
    const float Qy = cosI * (cR * cA) - sR * sA;
    const float Pz = sinI * sA;
    const float Qz = sinI * cA;
    const float N = static_cast<float>(static_cast<double>(Nep) + dt * n);
    const float orbitNumber = std::floor(N);
    const float phase = std::floor(256.0f * (N - orbitNumber));
    const float M = c.twoPi * (N - orbitNumber);

    float E = M + (std::sin(M) * e + 0.5f * (std::sin(2.0f * M) * (e * e)));
    float sE, cE, De;
    for (;;) {
      sE = std::sin(E);
      cE = std::cos(E);
      De = 1.0f - cE * e;
      const float delta = (E - sE * e) - M;
      if (std::fabs(delta) < 1e-6f) break;
      E = E - delta / De;
    }
    const float x = (cE - e) * a, y = sE * (sq * a), r = De * a;
    const float X = x * Px + y * Qx, Y = x * Py + y * Qy, Z = x * Pz + y * Qz;
    const float Gr =
        static_cast<float>(static_cast<double>(s.G0) + static_cast<double>(1.0027379f) * T);
    const float theta = c.twoPi * (Gr - std::floor(Gr));
    const float ns = -std::sin(theta), ct = std::cos(theta);
    const float Xf = ct * X - ns * Y, Yf = ns * X + ct * Y, Zf = Z;
    const float dx = Xf - sv.Xs, dy = Yf - sv.Ys, dz = Zf - sv.Zs;
    const float range = std::sqrt((dx * dx + dy * dy) + dz * dz);
    const float U =
        (sv.cosLat * (sv.cosLon * dx) + sv.cosLat * (sv.sinNegLon * dy)) + sv.sinLat * dz;
    const float Nn =
        (-(sv.sinLat * (sv.cosLon * dx)) - sv.sinLat * (sv.sinNegLon * dy)) + sv.cosLat * dz;
    const float Ee = sv.cosLon * dy - sv.sinNegLon * dx;
    const float sinEl = U / range;
    const float el = std::atan(sinEl / std::sqrt(1.0f - sinEl * sinEl)) / c.degree;
    float A = Nn < 0 ? c.pi + std::atan(Ee / Nn) : std::atan(Ee / Nn);
    if (Nn > 0 && Ee < 0) A += c.twoPi;
    float L = Xf < 0 ? c.pi + std::atan(Yf / Xf) : std::atan(Yf / Xf);
    if (Xf > 0 && Yf < 0) L += c.twoPi;
    const float lon = 360.0f - L / c.degree;
    const float z = Zf / r;
    const float lat = std::atan(z / std::sqrt(1.0f - z * z)) / c.degree;
    const float rr =
        static_cast<float>((static_cast<double>(rp - range) / (Tp - T)) * 1.15740740741e-5);
    rp = range;
    Tp = T;
    benchmark::DoNotOptimize(el);
    benchmark::DoNotOptimize(A);
    benchmark::DoNotOptimize(lon);
    benchmark::DoNotOptimize(lat);
    benchmark::DoNotOptimize(rr);
    benchmark::DoNotOptimize(phase);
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
  for (auto _ : state) {
    T += kMinute;
    const SatelliteFix f =
        predictionStep(s.entry, o, s.sv, s.c, s.G0, T, memory, everyStep, nullptr);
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
      const OrbitState st = propagate(s.entry, o, s.c, T, nullptr);
      const SatelliteFix f = locate(s.entry, o, st, s.sv, s.c, s.G0, T, &memory);
      highest = std::fmax(highest, f.elevation);
    }
    benchmark::DoNotOptimize(highest);
  }
  state.SetItemsProcessed(state.iterations() * 525600);
}
BENCHMARK(BM_OneYearSpan)->Unit(benchmark::kMillisecond);

}  // namespace
