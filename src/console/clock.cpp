// The clock: the platform's UTC clock plus an offset that setDate and setTime move.

#include <cctype>
#include <cstdio>
#include <optional>

#include "console/console_impl.hpp"
#include "numbers/calendar.hpp"

namespace console {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;
constexpr std::int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

using numbers::civilFromDays;
using numbers::daysFromCivil;
using numbers::daysInMonth;
using numbers::floorDiv;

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
  numbers::CivilDate d = civilFromDays(floorDiv(t, kMicrosPerDay));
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
