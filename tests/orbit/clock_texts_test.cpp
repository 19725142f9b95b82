/*
 * Checks the way from clock texts to a day number and on to a realtime fix. Dates are
 * month-day-year and times hour:minute:second; slices of them become numbers, which clockDayNumber
 * turns into a day count that starts in the epoch year of the element set and runs on past year
 * ends. realtimeFix takes the same texts together with a prepared station and a loaded sidereal
 * table.
 */
#include <gtest/gtest.h>

#include "orbit/model.hpp"
#include "support/worked_example.hpp"

namespace orbit {
namespace {

TEST(ClockTexts, SlicesOfTheDateAndTheTime) {
  EXPECT_EQ(dateMonth("04-10-1987"), 4.0f);
  EXPECT_EQ(dateDay("04-10-1987"), 10.0f);
  // Only the last two digits of the year are used, so 2000 reads as 0.
  EXPECT_EQ(dateYear("04-10-1987"), 87.0f);
  EXPECT_EQ(dateYear("01-01-2000"), 0.0f);
  EXPECT_EQ(timeHour("14:20:07"), 14.0);
  EXPECT_EQ(timeMinute("14:20:07"), 20.0f);
  EXPECT_EQ(timeSecond("14:20:07"), 7.0f);
  // A slice without digits, and texts too short for their slices, give 0.
  EXPECT_EQ(dateMonth("--10-1987"), 0.0f);
  EXPECT_EQ(dateDay("04"), 0.0f);
  EXPECT_EQ(timeSecond(""), 0.0f);
  EXPECT_EQ(timeMinute("14:"), 0.0f);
}

SatelliteEntry entryOfYear(float epochYear) {
  SatelliteEntry e;
  e.epochYear = epochYear;
  return e;
}

// 10 April 1987 is day 31 + 28 + 31 + 10 = 100, and 14:20 is 860 / 1440 = 0.5972222 of a day. For
// each year between the epoch year and the date its full length is added, 366 days for 1988.
TEST(ClockDayNumber, OnTheCountOfTheEpochYear) {
  struct Row {
    const char* date;
    const char* time;
    float epochYear;
    double expected;
  };
  const Row rows[] = {
      {"04-10-1987", "14:20:00", 87, 100.5972222},
      {"01-01-1988", "00:00:00", 87, 366.0},
      {"01-01-1989", "00:00:00", 88, 367.0},
      {"01-01-1988", "00:00:00", 88, 1.0},
      {"03-01-1988", "00:00:00", 88, 61.0},
      {"03-01-1988", "00:00:00", 87, 365.0 + 61.0},
      {"12-31-1987", "23:59:59", 87, 365.99999},
      // Two years back, as after a year end in a running realtime mode: both years count.
      {"01-01-1988", "12:00:00", 86, 365.0 + 365.0 + 1.5},
      {"01-01-1989", "12:00:00", 87, 365.0 + 366.0 + 1.5},
      {"01-01-2000", "12:00:00", 98, 365.0 + 365.0 + 1.5},
      // Past the century the two-digit year 00 follows 99.
      {"01-01-2000", "00:00:00", 99, 366.0},
      {"03-01-2000", "00:00:00", 99, 365.0 + 61.0},
      {"01-01-2000", "12:00:00", 0, 1.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.date << " " << r.time << " epoch " << r.epochYear);
    // The tolerance is about 0.4 seconds, so an error of one second shows.
    EXPECT_NEAR(clockDayNumber(r.date, r.time, entryOfYear(r.epochYear)), r.expected, 5e-6);
  }
  // Across the year end the count of an epoch-87 set runs on by one second.
  const double last = clockDayNumber("12-31-1987", "23:59:59", entryOfYear(87));
  const double next = clockDayNumber("01-01-1988", "00:00:00", entryOfYear(87));
  EXPECT_NEAR(next - last, 1.0 / 86400.0, 1e-9);
  const double lastOfCentury = clockDayNumber("12-31-1999", "23:59:59", entryOfYear(99));
  const double firstOfNext = clockDayNumber("01-01-2000", "00:00:00", entryOfYear(99));
  EXPECT_NEAR(firstOfNext - lastOfCentury, 1.0 / 86400.0, 1e-9);
}

TEST(RealtimeFix, TheWorkedFixFromTheClock) {
  ModelConstants c = setModelConstants();
  const StationVector sv = prepareStation(worked::station(), c);
  SiderealTable table;
  // The fix below reads the table, so the test stops here if loading fails.
  ASSERT_EQ(loadSiderealTable(87, table), SiderealCheck::ok);
  SatelliteEntry e = worked::elementSet();

  const SatelliteFix f = realtimeFix(e, c, sv, table, "04-10-1987", "14:20:00");
  EXPECT_EQ(f.fixTimeText, "14:20:00");
  EXPECT_NEAR(f.dayNumber, 100.5972222, 5e-8);
  EXPECT_NEAR(e.semiMajorAxis, 7203.45f, 0.005f);
  EXPECT_EQ(f.orbitNumber, 20002.0f);
  EXPECT_NEAR(f.elevation, 67.11f, 0.005f);
  EXPECT_NEAR(f.azimuth, 358.51f, 0.005f);
  EXPECT_NEAR(f.range, 892.26f, 0.005f);
  EXPECT_NEAR(f.subLatitude, 42.595f, 5e-4f);
  EXPECT_NEAR(f.subWestLongitude, 75.098f, 5e-4f);
  // The realtime fix has no earlier range to compare with, so its range rate stays 0.
  EXPECT_EQ(f.rangeRate, 0.0f);
  EXPECT_EQ(siderealValue(table, e.epochYear, 0.0f), 0.2753559867f);
}

}  // namespace
}  // namespace orbit
