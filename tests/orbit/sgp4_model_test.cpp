// The model's edges beyond the verification set: elements it must refuse with a named
// status, never a NaN; the epoch given as a Julian date; the sidereal angle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "orbit/sgp4/sgp4.hpp"

namespace orbit::sgp4 {
namespace {

// An ISS-like set of 2026.
Elements issLike() {
  // Each test starts from this valid set and overwrites a field or two, so an expected failure
  // comes from that change alone.
  Elements e;
  e.catalogue = 25544;
  e.epochYear = 2026;
  e.epochDay = 358.12345678;
  e.meanMotion = 15.50103472;
  e.eccentricity = 0.0006703;
  e.inclination = 51.6416;
  e.raan = 247.4627;
  e.argPerigee = 130.5360;
  e.meanAnomaly = 325.0288;
  e.bstar = 0.10270e-3;
  return e;
}

// isfinite is false for infinities as well as NaN, so one bad component fails the whole vector.
bool finite(const Vector& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

TEST(Sgp4Model, RefusesElementsItCannotRunWithANamedStatus) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    // The lambdas capture nothing, which lets them convert to this plain function pointer; the NaN
    // therefore arrives as the second argument, and the cases that don't need it ignore it.
    void (*change)(Elements&, double);
    Status expected;
  };
  const Case cases[] = {
      {"eccentricity 1", [](Elements& e, double) { e.eccentricity = 1.0; },
       Status::meanEccentricityOutOfRange},
      {"negative eccentricity", [](Elements& e, double) { e.eccentricity = -0.01; },
       Status::meanEccentricityOutOfRange},
      {"zero mean motion", [](Elements& e, double) { e.meanMotion = 0.0; },
       Status::meanMotionNotPositive},
      {"negative mean motion", [](Elements& e, double) { e.meanMotion = -15.0; },
       Status::meanMotionNotPositive},
      {"NaN inclination", [](Elements& e, double n) { e.inclination = n; },
       Status::invalidElements},
      {"infinite drag", [](Elements& e, double) { e.bstar = HUGE_VAL; }, Status::invalidElements},
      {"NaN epoch", [](Elements& e, double n) { e.epochDay = n; }, Status::invalidElements},
      {"year 20000", [](Elements& e, double) { e.epochYear = 20000; }, Status::invalidElements},
      // A perigee 300 km under the surface.
      {"below the ground", [](Elements& e, double) { e.meanMotion = 17.5; }, Status::decayed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Elements e = issLike();
    c.change(e, nan);
    Propagator model;
    EXPECT_EQ(model.init(e), c.expected);
    // The status from init has to stick: propagating a refused set reports the same reason again,
    // with vectors that are still finite.
    const State later = model.propagate(60.0);
    EXPECT_EQ(later.status, c.expected);
    EXPECT_TRUE(finite(later.position) && finite(later.velocity));
  }
}

// Sets that start sound and fail later: heavy drag, an orbit at the edge of the Earth and a
// near-parabolic one. Every instant gives either a finite state or a named error.
TEST(Sgp4Model, NeverGivesANumberThatIsNotFinite) {
  std::vector<Elements> sets;
  Elements heavyDrag = issLike();
  heavyDrag.bstar = 0.9;
  sets.push_back(heavyDrag);
  Elements negativeDrag = issLike();
  negativeDrag.bstar = -0.9;
  sets.push_back(negativeDrag);
  Elements grazing = issLike();
  grazing.meanMotion = 16.4;
  grazing.eccentricity = 0.001;
  sets.push_back(grazing);
  Elements parabolic = issLike();
  parabolic.meanMotion = 0.5;
  parabolic.eccentricity = 0.999;
  parabolic.bstar = 0.01;
  sets.push_back(parabolic);
  // At 180 degrees 1 + cos(i) is zero, a divisor in SGP4's long-period terms. One revolution per
  // sidereal day also brings in the deep-space part of the model with its resonance.
  Elements retrogradeEquatorial = issLike();
  retrogradeEquatorial.inclination = 180.0;
  retrogradeEquatorial.meanMotion = 1.0027;
  sets.push_back(retrogradeEquatorial);
  for (const Elements& e : sets) {
    SCOPED_TRACE(std::to_string(e.meanMotion) + " rev/day, bstar " + std::to_string(e.bstar));
    Propagator model;
    // The status is not checked here because a set may be refused at once or fail later; the loop
    // accepts both.
    model.init(e);
    bool failed = false;
    // Minutes from the epoch, about 20.8 days either way. The steps of 37 run from -30000 to
    // 29977, 1622 instants, and fall at changing points of the orbit.
    for (double t = -30000.0; t <= 30000.0; t += 37.0) {
      const State s = model.propagate(t);
      EXPECT_TRUE(finite(s.position) && finite(s.velocity)) << t;
      // A failed state must carry a zero position, not the last or a half-computed one.
      if (s.status != Status::ok) {
        failed = true;
        EXPECT_EQ(s.position, (Vector{0, 0, 0}));
      }
    }
    // An unusable time gives invalidTime only if the set works at its epoch; otherwise the set's
    // own status takes precedence.
    for (double t : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL}) {
      EXPECT_EQ(model.propagate(t).status, model.propagate(0.0).status == Status::ok
                                               ? Status::invalidTime
                                               : model.propagate(0.0).status);
    }
    if (e.bstar == 0.9) {
      EXPECT_TRUE(failed) << "heavy drag must decay within three weeks";
    }
  }
}

TEST(Sgp4Model, EpochAsJulianDate) {
  struct Case {
    // The fraction can be negative and move the date into another year: 2460676.5 is 2025 January
    // 1 0 h, so -0.5 gives noon on December 31, day 366.5 of 2024.
    double jd, fraction;
    int year;
    double day;
  };
  // J2000.0 is 2000 January 1.5; 1999 December 31 0 h is JD 2451543.5; 2024 is a leap year.
  const Case cases[] = {
      {2451545.0, 0.0, 2000, 1.5},    {2451543.5, 0.25, 1999, 365.25},
      {2460676.5, -0.5, 2024, 366.5}, {2461398.5, 0.123456789, 2026, 358.123456789},
      {2433282.5, 0.0, 1950, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.jd) + " + " + std::to_string(c.fraction));
    const Elements e = withJulianEpoch(issLike(), c.jd, c.fraction);
    EXPECT_EQ(e.epochYear, c.year);
    // A double near 2.46 million resolves only about 4.7e-10 day, so this tolerance needs the
    // fraction kept apart from the date. The next check compares whole Julian dates and is looser
    // for that reason.
    EXPECT_NEAR(e.epochDay, c.day, 1e-10);
    EXPECT_NEAR(epochJulianDate(e), c.jd + c.fraction, 1e-8);
  }
}

