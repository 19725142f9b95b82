#pragma once

#include <memory>
#include <optional>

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

/// The pass search's looks at one satellite's propagator, at whole seconds, counted. A
/// look the model cannot give counts as below the horizon.
class CountedLooks {
 public:
  explicit CountedLooks(const orbit::Propagator& propagator)
      : propagator_(propagator), track_(propagator.elevationTrack()) {}

  orbit::Look lookAt(UtcSeconds t) {
    ++evaluations_;
    orbit::Look look = propagator_.lookAt(t);
    if (!look.propagated) noteUnpropagated(t);
    return look;
  }
  /// The elevation alone, the same as lookAt's; none where the model cannot give it.
  std::optional<float> propagatedElevationAt(UtcSeconds t) {
    ++evaluations_;
    const std::optional<float> elevation = track_->elevationAt(t);
    if (!elevation) noteUnpropagated(t);
    return elevation;
  }
  /// The elevation alone; -90 where the model cannot give it.
  float elevationAt(UtcSeconds t) { return propagatedElevationAt(t).value_or(-90.0f); }

  const orbit::Propagator& propagator() const { return propagator_; }
  /// Looks taken so far.
  long evaluations() const { return evaluations_; }
  /// The earliest instant asked about that the model could not give, if any.
  std::optional<UtcSeconds> firstUnpropagated() const { return firstUnpropagated_; }

 private:
  void noteUnpropagated(UtcSeconds t) {
    if (!firstUnpropagated_ || t < *firstUnpropagated_) firstUnpropagated_ = t;
  }

  const orbit::Propagator& propagator_;
  std::unique_ptr<orbit::ElevationTrack> track_;
  long evaluations_ = 0;
  std::optional<UtcSeconds> firstUnpropagated_;
};

}  // namespace passes
