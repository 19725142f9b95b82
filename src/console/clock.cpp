// The clock: the platform's UTC clock plus an offset that setDate and setTime move.

#include <cctype>
#include <cstdio>
#include <optional>

#include "console/console_impl.hpp"

namespace console {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;
constexpr std::int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

struct Date {
  int year, month, day;
};

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

/// Days from 1970-01-01 to a date of the Gregorian calendar.
std::int64_t daysFromCivil(Date d) {
  std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  std::int64_t era = floorDiv(y, 400);
  std::int64_t yoe = y - era * 400;
  std::int64_t mp = (d.month + 9) % 12;
  std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date civilFromDays(std::int64_t z) {
  z += 719468;
  std::int64_t era = floorDiv(z, 146097);
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

/// Reads 1 to `maxDigits` digits at `i`; the count read goes to `count`.
std::optional<int> digits(std::string_view text, std::size_t& i, int maxDigits, int& count) {
  int value = 0;
  count = 0;
  while (i < text.size() && count < maxDigits &&
         std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i++] - '0');
    ++count;
  }
  if (count == 0) return {};
  return value;
}

}  // namespace

std::string Console::dateText() {
  std::int64_t t = impl_->platform.nowMicros() + impl_->clockOffset;
  Date d = civilFromDays(floorDiv(t, kMicrosPerDay));
  char text[40];  // room for any int, so no truncation is possible
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
  return text;
}

std::string Console::timeText() {
  std::int64_t t = impl_->platform.nowMicros() + impl_->clockOffset;
  std::int64_t inDay = t - floorDiv(t, kMicrosPerDay) * kMicrosPerDay;
  // Hundredths of 50 or more count as one more second; the last half second reads 24:00:00.
  std::int64_t hundredths = inDay / 10000;
  std::int64_t seconds = (hundredths + 50) / 100;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

// date := month ("-"|"/") day ("-"|"/") (yy | yyyy), month and day of 1 or 2 digits
void Console::setDate(std::string_view text, int twoDigitWindow) {
  std::size_t i = 0;
  int n = 0;
  std::optional<int> month = digits(text, i, 2, n);
  if (!month || i >= text.size() || (text[i] != '-' && text[i] != '/'))
    fail(FailureCode::illegalFunctionCall);
  ++i;
  std::optional<int> day = digits(text, i, 2, n);
  if (!day || i >= text.size() || (text[i] != '-' && text[i] != '/'))
    fail(FailureCode::illegalFunctionCall);
  ++i;
  std::optional<int> year = digits(text, i, 4, n);
  if (!year || i != text.size() || (n != 2 && n != 4)) fail(FailureCode::illegalFunctionCall);
  int y = *year;
  if (n == 2) {
    y = twoDigitWindow - twoDigitWindow % 100 + *year;
    if (y < twoDigitWindow) y += 100;
  }
  if (y < 1 || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(y, *month)) {
    fail(FailureCode::illegalFunctionCall);
  }
  std::int64_t now = impl_->platform.nowMicros();
  std::int64_t t = now + impl_->clockOffset;
  std::int64_t inDay = t - floorDiv(t, kMicrosPerDay) * kMicrosPerDay;
  std::int64_t wanted = daysFromCivil({y, *month, *day}) * kMicrosPerDay + inDay;
  impl_->clockOffset = wanted - now;
}

// time := hours [(":"|".") minutes [(":"|".") seconds]], each of 1 or 2 digits
void Console::setTime(std::string_view text) {
  std::size_t i = 0;
  int n = 0;
  int parts[3] = {0, 0, 0};
  for (int p = 0; p < 3; ++p) {
    std::optional<int> value = digits(text, i, 2, n);
    if (!value) fail(FailureCode::illegalFunctionCall);
    parts[p] = *value;
    if (i == text.size()) break;
    if (p == 2 || (text[i] != ':' && text[i] != '.')) fail(FailureCode::illegalFunctionCall);
    ++i;
  }
  if (i != text.size() || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) {
    fail(FailureCode::illegalFunctionCall);
  }
  std::int64_t now = impl_->platform.nowMicros();
  std::int64_t t = now + impl_->clockOffset;
  std::int64_t dayStart = floorDiv(t, kMicrosPerDay) * kMicrosPerDay;
  std::int64_t wanted = dayStart + (parts[0] * 3600 + parts[1] * 60 + parts[2]) * kMicrosPerSecond;
  impl_->clockOffset = wanted - now;
}

}  // namespace console
