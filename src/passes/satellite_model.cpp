/*
 * Turns a whole second into one satellite's fix as seen from a station. The constructor prepares
 * the orbit and sidereal value once; each fixAt call then goes through clock texts to a day
 * number, a propagated state and a located fix. Calls share a cached date text and a counter, so
 * fixAt changes the object.
 */
#include "passes/satellite_model.hpp"

namespace passes {

SatelliteModel::SatelliteModel(const orbit::SatelliteEntry& entry,
                               const orbit::ModelConstants& constants,
                               const orbit::StationVector& station,
                               const orbit::SiderealTable& sidereal)
    : entry_(entry), constants_(constants), station_(station), sidereal_(sidereal) {
  orbit_ = orbit::prepareOrbit(entry_, constants_);
  // The 0.0f is what G0_ becomes when no table row matches the epoch year.
  G0_ = orbit::siderealValue(sidereal_, entry_.epochYear, 0.0f);
}

orbit::SatelliteFix SatelliteModel::fixAt(UtcSeconds t) {
  ++evaluations_;
  // The date text changes once a day; the time text is formed for every second.
  const UtcSeconds day = t >= 0 ? t / kDaySeconds : (t - kDaySeconds + 1) / kDaySeconds;
  if (day != day_) {
    day_ = day;
    dateText_ = clockDateText(t);
  }
  // Because day is rounded down, s is never negative: t = -1 gives day -1 and the last second of
  // that day.
  const UtcSeconds s = t - day * kDaySeconds;
  const char time[8] = {
      static_cast<char>('0' + s / 36000),   static_cast<char>('0' + s / 3600 % 10), ':',
      static_cast<char>('0' + s / 600 % 6), static_cast<char>('0' + s / 60 % 10),   ':',
      static_cast<char>('0' + s % 60 / 10), static_cast<char>('0' + s % 10)};
  // The array has no terminating zero, so the view needs the explicit length.
  const std::string_view timeText(time, sizeof time);
  const double T = orbit::clockDayNumber(dateText_, timeText, entry_);
  const orbit::OrbitState state = orbit::propagate(entry_, orbit_, constants_, T);
  orbit::SatelliteFix fix =
      orbit::locate(entry_, orbit_, state, station_, constants_, G0_, T, nullptr);
  fix.fixTimeText = std::string(timeText);
  return fix;
}

}  // namespace passes
