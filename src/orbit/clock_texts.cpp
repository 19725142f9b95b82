#include <cmath>
#include <string>
#include <string_view>

#include "numbers/numbers.hpp"
#include "orbit/instant.hpp"
#include "orbit/model.hpp"
#include "orbit/time_base.hpp"

namespace orbit {
namespace {

// The slice of a clock text from position `from` (0-based) of `length` characters; a text
// too short gives what there is of it.
std::string_view slice(std::string_view text, std::size_t from, std::size_t length) {
  if (from >= text.size()) return {};
  return text.substr(from, length);
}

std::string_view lastTwo(std::string_view text) {
  return text.size() <= 2 ? text : text.substr(text.size() - 2);
}

float readSingle(std::string_view text) {
  return static_cast<float>(numbers::readNumberText(text, numbers::Kind::single).number.value);
}

}  // namespace

float dateMonth(std::string_view dateText) {
  return readSingle(slice(dateText, 0, 2));
}
float dateDay(std::string_view dateText) {
  return readSingle(slice(dateText, 3, 2));
}
float dateYear(std::string_view dateText) {
  return readSingle(lastTwo(dateText));
}

double timeHour(std::string_view timeText) {
  return numbers::readNumberText(slice(timeText, 0, 2), numbers::Kind::dbl).number.value;
}
float timeMinute(std::string_view timeText) {
  return readSingle(slice(timeText, 3, 2));
}
float timeSecond(std::string_view timeText) {
  return readSingle(lastTwo(timeText));
}

namespace {

// The day number of the clock's pieces on the count of the epoch year.
double dayNumberOf(float month, float day, float year, double hour, float minute, float second,
                   float epochYear) {
  // Days before the month, with the leap day of the clock's year.
  float before = daysBeforeMonth(month);
  if (month > 2.0f && leapYear(year)) before = before + 1.0f;
  // Onto the count of the epoch year: the days of every year from the epoch year up to
  // the clock's year are added. At entry the sets are of that year or the year before; a
  // realtime mode running past a year end meets sets one year further back, and past the
  // century the year before 00 is 99. Up to 98 years back; the year after is never earlier,
  // and a set of the clock's own year needs none.
  float shift = 0.0f;
  float earlier = year;
  for (int k = 1; k < 99 && epochYear != year; ++k) {
    earlier = earlier == 0.0f ? 99.0f : earlier - 1.0f;
    shift = shift + (leapYear(earlier) ? 366.0f : 365.0f);
    if (epochYear == earlier) {
      before = before + shift;
      break;
    }
  }
  // The day with its time of day, summed in double.
  return static_cast<double>(before) +
         (((static_cast<double>(day) + hour / 24.0) + static_cast<double>(minute / 1440.0f)) +
          static_cast<double>(second * kDaysPerSecond));
}

}  // namespace

double clockDayNumber(std::string_view dateText, std::string_view timeText,
                      const ElementSet& entry) {
  return dayNumberOf(dateMonth(dateText), dateDay(dateText), dateYear(dateText), timeHour(timeText),
                     timeMinute(timeText), timeSecond(timeText), entry.epochYear);
}

double civilDayNumber(const CivilTime& civil, const ElementSet& entry) {
  // The pieces as the texts read them: whole numbers, the year's last two digits.
  return dayNumberOf(static_cast<float>(civil.month), static_cast<float>(civil.day),
                     static_cast<float>(civil.year % 100), static_cast<double>(civil.hour),
                     static_cast<float>(civil.minute), static_cast<float>(civil.second),
                     entry.epochYear);
}

SatelliteFix realtimeFix(SatelliteEntry& entry, const ModelConstants& constants,
                         const StationVector& station, const SiderealTable& table,
                         std::string_view dateText, std::string_view timeText) {
  const OrbitConstants orbit = prepareOrbit(entry, constants);
  const double T = clockDayNumber(dateText, timeText, entry);
  const OrbitState state = propagate(entry, orbit, constants, T);
  const float G0 = siderealValue(table, entry.epochYear, 0.0f);
  SatelliteFix fix = locate(entry, orbit, state, station, constants, G0, T, nullptr);
  fix.fixTimeText = std::string(timeText);
  return fix;
}

}  // namespace orbit
