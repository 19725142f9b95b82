#include "tool_clock.hpp"

#include <chrono>
#include <cstdio>

#include "numbers/calendar.hpp"

namespace tool_common {
namespace {

// A whole number of exactly `count` digits at `at`, or -1.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

// time := YYYY "-" MM "-" DD "T" hh ":" mm ":" ss ["Z"]
std::optional<UtcSeconds> utcOfText(std::string_view text) {
  if (text.ends_with('Z')) text.remove_suffix(1);
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
  const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2);
  const int second = digitsAt(text, 17, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > numbers::daysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  return numbers::daysFromCivil({year, month, day}) * 86400 + hour * 3600 + minute * 60 + second;
}

std::optional<UtcSeconds> toolNow(const char* nowVariable) {
  if (nowVariable != nullptr) return utcOfText(nowVariable);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

std::string utcText(UtcSeconds t) {
  const numbers::CivilDate date = numbers::civilFromDays(numbers::floorDiv(t, 86400));
  const long long inDay = t - numbers::floorDiv(t, 86400) * 86400;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02lld:%02lld:%02lld", date.year, date.month,
                date.day, inDay / 3600, inDay / 60 % 60, inDay % 60);
  return text;
}

}  // namespace tool_common
