/*
 * Checks the orbit model from an element set and a station to the look angles. The constants are
 * set first; prepareStation then gives the station vector, prepareOrbit the constants of the set,
 * propagate the state at a day number, and locate the fix as the station sees it. prepareOrbit
 * also writes the semi-major axis back into the entry, and a RangeRateMemory carries range and
 * instant from one fix to the next, so the order of calls matters. Unusable element sets have to
 * end in finite values or in a failure with a code.
 */
#include "orbit/model.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "numbers/failure.hpp"
#include "support/worked_example.hpp"

namespace orbit {
namespace {

// The worked fix: the element set, the station and the instant 10 April 1987, 14:20:00 UTC.
GroundStation station(float latitude, float westLongitude, double heightM) {
  GroundStation g;
  g.latitude = latitude;
  g.westLongitude = westLongitude;
  g.heightM = heightM;
  return g;
}

// Handed to locate directly, so these tests need no sidereal table.
constexpr float kG0of87 = 0.2753559867f;
// Day 100 plus 860 of 1440 minutes, 100.5972222.
const double kWorkedT = 100.0 + dayFraction(14, 20, 0);

// Each test gets a fresh fixture, so what prepareOrbit or a test changes in entry does not reach
// the next one.
class WorkedFix : public testing::Test {
 protected:
  // Has to stand before sv: members are initialised in the order of their declaration, and sv is
  // computed from c.
  ModelConstants c = setModelConstants();
  StationVector sv = prepareStation(station(40, 75, 100), c);
  SatelliteEntry entry = worked::elementSet();

