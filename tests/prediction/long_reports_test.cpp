// Long reports to the file, byte for byte: a year at one-minute steps and a month at
// 5-second steps, for a low orbit and a highly eccentric one. The expected sizes and
// checksums were taken from the run that prepared the orbit afresh at every step and
// located every step in full; the run that prepares it once per request and skips the
// look angles of steps below the minimum elevation must give the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "prediction/prediction.hpp"
#include "support/worked_example.hpp"

namespace prediction {
namespace {

// A Molniya-like orbit: twelve hours, e = 0.72, apogee over the north.
orbit::SatelliteEntry eccentricSet() {
  orbit::SatelliteEntry e = worked::elementSet("MOLNIYA");
  e.inclination = 63.4f;
  e.raan = 200.0f;
  e.eccentricity = 0.72f;
  e.argPerigee = 270.0f;
  e.meanAnomaly = 10.0f;
  e.meanMotion = 2.00563;
  e.epochOrbit = 1200.0f;
  return e;
}

struct LongReport {
  const char* what;
  orbit::SatelliteEntry set;
  double startDay;
  double endDay;
  double step;
  float minElevation;
  std::size_t size;
  std::uint64_t checksum;
};

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

std::vector<std::uint8_t> reportOf(const LongReport& r) {
  console::HeadlessPlatform platform;
  console::Console con(platform);
  PredictionData data;
  data.observer = orbit::makeObserver(worked::station("N0CALL TESTSTATION"), {});
  orbit::loadSiderealTable(87.0f, data.observer.sidereal);
  data.table.entry(1) = r.set;
  data.table.count = 1;
  PredictionRequest request;
  request.entry = 1;
  request.frequency = 435.1f;
  request.startYear = 1987;
  request.year2 = 87;
  request.startText = "87/01/01 at 0000:00 H";
  request.startDay = r.startDay;
  request.endDay = r.endDay;
  request.step = r.step;
  request.minElevation = r.minElevation;
  request.sink = SinkKind::file;
  request.drive = 'C';
  ReportSink sink = ReportSink::file(con, con.openOutput("C:SATDATA.TXT"));
  platform.pushText("n");
  runPrediction(con, data, request, sink);
  return platform.readFile("SATDATA.TXT");
}

TEST(LongReports, AreTheSameBytesAsWithTheOrbitPreparedAtEveryStep) {
  const double minute = double(1.0f / 1440.0f);
  const double fiveSeconds = double(5.0f / 86400.0f);
  const LongReport reports[] = {
      {"low orbit, a year of minutes", worked::elementSet("OSCAR-X"), 1.0, 366.0, minute, 0.0f,
       2027310, 0xac6b85c90fe258b2ull},
      {"low orbit, a month of 5 seconds", worked::elementSet("OSCAR-X"), 100.0, 130.0, fiveSeconds,
       10.0f, 852704, 0xcc3e5d8febb85603ull},
      {"eccentric orbit, a year of minutes", eccentricSet(), 1.0, 366.0, minute, 30.0f, 8540830,
       0x50c459e5a21e89a4ull},
      {"eccentric orbit, a month of 5 seconds", eccentricSet(), 100.0, 130.0, fiveSeconds, 20.0f,
       18449589, 0xd59e1f72106bd2f8ull},
  };
  for (const LongReport& r : reports) {
    SCOPED_TRACE(r.what);
    std::vector<std::uint8_t> file = reportOf(r);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.back(), 26);
    EXPECT_EQ(file.size(), r.size);
    EXPECT_EQ(fnv1a(file), r.checksum) << std::hex << fnv1a(file);
  }
}

}  // namespace
}  // namespace prediction
