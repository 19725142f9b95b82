// How far the program's orbit model (Kepler with the drift of node and perigee) stands from
// the model element providers fit their sets with, SGP4, for an ISS-like set of 2026. The
// reference is Debian's python3-sgp4, run as its own process: an independent program.
//
// Measured, as the largest distance over one revolution from each instant on: 12.6 km from
// the epoch, 13.5 km from a day after it, 32.9 km from three days and 130 km from a week.
// With the revolution count of today's ISS (48000) the single-precision orbit count moves in
// steps of 1/256 of a revolution, which adds up to 80 km along the track: 34, 80, 20 and
// 128 km. The bounds leave a little room above those figures.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "orbit/model.hpp"
#include "orbit/time_base.hpp"

namespace orbit {
namespace {

// ISS-like, epoch 24 December 2026 02:57:46.666 UTC, with the decay terms of a low orbit.
constexpr const char* kLine1 =
    "1 25544U 98067A   26358.12345678  .00016717  00000-0  10270-3 0  9995";
constexpr const char* kLine2 =
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472480009";

ElementSet issLike() {
  ElementSet s;
  s.name = "ISS";
  s.epochYear = 26;
  s.epochDay = 358.12345678;
  s.inclination = static_cast<float>(51.6416);
  s.raan = static_cast<float>(247.4627);
  s.eccentricity = static_cast<float>(0.0006703);
  s.argPerigee = static_cast<float>(130.5360);
  s.meanAnomaly = static_cast<float>(325.0288);
  s.meanMotion = 15.50103472;
  s.epochOrbit = 48000;
  return s;
}

struct Vector {
  double x, y, z;
};

// SGP4's Earth-fixed positions (km) at the given days after the epoch: its TEME position
// turned by the Greenwich mean sidereal angle of the same library. Empty when
// python3-sgp4 is missing.
std::vector<Vector> sgp4Positions(const std::vector<double>& days) {
  const std::string script =
      "import sys, math\n"
      "from sgp4.api import Satrec\n"
      "from sgp4.propagation import gstime\n"
      "s = Satrec.twoline2rv(sys.argv[1], sys.argv[2])\n"
      "for d in sys.argv[3:]:\n"
      "  jd, fr = s.jdsatepoch, s.jdsatepochF + float(d)\n"
      "  e, r, v = s.sgp4(jd, fr)\n"
      "  t = gstime(jd + fr)\n"
      "  print(e, r[0]*math.cos(t) + r[1]*math.sin(t), -r[0]*math.sin(t) + r[1]*math.cos(t), "
      "r[2])\n";
  std::string command = "/usr/bin/python3 -c '" + script + "' '" + kLine1 + "' '" + kLine2 + "'";
  for (double d : days) command += " " + std::to_string(d);
  command += " 2>/dev/null";
  std::vector<Vector> positions;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return positions;
  int error = -1;
  Vector p{};
  while (std::fscanf(pipe, "%d %lf %lf %lf", &error, &p.x, &p.y, &p.z) == 4 && error == 0) {
    positions.push_back(p);
  }
  ::pclose(pipe);
  if (positions.size() != days.size()) positions.clear();
  return positions;
}

// The program's Earth-fixed position at `days` after the epoch, from the fix's radius and
// sub-satellite point.
Vector modelPosition(const ElementSet& set, double days) {
  ModelConstants constants = setModelConstants();
  GroundStation station;
  const StationVector vector = prepareStation(station, constants);
  SiderealTable table;
  EXPECT_EQ(loadSiderealTable(27, table, YearSpan::extended), SiderealCheck::ok);
  SatelliteEntry entry;
  static_cast<ElementSet&>(entry) = set;
  const OrbitConstants orbit = prepareOrbit(entry, constants);
  const double T = entry.epochDay + days;
  const OrbitState state = propagate(entry, orbit, constants, T);
  const SatelliteFix fix = locate(entry, orbit, state, vector, constants,
                                  siderealValue(table, entry.epochYear, 0.0f), T, nullptr);
  const double rad = M_PI / 180.0;
  const double lat = double(fix.subLatitude) * rad;
  const double east = -double(fix.subWestLongitude) * rad;
  const double r = fix.radius;
  return {r * std::cos(lat) * std::cos(east), r * std::cos(lat) * std::sin(east),
          r * std::sin(lat)};
}

// The largest distance over one revolution (16 instants) from each of the given days on.
std::vector<double> largestDistances(const ElementSet& set, const std::vector<double>& from) {
  std::vector<double> days;
  for (double d : from) {
    for (int k = 0; k < 16; ++k) days.push_back(d + k / 16.0 / set.meanMotion);
  }
  const std::vector<Vector> reference = sgp4Positions(days);
  std::vector<double> largest(from.size(), 0.0);
  if (reference.empty()) return {};
  for (std::size_t i = 0; i < days.size(); ++i) {
    const Vector m = modelPosition(set, days[i]);
    const Vector& r = reference[i];
    largest[i / 16] = std::max(largest[i / 16], std::hypot(m.x - r.x, m.y - r.y, m.z - r.z));
  }
  return largest;
}

TEST(Sgp4Reference, TheModelStaysNearTheProvidersModelForAWeek) {
  const std::vector<double> from = {0, 1, 3, 7};
  // The set with a small revolution count: the model itself.
  ElementSet set = issLike();
  set.epochOrbit = 480;
  const std::vector<double> model = largestDistances(set, from);
  if (model.empty()) {
    GTEST_SKIP() << "python3-sgp4 is not installed (/usr/bin/python3 cannot import sgp4): "
                    "the accuracy against SGP4 was not measured";
  }
  // The same set with the revolution count of today's ISS: the orbit count, held in single
  // precision, then has steps of 1/256 of a revolution, up to 80 km along the track.
  const std::vector<double> today = largestDistances(issLike(), from);
  ASSERT_EQ(today.size(), from.size());
  const double modelBound[] = {15, 18, 40, 150};
  const double todayBound[] = {100, 100, 100, 200};
  for (std::size_t i = 0; i < from.size(); ++i) {
    std::printf(
        "from day %.0f, over one revolution: within %.1f km of SGP4 (revolution 480), "
        "%.1f km (revolution 48000)\n",
        from[i], model[i], today[i]);
    EXPECT_LT(model[i], modelBound[i]) << from[i] << " days";
    EXPECT_LT(today[i], todayBound[i]) << from[i] << " days";
  }
}

}  // namespace
}  // namespace orbit