  // Runs the whole chain anew for each instant. The memory belongs to the caller, who passes the
  // same one again to get a range rate, or null to get none.
  SatelliteFix fixAt(double T, RangeRateMemory* memory) {
    const OrbitConstants o = prepareOrbit(entry, c);
    const OrbitState s = propagate(entry, o, c, T);
    return locate(entry, o, s, sv, c, kG0of87, T, memory);
  }
};

TEST_F(WorkedFix, StationVector) {
  EXPECT_NEAR(sv.rho, 6369.42f, 0.005f);
  EXPECT_NEAR(sv.Xs, 1266.34f, 0.005f);
  EXPECT_NEAR(sv.Ys, -4726.05f, 0.005f);
  EXPECT_NEAR(sv.Zs, 4078.03f, 0.005f);
  // The singles nearest to 2 pi, pi / 180 and 1 / 298.16.
  EXPECT_EQ(c.twoPi, 6.2831855f);
  EXPECT_EQ(c.degree, 0.017453292f);
  EXPECT_EQ(c.flattening, 0.003353904f);
}

TEST_F(WorkedFix, OrbitStateAtTheInstant) {
  const OrbitConstants o = prepareOrbit(entry, c);
  EXPECT_NEAR(o.a, 7203.45f, 0.005f);
  EXPECT_EQ(entry.semiMajorAxis, o.a);
  const OrbitState s = propagate(entry, o, c, kWorkedT);
  EXPECT_NEAR(s.raanNow, 150.0956f, 5e-5f);
  EXPECT_NEAR(s.argPerigeeNow, 79.7202f, 5e-5f);
  EXPECT_EQ(s.N, 20002.15820f);  // the single-precision value
  EXPECT_EQ(s.orbitNumber, 20002.0f);
  // The phase is the fraction of N in 256ths, cut off: 0.158203 * 256 = 40.5 gives 40. The same
  // fraction times 2 pi is the mean anomaly, 0.99402.
  EXPECT_EQ(s.phase, 40.0f);
  EXPECT_NEAR(s.meanAnomalyNow, 0.99402f, 5e-6f);
}

TEST_F(WorkedFix, LookAnglesSubPointAndDoppler) {
  RangeRateMemory memory;
  // This earlier fix fills the memory. The next one is 60 seconds later, so its range rate is
  // (892.26 - 1112.66) / 60, about -3.673 km/s; the satellite comes closer and the Doppler shift
  // is positive.
  const SatelliteFix before = fixAt(kWorkedT - 1.0 / 1440.0, &memory);
  EXPECT_NEAR(before.range, 1112.66f, 0.005f);
  const SatelliteFix f = fixAt(kWorkedT, &memory);
  EXPECT_EQ(f.dayNumber, kWorkedT);
  EXPECT_NEAR(f.radius, 7198.74f, 0.005f);
  EXPECT_NEAR(f.height, 820.58f, 0.005f);
  // The height is taken above the equatorial radius, not above the flattened Earth below the
  // satellite.
  EXPECT_EQ(f.height, f.radius - 6378.16f);
  EXPECT_NEAR(f.range, 892.26f, 0.005f);
  EXPECT_NEAR(f.elevation, 67.11f, 0.005f);
  EXPECT_NEAR(f.azimuth, 358.51f, 0.005f);
  EXPECT_NEAR(f.subLatitude, 42.595f, 5e-4f);
  EXPECT_NEAR(f.subWestLongitude, 75.098f, 5e-4f);
  EXPECT_NEAR(f.rangeRate, -3.6735f, 5e-5f);
  EXPECT_NEAR(dopplerShift(f.rangeRate, entry.beaconMHz, c), 1786.5f, 0.05f);
  EXPECT_EQ(memory.dayNumber, kWorkedT);
  EXPECT_EQ(memory.range, f.range);
  // The fix carries the orbit state it was located from.
  EXPECT_EQ(f.orbitNumber, 20002.0f);
  EXPECT_EQ(f.phase, 40.0f);
}

TEST_F(WorkedFix, TheRoundingOfTheOrbitCountShows) {
  // With N kept in double the same instant gives other look angles.
  const OrbitConstants o = prepareOrbit(entry, c);
  OrbitState s = propagate(entry, o, c, kWorkedT);
  const double n = static_cast<double>(o.Nep) + (kWorkedT - entry.epochDay) * entry.meanMotion;
  // Near 20002 singles are 1/512 apart, which is 0.7 degrees of mean anomaly. Only this field is
  // replaced, so the change in the look angles comes from that rounding alone.
  s.meanAnomalyNow = c.twoPi * static_cast<float>(n - std::floor(n));
  const SatelliteFix f = locate(entry, o, s, sv, c, kG0of87, kWorkedT, nullptr);
  EXPECT_NEAR(f.elevation, 66.30f, 0.005f);
  EXPECT_NEAR(f.azimuth, 359.01f, 0.005f);
}

TEST_F(WorkedFix, RangeRateOfTheFirstStepAndOfTheSameInstant) {
  RangeRateMemory memory;
  // The first fix has nothing to compare with and returns a marker, but it fills the memory for
  // the next one.
  EXPECT_EQ(fixAt(kWorkedT, &memory).rangeRate, kFirstStepRangeRate);
  EXPECT_TRUE(memory.filled);
  // No time has passed since the last fix, so there is nothing to divide by and a second marker
  // takes the place of the quotient.
  const SatelliteFix again = fixAt(kWorkedT, &memory);
  EXPECT_EQ(again.rangeRate, -9e9f);
  // Its Doppler shift is a huge positive number, still finite.
  const float doppler = dopplerShift(again.rangeRate, entry.beaconMHz, c);
  EXPECT_GT(doppler, 4e12f);
  EXPECT_TRUE(std::isfinite(doppler));
  // Without a memory (realtime) no range rate is formed.
  EXPECT_EQ(fixAt(kWorkedT, nullptr).rangeRate, 0.0f);
}

TEST_F(WorkedFix, BeforeTheEpochTheCountRunsBackwards) {
  const OrbitConstants o = prepareOrbit(entry, c);
  const OrbitState atEpoch = propagate(entry, o, c, entry.epochDay);
  const OrbitState later = propagate(entry, o, c, entry.epochDay + 1.0);
  const OrbitState earlier = propagate(entry, o, c, entry.epochDay - 1.0);
  // At the epoch no drift has built up, so the angles come back exactly and not just nearly.
  EXPECT_EQ(atEpoch.raanNow, entry.raan);
  EXPECT_EQ(atEpoch.argPerigeeNow, entry.argPerigee);
  EXPECT_NEAR(earlier.raanNow - entry.raan, -(later.raanNow - entry.raan), 1e-4f);
  EXPECT_NEAR(earlier.argPerigeeNow - entry.argPerigee, -(later.argPerigeeNow - entry.argPerigee),
              1e-4f);
  // At 98.7 degrees the node advances and the perigee regresses: before the epoch the other way.
  EXPECT_LT(earlier.raanNow, entry.raan);
  EXPECT_GT(earlier.argPerigeeNow, entry.argPerigee);
  // N = 20000.7778 - 14.2 = 19986.578
  EXPECT_NEAR(earlier.N, 19986.578f, 0.002f);
  EXPECT_EQ(earlier.orbitNumber, 19986.0f);
  EXPECT_GE(earlier.meanAnomalyNow, 0.0f);
}

TEST(StationVector, EquatorMidLatitudeHeightAndPoles) {
  ModelConstants c = setModelConstants();
  const StationVector zero = prepareStation(station(0, 0, 0), c);
  EXPECT_EQ(zero.rho, 6378.16f);
  EXPECT_EQ(zero.Xs, 6378.16f);
  EXPECT_NEAR(zero.Ys, 0.0f, 1e-9f);
  EXPECT_EQ(zero.Zs, 0.0f);

  const StationVector mid = prepareStation(station(45, 0, 0), c);
  EXPECT_NEAR(mid.rho, 6367.46f, 0.005f);
  // The flattening puts the geocentric latitude about 0.19 degrees below the geodetic 45.
  EXPECT_NEAR(mid.geoLat / c.degree, 44.8075f, 5e-5f);
  const StationVector high = prepareStation(station(45, 0, 1000), c);
  // The height is given in metres and rho is in kilometres, so 1000 adds 1.
  EXPECT_EQ(high.rho, mid.rho + 1.0f);

  // At the poles the cosine of the latitude rounds to a tiny negative number; the geocentric
  // latitude is then the geodetic one and the station stays at its own pole.
  for (float latitude : {90.0f, -90.0f}) {
    SCOPED_TRACE(latitude);
    const StationVector pole = prepareStation(station(latitude, 75, 0), c);
    EXPECT_NEAR(pole.rho, 6356.77f, 0.005f);
    EXPECT_EQ(pole.geoLat, std::copysign(1.5707964f, latitude));  // pi / 2 in single
    EXPECT_NEAR(pole.Zs, std::copysign(6356.77f, latitude), 0.005f);
    EXPECT_NEAR(pole.Xs, 0.0f, 0.01f);
    EXPECT_NEAR(pole.Ys, 0.0f, 0.01f);
  }
}

TEST(PrepareOrbit, SemiMajorAxisAndPrecessionFactor) {
  ModelConstants c = setModelConstants();
  prepareStation(station(0, 0, 0), c);
  SatelliteEntry e = worked::elementSet();
  e.eccentricity = 0.0f;
  // A round orbit with a simple mean motion leaves the eccentricity out of the results, so q and
  // sq are exactly 1.
  e.meanMotion = 14.0;
  OrbitConstants o = prepareOrbit(e, c);
  EXPECT_NEAR(o.a, 7271.89f, 0.005f);
  EXPECT_NEAR(o.K, 6.2877f, 5e-5f);
  EXPECT_EQ(o.q, 1.0f);
  EXPECT_EQ(o.sq, 1.0f);
  EXPECT_EQ(o.Nep, 20000.777f);  // 20000 + 280 / 360 as the nearest single, 20000.77734375
  e.meanMotion = 1.0;
  o = prepareOrbit(e, c);
  // The axis goes with the mean motion to the power -2/3: from 14 revolutions to 1 it grows by
  // about 5.809, and 7271.89 * 5.809 is about 42241.
  EXPECT_NEAR(o.a, 42240.84f, 0.005f);
  EXPECT_EQ(e.semiMajorAxis, o.a);
}

TEST(Locate, CircularOrbitNeedsNoIteration) {
  ModelConstants c = setModelConstants();
  const StationVector sv = prepareStation(station(40, 75, 100), c);
  SatelliteEntry e = worked::elementSet();
  e.eccentricity = 0.0f;
  const OrbitConstants o = prepareOrbit(e, c);
  for (double T : {100.6, 101.13, 150.0}) {
    SCOPED_TRACE(T);
    const OrbitState s = propagate(e, o, c, T);
    const SatelliteFix f = locate(e, o, s, sv, c, kG0of87, T, nullptr);
    // On a circle the distance is the semi-major axis everywhere, so the radius has to match to
    // the last bit at any instant.
    EXPECT_EQ(f.radius, o.a);
    EXPECT_EQ(f.height, o.a - c.earthRadius);
  }
}

// The prediction's step with the orbit prepared once gives, bit for bit, what preparing,
// propagating and locating at every step gives; below the minimum elevation it leaves out
// only the azimuth and the sub-satellite point, which no row shows.
TEST(PredictionStep, IsTheFixOfPrepareOrbitPropagateAndLocate) {
  ModelConstants c = setModelConstants();
  const StationVector sv = prepareStation(station(40, 75, 100), c);
  // A long, eccentric orbit beside the nearly round worked one, so that Kepler's equation takes
  // real work at many of the steps.
  SatelliteEntry eccentric = worked::elementSet();
  eccentric.eccentricity = 0.72f;
  eccentric.meanMotion = 2.00563;
  // Comparing bits is stricter than ==: it tells 0 from -0, and it does not fail on two identical
  // NaN patterns.
  auto same = [](float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  };
  for (const SatelliteEntry& set : {worked::elementSet(), eccentric}) {
    SCOPED_TRACE(set.eccentricity);
    // With minus infinity no step lies below the minimum, so each one is compared in full; with 10
    // degrees the shortened steps occur too.
    for (float minElevation : {-std::numeric_limits<float>::infinity(), 10.0f}) {
      // Both sides get their own copy, because prepareOrbit writes into the entry it is given.
      SatelliteEntry once = set;
      SatelliteEntry everyStep = set;
      const OrbitConstants o = prepareOrbit(once, c);
      // Two memories, so that each side forms its range rate from its own previous range.
      RangeRateMemory memory;
      RangeRateMemory referenceMemory;
      OrbitState fs;
      SatelliteFix f;
      for (int k = 1; k <= 3000; ++k) {
        // T is formed from k each time and not summed up, so no rounding error builds up over the
        // 3000 minutes, a little more than two days.
        const double T = 100.5 + k * (1.0 / 1440.0);
        stepPropagate(once, o, c, T, fs);
        stepLocate(once, o, sv, c, kG0of87, T, memory, minElevation, fs, f);
        const OrbitConstants r = prepareOrbit(everyStep, c);
        const OrbitState gs = propagate(everyStep, r, c, T);
        const SatelliteFix g = locate(everyStep, r, gs, sv, c, kG0of87, T, &referenceMemory);
        // These fields have to match below the minimum elevation as well. The range rate is among
        // them, so a step that is not shown still has to update the memory.
        ASSERT_TRUE(same(f.elevation, g.elevation) && same(f.range, g.range) &&
                    same(f.radius, g.radius) && same(f.rangeRate, g.rangeRate) &&
                    same(f.phase, g.phase) && same(f.orbitNumber, g.orbitNumber) &&
                    same(fs.meanAnomalyNow, gs.meanAnomalyNow))
            << "T " << T;
        // f is reused from step to step, so below the minimum these three fields are not results
        // of this step and are not compared.
        if (f.elevation < minElevation) continue;
        ASSERT_TRUE(same(f.azimuth, g.azimuth) && same(f.subLatitude, g.subLatitude) &&
                    same(f.subWestLongitude, g.subWestLongitude))
            << "T " << T;
      }
    }
  }
}

TEST(DirectionAngle, AzimuthRule) {
  ModelConstants c = setModelConstants();
  prepareStation(station(0, 0, 0), c);
  struct Row {
    float n, e, azimuth;
  };
  // With a north component of 0 the azimuth is 270 for a negative east component and 90 otherwise,
  // which also settles the case 0, 0.
  const Row rows[] = {
      {1, 0, 0},    {0, 1, 90}, {-1, 0, 180},  {0, -1, 270},
      {1, -1, 315}, {0, 0, 90}, {-1, -1, 225}, {1, 1, 45},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.n << ", " << r.e);
    EXPECT_NEAR(directionAngle(r.n, r.e, c) / c.degree, r.azimuth, 1e-4f);
  }
}

TEST(PropagateTheOrbitCount, OrbitNumberAndPhaseAtTheBoundary) {
  ModelConstants c = setModelConstants();
  prepareStation(station(0, 0, 0), c);
  SatelliteEntry e = worked::elementSet();
  // With a mean anomaly of 0 the count at the epoch is the epoch orbit itself, so each row sets
  // the fraction directly.
  e.meanAnomaly = 0.0f;
  struct Row {
    float epochOrbit, orbitNumber, phase;
  };
  // 20000.999 is stored as 20000 + 511/512, and 511/512 * 256 = 255.5 is cut off to 255. The phase
  // therefore stays below 256, and the next orbit starts at 0.
  const Row rows[] = {{20000.999f, 20000, 255}, {20001.0f, 20001, 0}, {20000.5f, 20000, 128}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.epochOrbit);
    e.epochOrbit = r.epochOrbit;
    const OrbitConstants o = prepareOrbit(e, c);
    const OrbitState s = propagate(e, o, c, e.epochDay);
    EXPECT_EQ(s.orbitNumber, r.orbitNumber);
    EXPECT_EQ(s.phase, r.phase);
    if (r.phase == 0) {
      EXPECT_EQ(s.meanAnomalyNow, 0.0f);  // at perigee
    }
  }
}

