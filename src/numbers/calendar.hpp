#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace numbers {

/// A date of the proleptic Gregorian calendar.
struct CivilDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
};

/// The four-digit year's leap-year rule: every fourth year, but not the hundredth unless
/// also the four-hundredth.
constexpr bool gregorianLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/// The length of a month 1..12, February with its leap day in a leap year.
constexpr int monthLength(int month, bool leapYear) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear ? 29 : kDays[month - 1];
}

/// The length of a month 1..12 of a year.
constexpr int daysInMonth(int year, int month) {
  return monthLength(month, gregorianLeapYear(year));
}

/// A date with a time of day to the second.
struct CivilDateTime {
  CivilDate date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

/// True for a date and time that exist: month 1..12, the day within its month, 00:00:00 to
/// 23:59:59.
constexpr bool validDateTime(const CivilDateTime& t) {
  const CivilDate& d = t.date;
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month) &&
         t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
         t.second <= 59;
}

/// The whole number written with exactly `count` decimal digits at text[at], or nothing:
/// digitsAt("12-07", 3, 2) is 7.
constexpr std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// date-time := YYYY "-" MM "-" DD ("T" | " " when blankSeparator) hh ":" mm ":" ss
/// The date and time the first 19 characters of `text` write, when they are written so and
/// name a date and time that exist; what follows them is the caller's to read.
constexpr std::optional<CivilDateTime> readDateTime(std::string_view text,
                                                    bool blankSeparator = false) {
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && !(blankSeparator && text[10] == ' ')) || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const auto year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
  const auto hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2);
  const auto second = digitsAt(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  const CivilDateTime t{{*year, *month, *day}, *hour, *minute, *second};
  if (!validDateTime(t)) return std::nullopt;
  return t;
}

/// a / b rounded towards minus infinity.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

/// Days from 1970-01-01 to a date (negative before it).
constexpr std::int64_t daysFromCivil(CivilDate d) {
  const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const std::int64_t era = floorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (d.month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

/// The date `z` days after 1970-01-01.
constexpr CivilDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

}  // namespace numbers
