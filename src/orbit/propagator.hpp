#pragma once

#include <memory>
#include <optional>

#include "orbit/instant.hpp"
#include "orbit/model_types.hpp"
#include "orbit/observer.hpp"
#include "orbit/sgp4/sgp4.hpp"

namespace orbit {

/// Where a satellite stands for the observer at one instant. A look that is not `propagated`
/// holds no position: the model cannot give the satellite at that instant, and callers show
/// it as below the horizon (never as a failure or a made-up number).
struct Look {
  bool propagated = true;
  double dayNumber = 0;        // the instant on the day count of the element set's epoch year
  float azimuth = 0;           // degrees from north through east, 0..360
  float elevation = 0;         // degrees, -90..90
  float range = 0;             // km
  float radius = 0;            // km from the Earth's centre
  float height = 0;            // km above the model's Earth
  float subLatitude = 0;       // degrees
  float subWestLongitude = 0;  // degrees, above 0 and at most 360
  float orbitNumber = 0;       // whole revolutions since the element set's count began
  float phase = 0;             // floor(256 * fraction of the revolution), 0..255
  /// km/s, positive when receding. A model that gives it at the instant fills it; the classic
  /// model does only in a prediction run, as the difference to the previous step.
  std::optional<float> rangeRate;

  /// At or above the horizon: propagated and an elevation of 0 or more.
  bool up() const { return propagated && elevation >= 0.0f; }
};

/// A look at an instant that the model cannot give.
inline Look notPropagated() {
  Look look;
  look.propagated = false;
  look.elevation = -90.0f;
  return look;
}

/// The orbit's values at the start of a prediction, for the report's parameter block.
struct StartValues {
  float orbitNumber = 0;
  float meanAnomaly = 0;    // degrees
  float argPerigee = 0;     // degrees, not reduced
  float raan = 0;           // degrees, not reduced
  float semiMajorAxis = 0;  // km
};

/// The shape of the orbit, for the pass search's bound on how fast the line of sight turns.
struct OrbitShape {
  double semiMajorAxis = 0;  // km
  double eccentricity = 0;
  double meanMotion = 0;  // revolutions per day
  /// True when the looks move smoothly from second to second (no stairs of a rounded orbit
  /// count), so a pass's highest point is the one maximum of a smooth curve.
  bool smooth = false;
};

/// The steps of one prediction run at day numbers T on the count of the element set's epoch
/// year, as the report takes them: each step in two parts, so the report can show its
/// progress between the orbit and the look. The first step (the run's start) gives the
/// start values and a range rate of kFirstStepRangeRate; every later one the range rate
/// against the step before it.
class PredictionRun {
 public:
  virtual ~PredictionRun() = default;
  /// The orbit at T. A failure of the model is thrown as numbers::Failure.
  virtual void propagate(double T) = 0;
  /// The parameter block's values at the last propagated T.
  virtual StartValues startValues() const = 0;
  /// The look at the T last propagated. Below `minElevation` the row is not written, so the
  /// azimuth and the sub-satellite point may keep the values of the step before.
  virtual const Look& locate(double T, float minElevation) = 0;
};

/// Elevations of one satellite at whole seconds one after another, for a search that asks
/// about many nearby seconds: each is the elevation of lookAt at that second, and a model may
/// keep what nearby seconds share. It needs its propagator alive.
class ElevationTrack {
 public:
  virtual ~ElevationTrack() = default;
  /// The elevation at t, or none where the look is not `propagated`. A failure of the
  /// classic model is thrown as lookAt throws it.
  virtual std::optional<float> elevationAt(UtcSeconds t) = 0;
};

/// One satellite for one observer: where it stands at an instant. Looks at different
/// instants are independent of each other, so one propagator serves the realtime table,
/// the pass ahead and the pass list alike.
class Propagator {
 public:
  virtual ~Propagator() = default;
  /// The look at a whole second. A failure of the classic model (a value beyond the single
  /// range) is thrown as numbers::Failure, as its activities report it.
  virtual Look lookAt(UtcSeconds t) const = 0;
  virtual OrbitShape shape() const = 0;
  /// A prediction run of this satellite; it needs the observer, not the propagator, alive.
  virtual std::unique_ptr<PredictionRun> predictionRun() const = 0;
  /// A track of elevations; by default each from lookAt.
  virtual std::unique_ptr<ElevationTrack> elevationTrack() const;
  const Observer& observer() const { return observer_; }

 protected:
  explicit Propagator(const Observer& observer) : observer_(observer) {}

 private:
  const Observer& observer_;
};

/// The propagator of the observer's model for one element set. The observer must outlive it.
/// It does not fail: a set the model cannot prepare fails at the first look, as the model
/// would at the step that asked (the classic model), or gives looks that are not
/// `propagated` (SGP4). `whole` is the set's whole elements from the file beside the element
/// file, which SGP4 runs on when given; the classic model needs the record alone.
std::unique_ptr<Propagator> makePropagator(const Observer& observer, const SatelliteEntry& entry,
                                           const std::optional<sgp4::Elements>& whole = {});

}  // namespace orbit
