/*
 * Turns the epoch and mean motion of an element set into an age in days and a step of the orbit
 * count, and writes a warning line when either passes its limit. storedEpochYear feeds setAgeDays,
 * whose result warnIfStale holds against freshDays; warnIfCoarseOrbitCount does the same with
 * orbitCountStepSeconds and kLongestQuietStep. Both warnings first turn away a set without a
 * positive mean motion, because the figures divide by it.
 */
#include "tool_set_warnings.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

#include "numbers/calendar.hpp"

namespace tool_common {

int storedEpochYear(float epochYear) {
  // The negated range test also catches NaN, which becomes 0 as infinity does; 98.5 is rounded to
  // the year 99, not 1999.
  if (!(epochYear >= 0.0f && epochYear <= 99.0f) || epochYear != std::floor(epochYear)) {
    return static_cast<int>(std::lround(std::isfinite(epochYear) ? epochYear : 0.0f));
  }
  const int year = static_cast<int>(epochYear);
  return year >= 86 ? 1900 + year : 2000 + year;
}

double setAgeDays(const orbit::ElementSet& set, UtcSeconds now) {
  const std::int64_t januaryFirst = numbers::daysFromCivil({storedEpochYear(set.epochYear), 1, 1});
  // Days of the year count from 1: day 1.5 is noon on January 1, half a day after januaryFirst.
  const double epochDays = static_cast<double>(januaryFirst) + (set.epochDay - 1.0);
  return static_cast<double>(now) / 86400.0 - epochDays;
}

double shownAgeDays(double age) {
  return age < 0 && age > -1.0 / 1440.0 ? 0.0 : age;
}

double freshDays(double meanMotion) {
  return 1440.0 / meanMotion < 225.0 ? 7.0 : 14.0;
}

double orbitCountStepSeconds(const orbit::ElementSet& set) {
  // The sum stays in float, as its spacing is what is measured: at revolution 1000 that is
  // 1/16384, about 0.34 s at 15.5 revolutions a day.
  const float atEpoch = set.epochOrbit + set.meanAnomaly / 360.0f;
  const float step = std::nextafter(atEpoch, std::numeric_limits<float>::infinity()) - atEpoch;
  return static_cast<double>(step) * 86400.0 / set.meanMotion;
}

void warnIfStale(std::ostream& err, const std::string& program, const std::string& label,
                 const orbit::ElementSet& set, UtcSeconds now) {
  if (!(set.meanMotion > 0)) return;
  const double age = setAgeDays(set, now);
  const double fresh = freshDays(set.meanMotion);
  // Written as a negation so that a NaN age gives no warning.
  if (!(age > fresh)) return;
  char text[512];
  std::snprintf(text, sizeof text,
                ": warning: %s: its element set is %.2f days old, over %.0f days for a "
                "period %s; import a fresh one\n",
                label.c_str(), age, fresh,
                fresh == 7.0 ? "under 225 minutes" : "of 225 minutes or more");
  err << program << text;
}

void warnIfCoarseOrbitCount(std::ostream& err, const std::string& program, const std::string& label,
                            const orbit::ElementSet& set) {
  if (!(set.meanMotion > 0)) return;
  const double step = orbitCountStepSeconds(set);
  if (!(step > kLongestQuietStep)) return;
  char text[512];
  std::snprintf(text, sizeof text,
                ": warning: %s: at revolution %.0f the classic model's single-precision orbit "
                "count moves in steps of %.1f s of its orbit (over %.0f s); --model=sgp4 "
                "counts in double precision\n",
                label.c_str(), static_cast<double>(set.epochOrbit), step, kLongestQuietStep);
  err << program << text;
}

}  // namespace tool_common
