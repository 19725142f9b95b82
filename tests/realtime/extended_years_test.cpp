// The realtime mode with the extended years: a 2026 clock, the refusals at both ends of
// the table, and a run from 1999 into 2000 on a 1999 element set.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "orbit/instant.hpp"
#include "orbit/model.hpp"
#include "orbit/propagator.hpp"
#include "realtime/realtime.hpp"
#include "realtime/table_view.hpp"
#include "realtime_fixture.hpp"
#include "support/end_notes.hpp"

namespace realtime {
namespace {

using activity::Next;
using console::HeadlessPlatform;
using testing::RealtimeRun;
using testing::utcMicros;
using testing::workedSet;

constexpr std::string_view kRefusal =
    "Requested and/or preceeding YEAR NOT in the SIDERAL TIMETABLES.  ";

std::string cells(const console::Screen& screen, int row, int column, int length) {
  std::string out;
  for (int k = 0; k < length; ++k) out += static_cast<char>(screen.at(row, column + k).ch);
  return out;
}

// The worked set moved to another epoch year and day.
orbit::ElementSet setOf(float epochYear, double epochDay) {
  orbit::ElementSet s = workedSet();
  s.epochYear = epochYear;
  s.epochDay = epochDay;
  return s;
}

// The look at the set at a clock reading, from the station of the fixture, on the extended
// table.
orbit::Look modelLook(const orbit::ElementSet& set, std::string_view date, std::string_view time) {
  orbit::GroundStation station;
  station.latitude = 40.0f;
  station.westLongitude = 75.0f;
  station.heightM = 100.0;
  orbit::Observer observer =
      orbit::makeObserver(station, orbit::ModelOptions{.years = orbit::YearSpan::extended});
  const std::optional<orbit::UtcSeconds> instant = orbit::clockReading(date, time);
  EXPECT_TRUE(instant.has_value());
  EXPECT_EQ(orbit::loadYears(observer, orbit::dateYear(date), orbit::civilTime(*instant).year),
            orbit::SiderealCheck::ok);
  orbit::SatelliteEntry entry;
  static_cast<orbit::ElementSet&>(entry) = set;
  return orbit::makePropagator(observer, entry)->lookAt(*instant);
}

// The rows the table shows, taken from a reviewed run. Checked against SGP4 below.
struct ShownRow {
  int year;
  double epochDay;      // of the worked set moved to that year
  const char* instant;  // UTC
  const char* row;      // azimuth, elevation, range, height, latitude, west longitude, orbit
};
constexpr ShownRow k2026Row = {2026, 357.5, "2026-12-24T18:30:00",
                               "322   -58  11726      822   12.1   221.4     20018"};
constexpr ShownRow k2000Row = {1999, 365.25, "2000-01-01T00:00:05",
                               "217   -51  10940      833  -51.1   140.2     20011"};

TEST(ExtendedYears, TracksOnA2026Clock) {
  RealtimeRun run(utcMicros(2026, 12, 24, 18, 30, 0));
  run.settings.model.years = orbit::YearSpan::extended;
  const orbit::ElementSet set = setOf(26, 357.5);
  run.writeElements({set});
  run.keyAt(100, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);
  const console::Screen& screen = run.con.screen();
  EXPECT_EQ(cells(screen, 3, 29, 25), "COORDINATES ON 24.12.2026");
  EXPECT_EQ(cells(screen, 9, 15, 50), k2026Row.row);
}

TEST(ExtendedYears, RefusesClocksWhoseYearOrYearBeforeIsMissing) {
  for (int year : {1986, 2086, 2100}) {
    SCOPED_TRACE(year);
    RealtimeRun run(utcMicros(year, 6, 1, 12, 0, 0));
    run.settings.model.years = orbit::YearSpan::extended;
    run.writeElements({setOf(static_cast<float>(year % 100), 150)});
    EXPECT_EQ(run.run(), Next::mainMenu);
    EXPECT_EQ(run.headless.row(1).substr(0, kRefusal.size()), kRefusal);
    // --extended-years is given already: nothing more to suggest.
    EXPECT_TRUE(support::notesAtEnd(run.con).empty());
  }
}

TEST(ExtendedYears, WithoutTheOptionYear2026IsRefused) {
  RealtimeRun run(utcMicros(2026, 12, 24, 18, 30, 0));
  run.writeElements({setOf(26, 357.5)});
  EXPECT_EQ(run.run(), Next::mainMenu);
  EXPECT_EQ(run.headless.row(1).substr(0, kRefusal.size()), kRefusal);
}

TEST(ExtendedYears, RunsFrom1999Into2000OnA1999Set) {
  RealtimeRun run(utcMicros(1999, 12, 31, 23, 59, 50));
  run.settings.model.years = orbit::YearSpan::extended;
  const orbit::ElementSet set = setOf(99, 365.25);
  run.writeElements({set});
  run.keyAt(15000, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);

  const console::Screen& screen = run.con.screen();
  EXPECT_EQ(cells(screen, 3, 44, 10), "31.12.1999");  // the display date of the entry
  const std::string time = cells(screen, 4, 37, 8);
  ASSERT_EQ(time, "00:00:05");
  EXPECT_EQ(cells(screen, 9, 15, 50), k2000Row.row);
  // The model counts on from 1999's days: day 366 and a few seconds.
  const orbit::Look after = modelLook(set, "01-01-2000", time);
  EXPECT_NEAR(after.dayNumber, 366.0 + 5 / 86400.0, 1e-6);
  // Orbit number and phase run on from the last second of 1999.
  const orbit::Look before = modelLook(set, "12-31-1999", "23:59:59");
  const float revolutions =
      after.orbitNumber * 256 + after.phase - (before.orbitNumber * 256 + before.phase);
  EXPECT_GE(revolutions, 0.0f);
  EXPECT_LE(revolutions, 2.0f);
}

// SGP4's azimuth, elevation, range, height, geocentric latitude and west longitude of the
// worked set at the row's instant, seen from the fixture's station; empty when
// python3-sgp4 is missing. The reference is Debian's python3-sgp4, its own process.
std::vector<double> sgp4Row(const ShownRow& shown) {
  const orbit::ElementSet s = setOf(0, 0);
  const std::string script = R"(
import sys, math
from sgp4.api import Satrec, WGS72, jday
from sgp4.propagation import gstime
y, day, inc, raan, ecc, argp, ma, n, when = sys.argv[1:10]
jd0, fr0 = jday(int(y), 1, 1, 0, 0, 0)
r = math.pi / 180
s = Satrec()
s.sgp4init(WGS72, "i", 1, jd0 + fr0 + float(day) - 1.0 - 2433281.5, 0.0, 0.0, 0.0, float(ecc),
           float(argp) * r, float(inc) * r, float(ma) * r, float(n) * 2 * math.pi / 1440.0,
           float(raan) * r)
jd, fr = jday(*map(int, when[:10].split("-")), *map(int, when[11:19].split(":")))
e, p, v = s.sgp4(jd, fr)
t = gstime(jd + fr)
x = (p[0] * math.cos(t) + p[1] * math.sin(t), -p[0] * math.sin(t) + p[1] * math.cos(t), p[2])
lat, lon, a, f = 40.0 * r, -75.0 * r, 6378.137, 1 / 298.257223563
e2 = f * (2 - f)
N = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
st = ((N + 0.1) * math.cos(lat) * math.cos(lon), (N + 0.1) * math.cos(lat) * math.sin(lon),
      (N * (1 - e2) + 0.1) * math.sin(lat))
d = [x[i] - st[i] for i in range(3)]
S = math.sin(lat) * (math.cos(lon) * d[0] + math.sin(lon) * d[1]) - math.cos(lat) * d[2]
E = -math.sin(lon) * d[0] + math.cos(lon) * d[1]
Z = math.cos(lat) * (math.cos(lon) * d[0] + math.sin(lon) * d[1]) + math.sin(lat) * d[2]
rng = math.sqrt(S * S + E * E + Z * Z)
rad = math.sqrt(sum(c * c for c in x))
print(e, (math.atan2(E, -S) / r) % 360, math.asin(Z / rng) / r, rng, rad - 6378.135,
      math.asin(x[2] / rad) / r, (-math.atan2(x[1], x[0]) / r) % 360)
)";
  char args[300];
  std::snprintf(args, sizeof args, " %d %.8f %.4f %.4f %.7f %.4f %.4f %.8f %s", shown.year,
                shown.epochDay, static_cast<double>(s.inclination), static_cast<double>(s.raan),
                static_cast<double>(s.eccentricity), static_cast<double>(s.argPerigee),
                static_cast<double>(s.meanAnomaly), s.meanMotion, shown.instant);
  const std::string command = "/usr/bin/python3 -c '" + script + "'" + args + " 2>/dev/null";
  std::vector<double> values;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return values;
  int error = -1;
  double v[6];
  if (std::fscanf(pipe, "%d %lf %lf %lf %lf %lf %lf", &error, &v[0], &v[1], &v[2], &v[3], &v[4],
                  &v[5]) == 7 &&
      error == 0) {
    values.assign(v, v + 6);
  }
  ::pclose(pipe);
  return values;
}

// The rows stand as near SGP4 as the program's model does: its position lies within some
// 40 km of SGP4's a day from the epoch, the single-precision orbit count of revolution
// 20000 moving it in steps of 1/512 of a revolution along the track. At the ranges here
// (11000 km) that is a fraction of a degree; the whole degrees of the row add half a degree.
TEST(ExtendedYears, TheShownRowsStandNearSgp4) {
  for (const ShownRow& shown : {k2026Row, k2000Row}) {
    SCOPED_TRACE(shown.instant);
    const std::vector<double> reference = sgp4Row(shown);
    if (reference.empty()) {
      GTEST_SKIP() << "python3-sgp4 is not installed (/usr/bin/python3 cannot import sgp4): "
                      "the shown rows were not checked against SGP4";
    }
    double az, el, range, height, lat, west;
    int orbit;
    ASSERT_EQ(std::sscanf(shown.row, "%lf %lf %lf %lf %lf %lf %d", &az, &el, &range, &height, &lat,
                          &west, &orbit),
              7);
    EXPECT_NEAR(az, reference[0], 1.5);
    EXPECT_NEAR(el, reference[1], 1.5);
    EXPECT_NEAR(range, reference[2], 60.0);
    EXPECT_NEAR(height, reference[3], 20.0);
    EXPECT_NEAR(lat, reference[4], 0.7);
    EXPECT_NEAR(west, reference[5], 1.0);
  }
}

}  // namespace
}  // namespace realtime
