/*
 * Converts between a count of UTC seconds and civil dates, clock texts and ISO texts. The
 * formatting functions all split the instant with civilTime first. The parsers check the length
 * and read the fields before utcSeconds does the arithmetic, since utcSeconds itself refuses
 * nothing. Text that does not pass gives an empty optional, and no state is kept between calls.
 */
#include "orbit/instant.hpp"

#include <cstdio>

#include "numbers/calendar.hpp"

namespace orbit {
namespace {

bool validCivil(const CivilTime& c) {
  return numbers::validDateTime({{c.year, c.month, c.day}, c.hour, c.minute, c.second});
}

}  // namespace

CivilTime civilTime(UtcSeconds t) {
  std::int64_t days = t / kDaySeconds;
  std::int64_t rest = t % kDaySeconds;
  // Integer division truncates toward zero, so an instant before 1970 can leave a negative
  // remainder; borrowing a day brings rest into 0..86399. For t = -1, day 0 with rest -1 becomes
  // day -1 with rest 86399, which is 23:59:59 on 1969-12-31.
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
  if (dateText.size() != 10 || dateText[2] != '-' || dateText[5] != '-') return std::nullopt;
  if (timeText.size() != 8 || timeText[2] != ':' || timeText[5] != ':') return std::nullopt;
  using numbers::digitsAt;
  const auto month = digitsAt(dateText, 0, 2), day = digitsAt(dateText, 3, 2);
  const auto year = digitsAt(dateText, 6, 4), hour = digitsAt(timeText, 0, 2);
  const auto minute = digitsAt(timeText, 3, 2), second = digitsAt(timeText, 6, 2);
  if (!month || !day || !year || !hour || !minute || !second) return std::nullopt;
  const CivilTime c{*year, *month, *day, *hour, *minute, *second};
  if (!validCivil(c)) return std::nullopt;
  return utcSeconds(c);
}

std::optional<UtcSeconds> clockReading(std::string_view dateText, std::string_view timeText) {
  // Read as 0h of the same date plus one day, so the date text is still checked and the carry over
  // a month or year end comes from the arithmetic: 12-31-1999 at 24:00:00 gives
  // 2000-01-01T00:00:00Z.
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
  // A text of 20 characters that does not end in Z keeps its length and is refused here.
  if (text.size() != 19) return std::nullopt;
  const std::optional<numbers::CivilDateTime> t = numbers::readDateTime(text);
  if (!t) return std::nullopt;
  return utcSeconds(
      CivilTime{t->date.year, t->date.month, t->date.day, t->hour, t->minute, t->second});
}

}  // namespace orbit
