#pragma once

#include <string>

#include "orbit/model.hpp"
#include "orbit/time_base.hpp"
#include "passes/utc_seconds.hpp"

namespace passes {

/// One satellite as the realtime table computes it: the fix at a whole UTC second is the
/// realtime fix of the clock texts of that second (the day number from the texts, then
/// propagate and locate), so both show the same numbers. The orbit constants and G0 depend
/// on the element set alone and are prepared once.
class SatelliteModel {
 public:
  SatelliteModel(const orbit::SatelliteEntry& entry, const orbit::ModelConstants& constants,
                 const orbit::StationVector& station, const orbit::SiderealTable& sidereal);

  orbit::SatelliteFix fixAt(UtcSeconds t);
  float elevationAt(UtcSeconds t) { return fixAt(t).elevation; }

  const orbit::SatelliteEntry& entry() const { return entry_; }
  const orbit::OrbitConstants& orbitConstants() const { return orbit_; }
  const orbit::StationVector& station() const { return station_; }
  /// Fixes computed so far.
  long evaluations() const { return evaluations_; }

 private:
  orbit::SatelliteEntry entry_;
  orbit::ModelConstants constants_;
  orbit::StationVector station_;
  orbit::SiderealTable sidereal_;
  orbit::OrbitConstants orbit_;
  float G0_ = 0;
  UtcSeconds day_ = -1;  // the day whose date text is held
  std::string dateText_;
  long evaluations_ = 0;
};

}  // namespace passes