// A hand-made state: perigee along P, 90 degrees ahead along Q, the Earth not turned (T = 0,
// G0 = 0), seen from a station at latitude 0, west longitude 0, height 0.
class Geometry : public testing::Test {
 protected:
  // Declared before sv, which is computed from it.
  ModelConstants c = setModelConstants();
  StationVector sv = prepareStation(station(0, 0, 0), c);
  SatelliteEntry entry;  // e = 0

  // With e = 0, q = sq = 1 and Q set to zero, the satellite stands at a times P. P is used as
  // given, without being scaled to length 1, so a caller can also place the satellite slightly off
  // the sphere.
  SatelliteFix fixWithPerigeeAlong(float px, float py, float pz, float a) {
    OrbitConstants o;
    o.a = a;
    o.q = o.sq = 1.0f;
    OrbitState s;
    s.Px = px, s.Py = py, s.Pz = pz;
    s.Qx = 0, s.Qy = 0, s.Qz = 0;
    return locate(entry, o, s, sv, c, 0.0f, 0.0, nullptr);
  }
};

TEST_F(Geometry, SatelliteAtTheZenith) {
  const SatelliteFix f = fixWithPerigeeAlong(1, 0, 0, 7000.0f);
  EXPECT_EQ(f.elevation, 90.0f);
  // Seen from directly below, the range is just the difference of the two radii. The tolerance
  // leaves room for single precision.
  EXPECT_NEAR(f.range, 7000.0f - 6378.16f, 1e-3f);
  EXPECT_EQ(f.azimuth, 90.0f);  // north and east components 0
  EXPECT_EQ(f.subLatitude, 0.0f);
  EXPECT_EQ(f.subWestLongitude, 360.0f);
}

