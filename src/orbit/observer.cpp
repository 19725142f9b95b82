/*
 * Builds the observer of a station, then fills its sidereal table in loadYears for the year span
 * kept in its options.
 */
#include "orbit/observer.hpp"

namespace orbit {

Observer makeObserver(const GroundStation& station, const ModelOptions& options) {
  Observer o;
  o.options = options;
  o.constants = setModelConstants();
  o.station = station;
  o.vector = prepareStation(o.station, o.constants);
  return o;
}

SiderealCheck loadYears(Observer& observer, float year2, double calendarYear) {
  const YearSpan span = observer.options.years;
  const SiderealCheck table = loadSiderealTable(year2, observer.sidereal, span);
  // The table is loaded before the calendar year is checked, so a refusal can leave it filled.
  if (table != SiderealCheck::ok || !calendarYearInSpan(calendarYear, span)) {
    return SiderealCheck::refused;
  }
  return SiderealCheck::ok;
}

}  // namespace orbit
