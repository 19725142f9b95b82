/*
 * Gives the tools their current second, from an override text or the system clock, and prints such
 * seconds as UTC text.
 */
#include "tool_clock.hpp"

#include <chrono>
#include <cstdio>

#include "numbers/calendar.hpp"
#include "orbit/instant.hpp"

namespace tool_common {

std::optional<UtcSeconds> toolNow(const char* nowVariable) {
  if (nowVariable != nullptr) return orbit::parseIsoText(nowVariable);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

std::string utcText(UtcSeconds t) {
  // Floor division keeps inDay in 0..86399 before 1970 too: t = -1 gives day -1 and 86399, printed
  // as 1969-12-31 23:59:59.
  const numbers::CivilDate date = numbers::civilFromDays(numbers::floorDiv(t, 86400));
  const long long inDay = t - numbers::floorDiv(t, 86400) * 86400;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02lld:%02lld:%02lld", date.year, date.month,
                date.day, inDay / 3600, inDay / 60 % 60, inDay % 60);
  return text;
}

}  // namespace tool_common
