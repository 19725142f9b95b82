#include "orbit/time_base.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "orbit/model.hpp"

namespace orbit {
namespace {

TEST(DaysBeforeMonth, CommonYearMonths) {
  const float expected[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  for (int m = 1; m <= 12; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(daysBeforeMonth(static_cast<float>(m)), expected[m - 1]);
  }
}

// Every two-digit year divisible by 4 is a leap year, 0 too; the century rule never applies.
TEST(LeapYear, TwoDigitYearsDivisibleByFour) {
  struct Row {
    float year2;
    bool leap;
  };
  const Row rows[] = {{88, true}, {0, true}, {87, false}, {99, false}, {96, true}, {2, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.year2);
    EXPECT_EQ(leapYear(row.year2), row.leap);
  }
}

TEST(DayOfYear, LeapYearsAndUncheckedInput) {
  struct Row {
    float month, day, year2, expected;
  };
  const Row rows[] = {
      {3, 1, 88, 61},    {3, 1, 87, 60},  {2, 29, 88, 60}, {12, 31, 88, 366},
      {12, 31, 87, 365}, {1, 1, 0, 1},    {3, 1, 0, 61},   {2, 28, 0, 59},
      {4, 10, 87, 100},  {0, 5, 87, -25},  // month 0: B = -30
      {1, 40, 87, 40},                     // a day of 40 counts on
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.month << "/" << r.day << "/" << r.year2);
    EXPECT_EQ(dayOfYear(r.month, r.day, r.year2), r.expected);
  }
}

TEST(DayFraction, TimesOfDay) {
  EXPECT_NEAR(dayFraction(14, 20, 0), 0.5972222, 5e-8);
  EXPECT_EQ(dayFraction(0, 0, 0), 0.0);
  EXPECT_EQ(dayFraction(12, 0, 0), 0.5);
  EXPECT_NEAR(dayFraction(23, 59, 59), 86399.0 / 86400.0, 1e-9);
  // The day number of the worked example.
  EXPECT_NEAR(double(dayOfYear(4, 10, 87)) + dayFraction(14, 20, 0), 100.5972222, 5e-8);
}

TEST(EpochShift, OnlyTheYearBefore) {
  struct Row {
    float year2, epochYear, expected;
  };
  const Row rows[] = {
      {88, 87, 365}, {89, 88, 366}, {88, 88, 0},
      {88, 86, 0},   {87, 88, 0},   {1, 0, 366},  // 2000 was a leap year
      {0, 99, 0},  // the century turn is not a year before on the two-digit count
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.year2 << " epoch " << r.epochYear);
    EXPECT_EQ(epochShift(r.year2, r.epochYear), r.expected);
  }
  // 1 January 0h of the year after the epoch year.
  EXPECT_EQ(double(dayOfYear(1, 1, 88)) + dayFraction(0, 0, 0) + double(epochShift(88, 87)), 366.0);
  EXPECT_EQ(double(dayOfYear(1, 1, 89)) + dayFraction(0, 0, 0) + double(epochShift(89, 88)), 367.0);
  EXPECT_EQ(double(dayOfYear(1, 1, 88)) + dayFraction(0, 0, 0) + double(epochShift(88, 88)), 1.0);
}

TEST(SiderealTable, LoadsTheBuiltInRowsWithTheEndMarker) {
  SiderealTable table;
  ASSERT_EQ(loadSiderealTable(87, table), SiderealCheck::ok);
  EXPECT_EQ(table.count, 15);
  EXPECT_EQ(table.rows[0].year, 86.0f);
  EXPECT_EQ(table.rows[0].value, 0.2760190922f);
  EXPECT_EQ(table.rows[13].year, 99.0f);
  EXPECT_EQ(table.rows[13].value, 0.2756124486f);
  EXPECT_EQ(table.rows[14].year, 0.0f);
  // The yearly step: down after a common year, up after a leap year.
  EXPECT_NEAR(table.rows[2].value - table.rows[1].value, -0.0006631055f, 1e-7f);
  EXPECT_NEAR(table.rows[3].value - table.rows[2].value, 0.0020748038f, 1e-7f);
}

TEST(SiderealTable, NeedsTheYearAndTheYearBefore) {
  struct Row {
    float year;
    SiderealCheck expected;
  };
  const Row rows[] = {
      {87, SiderealCheck::ok},      {99, SiderealCheck::ok},       {92, SiderealCheck::ok},
      {86, SiderealCheck::refused},  // 85 is missing
      {0, SiderealCheck::refused},   // the end marker is not a year
      {1, SiderealCheck::refused},  {100, SiderealCheck::refused}, {-1, SiderealCheck::refused},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.year);
    SiderealTable table;
    EXPECT_EQ(loadSiderealTable(r.year, table), r.expected);
    EXPECT_EQ(table.count, 15);  // the table is filled either way
  }
}

// Greenwich mean sidereal time at 0h UT of January 0 of a year from 2000 on, in turns, by
// the IAU 1982 formula: an independent check of the extended table.
double iauSiderealTurns(int year) {
  double days = 0;
  for (int y = 2000; y < year; ++y) days += y % 4 == 0 ? 366 : 365;
  const double jd = 2451543.5 + days;  // January 0 of the year, 0h UT
  const double t = (jd - 2451545.0) / 36525.0;
  const double seconds = 24110.54841 + 8640184.812866 * t + 0.093104 * t * t - 6.2e-6 * t * t * t;
  const double turns = seconds / 86400.0;
  return turns - std::floor(turns);
}

