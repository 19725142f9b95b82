#pragma once

#include <array>
#include <cmath>
#include <string_view>

#include "orbit/model_types.hpp"

namespace orbit {

// Pieces of the clock texts: the date "MM-DD-YYYY" and the time "HH:MM:SS". Each reads its
// slice as a number; a slice without digits gives 0.

/// Month, characters 1-2 of the date text.
float dateMonth(std::string_view dateText);
/// Day of the month, characters 4-5 of the date text.
float dateDay(std::string_view dateText);
/// Two-digit year, the last 2 characters of the date text: "04-10-1987" gives 87.
float dateYear(std::string_view dateText);
/// Hours, characters 1-2 of the time text (double).
double timeHour(std::string_view timeText);
/// Minutes, characters 4-5 of the time text.
float timeMinute(std::string_view timeText);
/// Seconds, the last 2 characters of the time text.
float timeSecond(std::string_view timeText);

/// Days of a common year before the month (0, 31, 59, ... 334); month and day are not checked.
float daysBeforeMonth(float month);

/// The part of a day one second is, in single precision.
inline constexpr float kDaysPerSecond = 1.1574074e-5f;

/// A two-digit year divisible by 4 (0 included) is a leap year: leapYear(88) is true.
inline bool leapYear(float year2) {
  const float quarter = year2 * 0.25f;
  return quarter == std::floor(quarter);
}

/// Day of the year, January 1 = 1, with the leap day of leapYear(year2):
/// dayOfYear(3, 1, 88) is 61.
float dayOfYear(float month, float day, float year2);

/// Part of the day elapsed at that time of day: dayFraction(14, 20, 0) is 0.5972222.
double dayFraction(double hour, float minute, float second);

/// The years the program works in. `classic`: the built-in table, 1986-1999, where the year
/// before a two-digit year is simply one less (so 00 has none). `extended` (--extended-years):
/// 1986-2085, two-digit years 86-99 being 1986-1999 and 00-85 being 2000-2085, 99 the year
/// before 00, and 1986 without a year before in the table.
enum class YearSpan { classic, extended };

inline constexpr int kExtendedFirstYear = 1986;
inline constexpr int kExtendedLastYear = 2085;

/// The two-digit year before year2 on the span's count: precedingYear(0, extended) is 99;
/// precedingYear(0, classic) is -1 and precedingYear(86, extended) is -1, years no table has.
float precedingYear(float year2, YearSpan span);

/// The first year that a two-digit year stands for on a clock answer: 1900 (19YY) in the
/// classic span, 1986 in the extended one (86-99 are 19YY, 00-85 are 20YY).
int twoDigitYearWindow(YearSpan span);

/// The calendar year a two-digit year stands for on the span's count (19YY in the classic
/// span; 1986-1999 and 2000-2085 in the extended one).
int calendarYearOf(float year2, YearSpan span);

/// True when a calendar year and the one before it lie in the span's table: with the
/// extended span, 1987 to 2085. The classic span decides on the two-digit year alone, so
/// it always answers true here.
bool calendarYearInSpan(double year, YearSpan span);

/// Days to add to a day number of year2 to put it on the count of epochYear: 365, or 366 after
/// a leap epoch year, when epochYear is the year before year2; otherwise 0.
float epochShift(float year2, float epochYear, YearSpan span = YearSpan::classic);

/// One row of the sidereal table: a two-digit year and the Greenwich mean sidereal time at
/// 0h UTC of January 0 of that year, in turns.
struct SiderealRow {
  float year = 0;
  float value = 0;
};

/// The sidereal table as filled from the built-in data: the 15 built-in rows (the last one
/// the end marker), or in the extended span the 100 years 1986-2085 without an end marker.
struct SiderealTable {
  static constexpr int kBuiltInRows = 15;
  static constexpr int kCapacity = kExtendedLastYear - kExtendedFirstYear + 1;
  std::array<SiderealRow, kCapacity> rows{};
  int count = 0;  // rows read, the end marker row included
};

enum class SiderealCheck { ok, refused };

/// Fills the table from the built-in data and checks that referenceYear and the year before
/// are in it. Pure: the caller clears the screen and writes the refusal.
SiderealCheck loadSiderealTable(float referenceYear, SiderealTable& table,
                                YearSpan span = YearSpan::classic);

/// G0 of epochYear: the value of the last matching row; with no match, \p previous, the
/// value the caller had before (an admitted element set's year always matches).
float siderealValue(const SiderealTable& table, float epochYear, float previous);

/// Greenwich sidereal angle in radians (0 up to 2 pi) at day number T, where T and G0 belong
/// to the same year's count: siderealAngle(100.5972222, G0 of 1987, c) is 0.92993.
float siderealAngle(double T, float G0, const ModelConstants& constants);

}  // namespace orbit
