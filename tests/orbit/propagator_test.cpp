// The classic propagator against the clock-text path the realtime table used before it: the
// same bits at every instant (the elevation track too), the prediction run's steps as the report
// took them, a set the model cannot prepare, and the year check every activity shares.

#include "orbit/propagator.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "numbers/failure.hpp"
#include "orbit/instant.hpp"
#include "orbit/model.hpp"
#include "orbit/observer.hpp"
#include "support/worked_example.hpp"

namespace {

using namespace orbit;

bool same(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Every number the table, the map and the station control read, bit for bit.
void expectSameLook(const Look& look, const SatelliteFix& fix) {
  EXPECT_TRUE(look.propagated);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(look.dayNumber),
            std::bit_cast<std::uint64_t>(fix.dayNumber));
  EXPECT_TRUE(same(look.azimuth, fix.azimuth) && same(look.elevation, fix.elevation) &&
              same(look.range, fix.range) && same(look.radius, fix.radius) &&
              same(look.height, fix.height) && same(look.subLatitude, fix.subLatitude) &&
              same(look.subWestLongitude, fix.subWestLongitude) &&
              same(look.orbitNumber, fix.orbitNumber) && same(look.phase, fix.phase))
      << "elevation " << look.elevation << " / " << fix.elevation;
  EXPECT_FALSE(look.rangeRate.has_value());  // the classic model has none at one instant
}

SatelliteEntry setOfYear(float year, double day) {
  SatelliteEntry e = worked::elementSet();
  e.epochYear = year;
  e.epochDay = day;
  return e;
}

TEST(ClassicPropagator, LooksAreTheRealtimeFixOfTheClockTexts) {
  struct Case {
    const char* iso;
    float epochYear;
    double epochDay;
    YearSpan span;
    float epochOrbit = 0;  // the worked set's own when 0
  };
  const Case cases[] = {
      {"1987-04-10T14:20:00Z", 87, 100.5, YearSpan::classic},  // the worked fix
      {"1987-04-10T00:00:00Z", 87, 100.5, YearSpan::classic},
      {"1988-02-29T23:59:59Z", 88, 50.25, YearSpan::classic},  // the leap day
      {"1988-03-01T06:07:08Z", 87, 300.0, YearSpan::classic},  // a set of the year before
      {"1989-01-01T00:00:00Z", 88, 366.9, YearSpan::classic},  // after a leap year
      {"1999-12-31T23:59:59Z", 99, 360.0, YearSpan::classic},
      {"2000-01-01T00:00:01Z", 99, 360.0, YearSpan::extended},  // 99 before 00
      {"2026-11-20T12:34:56Z", 26, 320.41, YearSpan::extended},
      {"2027-01-01T00:00:00Z", 26, 365.5, YearSpan::extended},
      // Stairs of an eighth of a revolution, over which the node moves on.
      {"1987-04-10T14:20:00Z", 87, 100.5, YearSpan::classic, 1.0e6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iso);
    const UtcSeconds t = *parseIsoText(c.iso);
    const int year = civilTime(t).year;
    Observer observer = makeObserver(worked::station(), {.years = c.span});
    ASSERT_EQ(loadYears(observer, static_cast<float>(year % 100), year), SiderealCheck::ok);
    SatelliteEntry set = setOfYear(c.epochYear, c.epochDay);
    if (c.epochOrbit != 0.0f) set.epochOrbit = c.epochOrbit;
    const std::unique_ptr<Propagator> propagator = makePropagator(observer, set);
    for (UtcSeconds dt : {0, 1, 59, 3600}) {
      SatelliteEntry textEntry = set;
      const SatelliteFix fix =
          realtimeFix(textEntry, observer.constants, observer.vector, observer.sidereal,
                      clockDateText(t + dt), clockTimeText(t + dt));
      expectSameLook(propagator->lookAt(t + dt), fix);
    }
    // The elevation track, second by second through the orbit count's stairs, then on an
    // hour and back: the same elevation as the fix.
    const std::unique_ptr<ElevationTrack> track = propagator->elevationTrack();
    int differing = 0;
    for (UtcSeconds dt = 0; dt <= 420; ++dt) {
      const UtcSeconds at = dt == 420 ? t + 3600 : dt == 419 ? t : t + dt;
      SatelliteEntry textEntry = set;
      const SatelliteFix fix = realtimeFix(textEntry, observer.constants, observer.vector,
                                           observer.sidereal, clockDateText(at), clockTimeText(at));
      const std::optional<float> elevation = track->elevationAt(at);
      if (!elevation || !same(*elevation, fix.elevation)) ++differing;
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(ClassicPropagator, TheWorkedFix) {
  Observer observer = makeObserver(worked::station(), {});
  ASSERT_EQ(loadYears(observer, 87, 1987), SiderealCheck::ok);
  const Look look =
      makePropagator(observer, worked::elementSet())->lookAt(*parseIsoText("1987-04-10T14:20:00Z"));
  EXPECT_NEAR(look.dayNumber, 100.5972222, 5e-8);
  EXPECT_EQ(look.orbitNumber, 20002.0f);
  EXPECT_NEAR(look.elevation, 67.11f, 0.005f);
  EXPECT_NEAR(look.azimuth, 358.51f, 0.005f);
  EXPECT_TRUE(look.up());
}

TEST(ClockReading, TheLastHalfSecondOfADayIsTheMidnightThatEndsIt) {
  EXPECT_EQ(clockReading("04-10-1987", "24:00:00"), parseIsoText("1987-04-11T00:00:00Z"));
  EXPECT_EQ(clockReading("12-31-1999", "24:00:00"), parseIsoText("2000-01-01T00:00:00Z"));
  EXPECT_EQ(clockReading("04-10-1987", "14:20:00"), parseIsoText("1987-04-10T14:20:00Z"));
  EXPECT_EQ(clockReading("04-10-1987", "24:00:01"), std::nullopt);
  EXPECT_EQ(clockReading("02-30-1987", "24:00:00"), std::nullopt);
  EXPECT_EQ(clockReading("04-10-87", "14:20:00"), std::nullopt);

  // Midnight read either way is the same day number: the table shows the same row.
  const SatelliteEntry set = worked::elementSet();
  for (const char* date : {"04-10-1987", "12-31-1987", "02-28-1988"}) {
    SCOPED_TRACE(date);
    const UtcSeconds midnight = *clockReading(date, "24:00:00");
    EXPECT_EQ(clockDayNumber(date, "24:00:00", set), civilDayNumber(civilTime(midnight), set));
  }
}

// The steps the report took before the seam: the orbit constants prepared once, the start
// propagated and located whole, then stepPropagate and stepLocate.
TEST(ClassicPrediction, TheRunIsTheReportsStepLoop) {
  Observer observer = makeObserver(worked::station(), {});
  ASSERT_EQ(loadYears(observer, 87, 1987), SiderealCheck::ok);
  SatelliteEntry eccentric = worked::elementSet();
  eccentric.eccentricity = 0.72f;
  eccentric.meanMotion = 2.00563;
  for (const SatelliteEntry& set : {worked::elementSet(), eccentric}) {
    SCOPED_TRACE(set.eccentricity);
    const float minElevation = 5.0f;
    const std::unique_ptr<PredictionRun> run = makePropagator(observer, set)->predictionRun();

    SatelliteEntry entry = set;
    const ModelConstants& c = observer.constants;
    const OrbitConstants o = prepareOrbit(entry, c);
    const float G0 = siderealValue(observer.sidereal, 87, 0.0f);
    double T = 100.25;
    const OrbitState start = propagate(entry, o, c, T);
    RangeRateMemory memory;
    locate(entry, o, start, observer.vector, c, G0, T, &memory);

    run->propagate(T);
    const Look& first = run->locate(T, minElevation);
    EXPECT_EQ(first.rangeRate, kFirstStepRangeRate);
    const StartValues values = run->startValues();
    EXPECT_TRUE(same(values.orbitNumber, start.orbitNumber) &&
                same(values.meanAnomaly, start.meanAnomalyNow / c.degree) &&
                same(values.argPerigee, start.argPerigeeNow) && same(values.raan, start.raanNow) &&
                same(values.semiMajorAxis, entry.semiMajorAxis));

    OrbitState state;
    SatelliteFix fix;
    const double step = static_cast<double>(1.0f / 1440.0f);
    int written = 0;
    for (int k = 1; k <= 2000; ++k) {
      T = T + step;
      stepPropagate(entry, o, c, T, state);
      stepLocate(entry, o, observer.vector, c, G0, T, memory, minElevation, state, fix);
      run->propagate(T);
      const Look& look = run->locate(T, minElevation);
      ASSERT_TRUE(same(look.elevation, fix.elevation) && same(*look.rangeRate, fix.rangeRate) &&
                  same(look.range, fix.range) && same(look.radius, fix.radius) &&
                  same(look.orbitNumber, fix.orbitNumber) && same(look.phase, fix.phase))
          << "T " << T;
      if (fix.elevation < minElevation) continue;
      ++written;
      ASSERT_TRUE(same(look.azimuth, fix.azimuth) && same(look.subLatitude, fix.subLatitude) &&
                  same(look.subWestLongitude, fix.subWestLongitude))
          << "T " << T;
    }
    EXPECT_GT(written, 0);
  }
}

// A set the model cannot work with (n = 0 or e = 1 divide by zero while preparing it, e > 1
// overflows when located) makes a propagator all the same; the failure comes at each look
// or step, where the activity's step names it.
TEST(ClassicPropagator, ASetTheModelCannotWorkWithFailsAtEachLook) {
  Observer observer = makeObserver(worked::station(), {});
  ASSERT_EQ(loadYears(observer, 87, 1987), SiderealCheck::ok);
  struct Case {
    const char* what;
    double meanMotion;
    float eccentricity;
    int code;
  };
  for (const Case& c : {Case{"n = 0", 0.0, 0.0012f, 11}, Case{"e = 1", 14.2, 1.0f, 11},
                        Case{"e = 1.5", 14.2, 1.5f, 6}}) {
    SCOPED_TRACE(c.what);
    SatelliteEntry set = worked::elementSet();
    set.meanMotion = c.meanMotion;
    set.eccentricity = c.eccentricity;
    std::unique_ptr<Propagator> propagator;
    ASSERT_NO_THROW(propagator = makePropagator(observer, set));
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        propagator->lookAt(*parseIsoText("1987-04-10T14:20:00Z"));
        ADD_FAILURE() << "no failure";
      } catch (const numbers::Failure& f) {
        EXPECT_EQ(numbers::codeNumber(f.code), c.code);
        EXPECT_EQ(f.location, 0);
      }
    }
    EXPECT_THROW(propagator->elevationTrack()->elevationAt(*parseIsoText("1987-04-10T14:20:00Z")),
                 numbers::Failure);
    const std::unique_ptr<PredictionRun> run = propagator->predictionRun();
    EXPECT_THROW(
        {
          run->propagate(100.5);
          run->locate(100.5, 0.0f);
        },
        numbers::Failure);
  }
}

TEST(LoadYears, TheTableAndTheCalendarYearDecideTogether) {
  struct Case {
    YearSpan span;
    float year2;
    double calendarYear;
    SiderealCheck expected;
  };
  const Case cases[] = {
      {YearSpan::classic, 87, 1987, SiderealCheck::ok},
      {YearSpan::classic, 86, 1986, SiderealCheck::refused},  // no year before it
      {YearSpan::classic, 0, 2000, SiderealCheck::refused},
      {YearSpan::classic, 87, 2087, SiderealCheck::ok},  // the classic span reads two digits
      {YearSpan::extended, 0, 2000, SiderealCheck::ok},
      {YearSpan::extended, 85, 2085, SiderealCheck::ok},
      {YearSpan::extended, 0, 2100, SiderealCheck::refused},  // 2100 is not 2000
      {YearSpan::extended, 86, 1986, SiderealCheck::refused},
      {YearSpan::extended, 86, 2086, SiderealCheck::refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.calendarYear);
    Observer observer = makeObserver(worked::station(), {.years = c.span});
    EXPECT_EQ(loadYears(observer, c.year2, c.calendarYear), c.expected);
  }
}

}  // namespace
