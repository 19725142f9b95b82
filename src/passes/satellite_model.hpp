#pragma once

#include "orbit/model.hpp"
#include "orbit/time_base.hpp"
#include "passes/utc_seconds.hpp"

namespace passes {

/// One satellite as the realtime table computes it: the fix at a whole UTC second is the
/// realtime fix of the clock texts of that second, so both show the same numbers.
class SatelliteModel {
 public:
  SatelliteModel(const orbit::SatelliteEntry& entry, const orbit::ModelConstants& constants,
                 const orbit::StationVector& station, const orbit::SiderealTable& sidereal)
      : entry_(entry), constants_(constants), station_(station), sidereal_(sidereal) {}

  orbit::SatelliteFix fixAt(UtcSeconds t);
  float elevationAt(UtcSeconds t) { return fixAt(t).elevation; }

  const orbit::SatelliteEntry& entry() const { return entry_; }
  /// Fixes computed so far.
  long evaluations() const { return evaluations_; }

 private:
  orbit::SatelliteEntry entry_;
  orbit::ModelConstants constants_;
  orbit::StationVector station_;
  orbit::SiderealTable sidereal_;
  long evaluations_ = 0;
};

}  // namespace passes
