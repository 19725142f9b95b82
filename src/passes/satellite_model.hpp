#pragma once

#include "orbit/instant.hpp"
#include "orbit/propagator.hpp"

namespace passes {

using orbit::CivilTime;
using orbit::civilTime;
using orbit::clockDateText;
using orbit::clockTimeText;
using orbit::fromClockTexts;
using orbit::isoText;
using orbit::kDaySeconds;
using orbit::parseIsoText;
using orbit::UtcSeconds;
using orbit::utcSeconds;

/// One satellite for the pass search: the propagator's looks at whole seconds, counted. A
/// look the model cannot give counts as below the horizon.
class SatelliteModel {
 public:
  explicit SatelliteModel(const orbit::Propagator& propagator) : propagator_(propagator) {}

  orbit::Look lookAt(UtcSeconds t) {
    ++evaluations_;
    return propagator_.lookAt(t);
  }
  float elevationAt(UtcSeconds t) {
    const orbit::Look look = lookAt(t);
    return look.propagated ? look.elevation : -90.0f;
  }

  const orbit::Propagator& propagator() const { return propagator_; }
  /// Looks taken so far.
  long evaluations() const { return evaluations_; }

 private:
  const orbit::Propagator& propagator_;
  long evaluations_ = 0;
};

}  // namespace passes
