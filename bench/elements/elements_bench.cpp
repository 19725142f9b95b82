// The MBF conversions, the record codec and a whole table load of the bundled file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "elements/element_record.hpp"
#include "elements/mbf.hpp"
#include "elements/satellite_table.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "station/station_file.hpp"

namespace {

// The fixed seed gives the same values in every run, so timings compare. The count of 1024 is a
// power of two because the callers wrap their index with & 1023; another size needs another mask.
std::vector<float> randomSingles() {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
  std::vector<float> v(1024);
  for (float& x : v) x = value(random);
  return v;
}

void mbfSingleRoundTrip(benchmark::State& state) {
  const std::vector<float> values = randomSingles();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto bytes = elements::encodeMbfSingle(values[i++ & 1023]);
    benchmark::DoNotOptimize(elements::decodeMbfSingle(bytes.data()));
  }
}
BENCHMARK(mbfSingleRoundTrip);

void mbfDoubleRoundTrip(benchmark::State& state) {
  const std::vector<float> values = randomSingles();
  std::size_t i = 0;
  for (auto _ : state) {
    // A widened single has zeros in its low mantissa bits; dividing by 3 fills them, so the
    // conversion handles full-length doubles.
    const auto bytes = elements::encodeMbfDouble(static_cast<double>(values[i++ & 1023]) / 3.0);
    benchmark::DoNotOptimize(elements::decodeMbfDouble(bytes.data()));
  }
}
BENCHMARK(mbfDoubleRoundTrip);

// Looks under ORBITDESK_SOURCE_DIR, or the current directory when that is unset. A file that can't
// be opened gives an empty vector, not an error.
std::vector<std::uint8_t> bundled(const char* name) {
  const char* source = std::getenv("ORBITDESK_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/data/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void elementRecordRoundTrip(benchmark::State& state) {
  elements::ElementRecord record{};
  const std::vector<std::uint8_t> file = bundled("SATKEP.DAT");
  // Copies one record of at most 56 bytes; with a shorter or missing file the rest of the record
  // stays zero.
  std::copy_n(file.begin(), std::min<std::size_t>(56, file.size()), record.begin());
  for (auto _ : state) {
    benchmark::DoNotOptimize(elements::encodeElementRecord(elements::decodeElementRecord(record)));
  }
}
BENCHMARK(elementRecordRoundTrip);

// Open, read up to 20 records and decode them, as each realtime start and prediction does.
void loadBundledTable(benchmark::State& state) {
  console::HeadlessPlatform platform;
  console::Console con(platform);
  // The files go into the headless platform before the timed loop, so reading them from disk is
  // not measured.
  platform.writeFile("SATKEP.DAT", bundled("SATKEP.DAT"));
  platform.writeFile("SATGRD.DAT", bundled("SATGRD.DAT"));
  elements::SatelliteTable table;
  for (auto _ : state) {
    benchmark::DoNotOptimize(elements::loadSatelliteTable(con, 99.0f, table));
    benchmark::DoNotOptimize(station::loadGroundStation(con));
    // Each round starts with no file open, as the first one did.
    con.closeAll();
  }
  // An empty or partial table would load quickly and look like a good time, so a count other than
  // 6 marks the run as an error.
  if (table.count != 6) state.SkipWithError("the bundled table did not load");
}
BENCHMARK(loadBundledTable);

}  // namespace