TEST(ExtendedSiderealTable, AgreesWithTheIauFormulaAndKeepsTheBuiltInRows) {
  SiderealTable table;
  ASSERT_EQ(loadSiderealTable(26, table, YearSpan::extended), SiderealCheck::ok);
  ASSERT_EQ(table.count, 100);
  SiderealTable classic;
  loadSiderealTable(87, classic);
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(table.rows[static_cast<std::size_t>(i)].year,
              classic.rows[static_cast<std::size_t>(i)].year);
    EXPECT_EQ(table.rows[static_cast<std::size_t>(i)].value,
              classic.rows[static_cast<std::size_t>(i)].value);
  }
  for (int year : {2000, 2026, 2085}) {
    SCOPED_TRACE(year);
    const float value = siderealValue(table, static_cast<float>(year - 2000), 0.0f);
    EXPECT_NEAR((double(value) - iauSiderealTurns(year)) * 360.0, 0.0, 0.002);
  }
  // The yearly step across the century: 1999 is common, 2000 a leap year.
  EXPECT_NEAR(siderealValue(table, 0, 0.0f) - siderealValue(table, 99, 0.0f), -0.0006631055f,
              1e-7f);
  EXPECT_NEAR(siderealValue(table, 1, 0.0f) - siderealValue(table, 0, 0.0f), 0.0020748038f, 1e-7f);
  for (const SiderealRow& row : table.rows) {
    EXPECT_GE(row.value, 0.0f);
    EXPECT_LT(row.value, 1.0f);
  }
}

TEST(ExtendedSiderealTable, ReachesFrom1987To2085AndCrossesTheCentury) {
  struct Row {
    float year;
    SiderealCheck expected;
  };
  const Row rows[] = {
      {87, SiderealCheck::ok},
      {99, SiderealCheck::ok},
      {0, SiderealCheck::ok},
      {26, SiderealCheck::ok},
      {85, SiderealCheck::ok},
      {86, SiderealCheck::refused},  // 1985 is not in the table, as without the option
      {100, SiderealCheck::refused},
      {-1, SiderealCheck::refused},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.year);
    SiderealTable table;
    EXPECT_EQ(loadSiderealTable(r.year, table, YearSpan::extended), r.expected);
  }
  EXPECT_EQ(precedingYear(0, YearSpan::extended), 99.0f);
  EXPECT_EQ(precedingYear(0, YearSpan::classic), -1.0f);
  EXPECT_EQ(precedingYear(26, YearSpan::extended), 25.0f);
  // The calendar year decides what the two digits cannot: 2100 reads as 00.
  EXPECT_TRUE(calendarYearInSpan(2085, YearSpan::extended));
  EXPECT_FALSE(calendarYearInSpan(2086, YearSpan::extended));
  EXPECT_FALSE(calendarYearInSpan(2100, YearSpan::extended));
  EXPECT_FALSE(calendarYearInSpan(1986, YearSpan::extended));
  EXPECT_TRUE(calendarYearInSpan(2100, YearSpan::classic));
}

TEST(EpochShift, CrossesTheCenturyInTheExtendedSpan) {
  EXPECT_EQ(epochShift(0, 99, YearSpan::extended), 365.0f);
  EXPECT_EQ(epochShift(1, 0, YearSpan::extended), 366.0f);
  EXPECT_EQ(epochShift(26, 25, YearSpan::extended), 365.0f);
  EXPECT_EQ(epochShift(86, 85, YearSpan::extended), 0.0f);  // 2085 is not the year before 1986
  EXPECT_EQ(epochShift(0, 99, YearSpan::classic), 0.0f);
}

TEST(SiderealValue, LastMatchWinsAndNoMatchKeepsThePrevious) {
  SiderealTable table;
  loadSiderealTable(88, table);
  const float g87 = siderealValue(table, 87, 0.0f);
  EXPECT_EQ(g87, 0.2753559867f);
  EXPECT_EQ(siderealValue(table, 50, g87), 0.2753559867f);  // not in the table: unchanged
  EXPECT_EQ(siderealValue(table, 88, g87), 0.2746928812f);

  table.rows[5].year = 87;  // a later row of the same year wins
  EXPECT_EQ(siderealValue(table, 87, 0.0f), table.rows[5].value);

  SiderealTable fresh;
  loadSiderealTable(88, fresh);
  EXPECT_EQ(siderealValue(fresh, 50, 0.0f), 0.0f);
}

TEST(SiderealAngle, WorkedExample) {
  const float theta = siderealAngle(100.5972222, 0.2753559867f, setModelConstants());
  EXPECT_NEAR(theta, 0.92993f, 5e-6f);
  EXPECT_NEAR(theta / (3.1415927f / 180.0f), 53.28f, 5e-3f);
  // Whole turns give 0; the angle stays below a full turn.
  EXPECT_EQ(siderealAngle(0, 0, setModelConstants()), 0.0f);
  const float late = siderealAngle(365.999, 0.2769386596f, setModelConstants());
  EXPECT_GE(late, 0.0f);
  EXPECT_LT(late, 2.0f * 3.1415927f);
}

}  // namespace
}  // namespace orbit
