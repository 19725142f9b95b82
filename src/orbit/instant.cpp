#include "orbit/instant.hpp"

#include <cstdio>

#include "numbers/calendar.hpp"

namespace orbit {
namespace {

using numbers::daysInMonth;

bool validCivil(const CivilTime& c) {
  return c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= daysInMonth(c.year, c.month) &&
         c.hour >= 0 && c.hour <= 23 && c.minute >= 0 && c.minute <= 59 && c.second >= 0 &&
         c.second <= 59;
}

// Reads exactly `width` decimal digits at text[at].
bool digits(std::string_view text, std::size_t at, std::size_t width, int& value) {
  if (at + width > text.size()) return false;
  value = 0;
  for (std::size_t k = at; k < at + width; ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    value = value * 10 + (text[k] - '0');
  }
  return true;
}

}  // namespace

CivilTime civilTime(UtcSeconds t) {
  std::int64_t days = t / kDaySeconds;
  std::int64_t rest = t % kDaySeconds;
  if (rest < 0) {
    rest += kDaySeconds;
    --days;
  }
  CivilTime c;
  const numbers::CivilDate date = numbers::civilFromDays(days);
  c.year = date.year;
  c.month = date.month;
  c.day = date.day;
  c.hour = static_cast<int>(rest / 3600);
  c.minute = static_cast<int>(rest / 60 % 60);
  c.second = static_cast<int>(rest % 60);
  return c;
}

UtcSeconds utcSeconds(const CivilTime& c) {
  return numbers::daysFromCivil({c.year, c.month, c.day}) * kDaySeconds + c.hour * 3600 +
         c.minute * 60 + c.second;
}

std::string clockDateText(UtcSeconds t) {
  const CivilTime c = civilTime(t);
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", c.month, c.day, c.year);
  return text;
}

std::string clockTimeText(UtcSeconds t) {
  const CivilTime c = civilTime(t);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", c.hour, c.minute, c.second);
  return text;
}

std::optional<UtcSeconds> fromClockTexts(std::string_view dateText, std::string_view timeText) {
  // date := MM "-" DD "-" YYYY; time := HH ":" MM ":" SS
  CivilTime c;
  if (dateText.size() != 10 || dateText[2] != '-' || dateText[5] != '-') return std::nullopt;
  if (timeText.size() != 8 || timeText[2] != ':' || timeText[5] != ':') return std::nullopt;
  if (!digits(dateText, 0, 2, c.month) || !digits(dateText, 3, 2, c.day) ||
      !digits(dateText, 6, 4, c.year) || !digits(timeText, 0, 2, c.hour) ||
      !digits(timeText, 3, 2, c.minute) || !digits(timeText, 6, 2, c.second) || !validCivil(c)) {
    return std::nullopt;
  }
  return utcSeconds(c);
}

std::optional<UtcSeconds> clockReading(std::string_view dateText, std::string_view timeText) {
  if (timeText == "24:00:00") {
    const std::optional<UtcSeconds> start = fromClockTexts(dateText, "00:00:00");
    if (!start) return std::nullopt;
    return *start + kDaySeconds;
  }
  return fromClockTexts(dateText, timeText);
}

std::string isoText(UtcSeconds t) {
  const CivilTime c = civilTime(t);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day, c.hour,
                c.minute, c.second);
  return text;
}

std::optional<UtcSeconds> parseIsoText(std::string_view text) {
  // iso := YYYY "-" MM "-" DD "T" HH ":" MM ":" SS ["Z"]
  if (text.size() == 20 && text[19] == 'Z') text.remove_suffix(1);
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  CivilTime c;
  if (!digits(text, 0, 4, c.year) || !digits(text, 5, 2, c.month) || !digits(text, 8, 2, c.day) ||
      !digits(text, 11, 2, c.hour) || !digits(text, 14, 2, c.minute) ||
      !digits(text, 17, 2, c.second) || !validCivil(c)) {
    return std::nullopt;
  }
  return utcSeconds(c);
}

}  // namespace orbit
