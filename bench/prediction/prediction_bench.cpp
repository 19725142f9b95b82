// A year of predictions at one-minute steps for a low-orbit satellite, written to the
// file with its rows and progress lines on the headless platform, beside a bare loop of
// the same arithmetic over the same year that prepares the orbit once and writes
// nothing: the ratio of the two is the report's cost above the arithmetic floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bare_orbit.hpp"
#include "console/console.hpp"
#include "orbit/model.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "prediction/prediction.hpp"
#include "prediction/report_sink.hpp"
#include "support/worked_example.hpp"

namespace {

prediction::PredictionData lowOrbitData() {
  prediction::PredictionData data;
  data.observer = orbit::makeObserver(worked::station("N0CALL TESTSTATION"), {});
  orbit::loadSiderealTable(87.0f, data.observer.sidereal);
  data.table.entry(1) = worked::elementSet("OSCAR-X");
  data.table.count = 1;
  return data;
}

void BM_YearToFile(benchmark::State& state) {
  std::size_t rows = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    console::HeadlessPlatform platform;
    console::Console con(platform);
    prediction::PredictionData data = lowOrbitData();
    prediction::PredictionRequest request;
    request.entry = 1;
    request.frequency = 145.8f;
    request.startYear = 1987;
    request.year2 = 87;
    request.startText = "87/01/01 at 0000:00 H";
    request.startDay = 1.0;
    request.endDay = 366.0;
    request.step = double(1.0f / 1440.0f);
    request.sink = prediction::SinkKind::file;
    request.drive = 'C';
    prediction::ReportSink sink =
        prediction::ReportSink::file(con, con.openOutput("C:SATDATA.TXT"));
    platform.pushText("n");
    state.ResumeTiming();

    prediction::runPrediction(con, data, request, sink);

    state.PauseTiming();
    std::vector<std::uint8_t> file = platform.readFile("SATDATA.TXT");
    bytes = file.size();
    rows = 0;
    for (std::size_t i = 0; i + 9 < file.size(); ++i) {
      // A row starts a line with its time HHMM:SS.
      if (file[i] == '\n' && file[i + 5] == ':' && file[i + 1] >= '0' && file[i + 1] <= '9') {
        ++rows;
      }
    }
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows);
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_YearToFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareYear(benchmark::State& state) {
  prediction::PredictionData data = lowOrbitData();
  const float G0 = orbit::siderealValue(data.observer.sidereal, 87.0f, 0.0f);
  const double step = double(1.0f / 1440.0f);
  for (auto _ : state) {
    bare::Orbit orbit(data.table.entry(1), data.observer.constants, data.observer.vector, G0);
    double T = 1.0;
    float highest = -90;
    while (T < 366.0) {
      T = T + step;
      highest = std::max(highest, orbit.step(T).elevation);
    }
    benchmark::DoNotOptimize(highest);
  }
}
BENCHMARK(BM_BareYear)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