// West longitudes of points on the equator at the east longitudes 0, 45, ... 315 (the
// Earth not turned: x towards 0, y towards 90 east).
TEST_F(Geometry, SubPointWestLongitudeAllRoundTheEquator) {
  const float h = 0.70710677f;  // cos 45
  const struct {
    float px, py, westLongitude;
  } rows[] = {
      {1, 0, 360},  // not 0
      {h, h, 315}, {0, 1, 270}, {-h, h, 225}, {-1, 0, 180}, {-h, -h, 135}, {0, -1, 90}, {h, -h, 45},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.westLongitude);
    // West longitude is 360 minus the east longitude: P along y points to 90 east and gives 270.
    const SatelliteFix f = fixWithPerigeeAlong(r.px, r.py, 0, 7000.0f);
    EXPECT_NEAR(f.subWestLongitude, r.westLongitude, 1e-4f);
    EXPECT_EQ(f.subLatitude, 0.0f);
  }
}

TEST_F(Geometry, SatelliteAtTheStationItself) {
  // Using the station's own distance as the axis makes the range exactly 0. The direction is then
  // undefined, and the test asks for 90 degrees of elevation and an azimuth that is not NaN.
  const SatelliteFix f = fixWithPerigeeAlong(1, 0, 0, sv.Xs);
  EXPECT_EQ(f.range, 0.0f);
  EXPECT_EQ(f.elevation, 90.0f);
  EXPECT_TRUE(std::isfinite(f.azimuth));
}