// Greenwich mean sidereal angle by the reference library's own function, run at test time.
std::vector<double> referenceSiderealAngles(const std::vector<double>& dates) {
  std::string command =
      "/usr/bin/python3 -c 'import sys\nfrom sgp4.propagation import gstime\n"
      "for a in sys.argv[1:]: print(repr(gstime(float(a))))'";
  char number[64];
  for (double d : dates) {
    // Seventeen significant digits bring the same double back in Python; the leading space
    // separates the arguments.
    std::snprintf(number, sizeof number, " %.17g", d);
    command += number;
  }
  // Without the module Python prints only an error, discarded here, so the list comes back empty
  // and the caller skips.
  command += " 2>/dev/null";
  std::vector<double> angles;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return angles;
  double a = 0;
  while (std::fscanf(pipe, "%lf", &a) == 1) angles.push_back(a);
  ::pclose(pipe);
  return angles;
}

TEST(Sgp4Model, SiderealAngle) {
  // The textbook example: 20 August 1992 12:14 UT1 gives 152.578787810 degrees.
  EXPECT_NEAR(
      greenwichSiderealAngle(2448854.5 + (12.0 + 14.0 / 60.0) / 24.0) * 180.0 / std::numbers::pi,
      152.578787810, 1e-8);
  const std::vector<double> dates = {2433281.5, 2451545.0, 2455197.25, 2461398.623456789,
                                     2488069.5};
  const std::vector<double> expected = referenceSiderealAngles(dates);
  // A short list means the reference did not run. The textbook check above has already been made
  // by then.
  if (expected.size() != dates.size()) {
    GTEST_SKIP() << "python3-sgp4 is not installed (/usr/bin/python3 cannot import sgp4)";
  }
  for (std::size_t i = 0; i < dates.size(); ++i) {
    SCOPED_TRACE(dates[i]);
    const double angle = greenwichSiderealAngle(dates[i]);
    // The angles are compared without wrapping, so both sides must reduce to the same turn, from 0
    // up to but not including 2 pi.
    EXPECT_NEAR(angle, expected[i], 1e-12);
    EXPECT_GE(angle, 0.0);
    EXPECT_LT(angle, 2.0 * std::numbers::pi);
  }
}

}  // namespace
}  // namespace orbit::sgp4