TEST_F(Geometry, SatelliteOverThePoles) {
  for (float pz : {1.0f, -1.0f}) {
    SCOPED_TRACE(pz);
    const SatelliteFix f = fixWithPerigeeAlong(0, 0, pz, 7000.0f);
    EXPECT_EQ(f.subLatitude, 90.0f * pz);
    EXPECT_EQ(f.subWestLongitude, 270.0f);  // Xf = Yf = 0
    // From the equator a satellite over a pole is 7000 km along the horizon plane and 6378.16 km
    // below it, which gives about -42.3 degrees for either pole.
    EXPECT_NEAR(f.elevation, -std::atan(6378.16f / 7000.0f) / c.degree, 1e-3f);
  }
  // Rounding that puts the satellite marginally beyond the axis still gives the pole.
  const SatelliteFix f = fixWithPerigeeAlong(0, 0, 1.0000001f, 7000.0f);
  // The length is one step above 1 in single precision; an arc sine taken of such a value would be
  // NaN.
  EXPECT_EQ(f.subLatitude, 90.0f);
}

// Takes state and fix together so that one call covers a whole result. Orbit number and phase are
// read from the fix, which carries them over from the state.
bool allFinite(const std::pair<OrbitState, SatelliteFix>& located) {
  const auto& [s, f] = located;
  for (float v : {s.raanNow,
                  s.argPerigeeNow,
                  s.sinRaan,
                  s.cosRaan,
                  s.sinArgp,
                  s.cosArgp,
                  s.Px,
                  s.Py,
                  s.Pz,
                  s.Qx,
                  s.Qy,
                  s.Qz,
                  s.N,
                  f.orbitNumber,
                  f.phase,
                  s.meanAnomalyNow,
                  f.radius,
                  f.height,
                  f.range,
                  f.azimuth,
                  f.elevation,
                  f.subLatitude,
                  f.subWestLongitude,
                  f.rangeRate}) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Accepted are 0 <= e < 1 and a positive, finite mean motion, with all the other changed fields
// finite. 0.99999994 is the largest single below 1. The beacon counts too, although it only enters
// the Doppler shift.
TEST(CanPropagate, RefusesWhatTheModelCannotWorkWith) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* what;
    // A plain function pointer is enough: the lambdas capture nothing, and kNan and kInf can be
    // read in them because they are constexpr.
    void (*change)(SatelliteEntry&);
    bool expected;
  };
  const Row rows[] = {
      {"worked set", [](SatelliteEntry&) {}, true},
      {"e = 0", [](SatelliteEntry& e) { e.eccentricity = 0; }, true},
      {"e just below 1", [](SatelliteEntry& e) { e.eccentricity = 0.99999994f; }, true},
      {"e = 1", [](SatelliteEntry& e) { e.eccentricity = 1; }, false},
      {"e = 1.5", [](SatelliteEntry& e) { e.eccentricity = 1.5f; }, false},
      {"e < 0", [](SatelliteEntry& e) { e.eccentricity = -0.1f; }, false},
      {"e NaN", [](SatelliteEntry& e) { e.eccentricity = kNan; }, false},
      {"n = 0", [](SatelliteEntry& e) { e.meanMotion = 0; }, false},
      {"n < 0", [](SatelliteEntry& e) { e.meanMotion = -14; }, false},
      {"n infinite", [](SatelliteEntry& e) { e.meanMotion = kInf; }, false},
      {"epoch day NaN", [](SatelliteEntry& e) { e.epochDay = kNan; }, false},
      {"inclination infinite", [](SatelliteEntry& e) { e.inclination = kInf; }, false},
      {"node NaN", [](SatelliteEntry& e) { e.raan = kNan; }, false},
      {"perigee NaN", [](SatelliteEntry& e) { e.argPerigee = kNan; }, false},
      {"mean anomaly infinite", [](SatelliteEntry& e) { e.meanAnomaly = -kInf; }, false},
      {"orbit NaN", [](SatelliteEntry& e) { e.epochOrbit = kNan; }, false},
      {"beacon NaN", [](SatelliteEntry& e) { e.beaconMHz = kNan; }, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SatelliteEntry e = worked::elementSet();
    r.change(e);
    EXPECT_EQ(canPropagate(e), r.expected);
  }
}

// Every element set either gives finite values or fails with the number model's code:
// 6 (Overflow) for a result beyond the single range, 11 (Division by zero) for n = 0 or
// e = 1. A made-up number (0 or the largest single in place of the result) never comes
// back.
TEST(Robustness, AnyElementSetGivesFiniteValuesOrFailsWithItsCode) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  ModelConstants c = setModelConstants();
  const StationVector sv = prepareStation(station(40, 75, 100), c);
  // Shares one int with the failure codes; the codes expected here are 6 and 11, so 0 is free to
  // mean success.
  constexpr int kFinite = 0;
  struct Row {
    const char* what;
    void (*change)(SatelliteEntry&);
    int atTheEpoch;  // the outcome of one fix at T = 100.6: finite, or the code
  };
  // These sets go into the model without asking canPropagate, so the two tables differ: a negative
  // mean motion is refused there but gives finite values here. 1e-200 is 0 as a single and ends
  // like n = 0, and NaN counts as an overflow.
  const Row rows[] = {
      {"e just below 1", [](SatelliteEntry& e) { e.eccentricity = 0.99999994f; }, kFinite},
      {"e = 0.999", [](SatelliteEntry& e) { e.eccentricity = 0.999f; }, kFinite},
      {"e = 1", [](SatelliteEntry& e) { e.eccentricity = 1; }, 11},
      {"e = 1.5", [](SatelliteEntry& e) { e.eccentricity = 1.5f; }, 6},
      {"e = 1e30", [](SatelliteEntry& e) { e.eccentricity = 1e30f; }, 6},
      {"e < 0", [](SatelliteEntry& e) { e.eccentricity = -3; }, 6},
      {"e NaN", [](SatelliteEntry& e) { e.eccentricity = kNan; }, 6},
      {"n = 0", [](SatelliteEntry& e) { e.meanMotion = 0; }, 11},
      {"n < 0", [](SatelliteEntry& e) { e.meanMotion = -14; }, kFinite},
      {"n tiny", [](SatelliteEntry& e) { e.meanMotion = 1e-200; }, 11},
      {"n huge", [](SatelliteEntry& e) { e.meanMotion = 1e300; }, 6},
      {"n NaN", [](SatelliteEntry& e) { e.meanMotion = std::nan(""); }, 6},
      {"epoch day 1.7E38", [](SatelliteEntry& e) { e.epochDay = 1.7e38; }, 6},
      {"epoch day far away", [](SatelliteEntry& e) { e.epochDay = -1e300; }, 6},
      {"inclination infinite", [](SatelliteEntry& e) { e.inclination = kInf; }, 6},
      {"angles huge", [](SatelliteEntry& e) { e.raan = e.argPerigee = e.meanAnomaly = 3e38f; },
       kFinite},
      {"orbit huge", [](SatelliteEntry& e) { e.epochOrbit = 3e38f; }, kFinite},
  };
  // The entry and the memory come in by reference, so the later calls of a row go on from what the
  // earlier ones left there.
  auto fixAt = [&](SatelliteEntry& e, double T, RangeRateMemory& memory) {
    const OrbitConstants o = prepareOrbit(e, c);
    const OrbitState s = propagate(e, o, c, T);
    return std::pair{s, locate(e, o, s, sv, c, kG0of87, T, &memory)};
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SatelliteEntry e = worked::elementSet();
    r.change(e);
    RangeRateMemory memory;
    // Stays at kFinite unless a Failure is caught, so one comparison covers both kinds of row.
    int outcome = kFinite;
    try {
      EXPECT_TRUE(allFinite(fixAt(e, 100.6, memory)));
    } catch (const numbers::Failure& f) {
      outcome = numbers::codeNumber(f.code);
      EXPECT_EQ(f.location, 0);  // the caller's step names the location
    }
    EXPECT_EQ(outcome, r.atTheEpoch);
    // Other instants, the same instant again (the range-rate marker) and one far away:
    // finite values or an Overflow, never anything else.
    for (double T : {100.6, 5000.0, -1e300}) {
      try {
        EXPECT_TRUE(allFinite(fixAt(e, T, memory))) << "T = " << T;
      } catch (const numbers::Failure& f) {
        EXPECT_TRUE(numbers::codeNumber(f.code) == 6 || numbers::codeNumber(f.code) == 11)
            << "T = " << T << ": " << numbers::codeNumber(f.code);
      }
    }
  }
}

TEST(Robustness, ADopplerShiftBeyondTheSingleRangeIsAnOverflow) {
  ModelConstants c = setModelConstants();
  EXPECT_NEAR(dopplerShift(-3.6735f, 145.8f, c), 1786.5f, 0.1f);
  // The huge marker value times a huge beacon frequency leaves the single range, so the shift has
  // to fail and not become infinite.
  EXPECT_THROW(dopplerShift(kSameInstantRangeRate, 3e38f, c), numbers::Failure);
  try {
    // Even an ordinary range rate overflows here: 3.6735 / 299792 * 3e38 MHz is about 3.7e39 in
    // Hz, beyond the largest single of 3.4e38.
    dopplerShift(-3.6735f, -3e38f, c);
    ADD_FAILURE() << "no failure";
  } catch (const numbers::Failure& f) {
    EXPECT_EQ(numbers::codeNumber(f.code), 6);
  }
}

TEST(Robustness, KeplerSolutionForHighEccentricities) {
  // Close to 1 the iteration may not settle; the last E is used and the values stay sane.
  ModelConstants c = setModelConstants();
  const StationVector sv = prepareStation(station(40, 75, 100), c);
  SatelliteEntry e = worked::elementSet();
  e.meanMotion = 2.0;
  for (float ecc : {0.7f, 0.95f, 0.999f, 0.99999994f}) {
    e.eccentricity = ecc;
    const OrbitConstants o = prepareOrbit(e, c);
    for (int k = 0; k < 200; ++k) {
      // 200 steps of 0.0025 days are half a day, one full revolution at two a day, so perigee and
      // apogee are both passed.
      const double T = 100.5 + k * 0.0025;
      const OrbitState s = propagate(e, o, c, T);
      const SatelliteFix f = locate(e, o, s, sv, c, kG0of87, T, nullptr);
      SCOPED_TRACE(testing::Message() << "e " << ecc << " T " << T);
      ASSERT_TRUE(allFinite({s, f}));
      EXPECT_GE(f.radius, 0.0f);
      // Whatever E the iteration ends on, a * (1 - e * cos E) cannot exceed (1 + e) * a, the
      // apogee distance. The factor 1.0001 leaves room for rounding.
      EXPECT_LE(f.radius, (1.0f + ecc) * o.a * 1.0001f);
      EXPECT_GE(f.elevation, -90.0f);
      EXPECT_LE(f.elevation, 90.0f);
    }
  }
}

}  // namespace
}  // namespace orbit
