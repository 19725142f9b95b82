/*
 * Computes where a satellite stands for an observer with the classic orbit model, and chooses
 * between that model and SGP4. The orbit constants and the sidereal value are worked out once per
 * element set, then shared by single looks, stepped runs and elevation tracks. A single look turns
 * the time into a day number on the count of the set's epoch year, propagates to it and locates
 * the result. A run keeps its state between calls, so propagate has to come before locate. A
 * failed orbit preparation is stored and thrown once a position is asked for.
 */
#include <limits>
#include <optional>
#include <utility>

#include "numbers/failure.hpp"
#include "orbit/model.hpp"
#include "orbit/propagator.hpp"
#include "orbit/sgp4_propagator.hpp"

namespace orbit {
namespace {

// Leaves rangeRate and propagated at Look's defaults; a run fills in rangeRate afterwards from its
// own fix.
Look lookOf(const SatelliteFix& fix) {
  Look look;
  look.dayNumber = fix.dayNumber;
  look.azimuth = fix.azimuth;
  look.elevation = fix.elevation;
  look.range = fix.range;
  look.radius = fix.radius;
  look.height = fix.height;
  look.subLatitude = fix.subLatitude;
  look.subWestLongitude = fix.subWestLongitude;
  look.orbitNumber = fix.orbitNumber;
  look.phase = fix.phase;
  return look;
}

// What the classic model prepares once for an element set: its orbit constants and G0, or
// the failure of preparing them, which every look then raises.
struct Prepared {
  SatelliteEntry entry;
  OrbitConstants orbit;
  float G0 = 0;
  std::optional<numbers::Failure> failure;

  Prepared(const Observer& observer, const SatelliteEntry& set) : entry(set) {
    try {
      orbit = prepareOrbit(entry, observer.constants);
    } catch (const numbers::Failure& f) {
      failure = f;
    }
    // This stands outside the try, so a failure thrown here is not stored but leaves the
    // constructor.
    G0 = siderealValue(observer.sidereal, entry.epochYear, 0.0f);
  }

  // Has to run before `orbit` is used: after a failed prepareOrbit the object still exists, but
  // `orbit` was never assigned.
  void check() const {
    if (failure) throw *failure;
  }
};

// Each step works on the same state_: propagate raises a stored failure and fills state_, which
// startValues and locate then use without a check of their own.
class ClassicRun final : public PredictionRun {
 public:
  ClassicRun(const Observer& observer, const Prepared& prepared)
      : observer_(observer), prepared_(prepared) {}

  void propagate(double T) override {
    prepared_.check();
    stepPropagate(prepared_.entry, prepared_.orbit, observer_.constants, T, state_);
  }

  StartValues startValues() const override {
    return StartValues{state_.orbitNumber, state_.meanAnomalyNow / observer_.constants.degree,
                       state_.argPerigeeNow, state_.raanNow, prepared_.orbit.a};
  }

  // The returned reference is to look_, which the next call overwrites, so a caller that keeps a
  // look must copy it.
  const Look& locate(double T, float minElevation) override {
    // The run's start is located whole, so its range is the first step's previous one.
    if (!memory_.filled) minElevation = -std::numeric_limits<float>::infinity();
    stepLocate(prepared_.entry, prepared_.orbit, observer_.vector, observer_.constants,
               prepared_.G0, T, memory_, minElevation, state_, fix_);
    look_ = lookOf(fix_);
    look_.rangeRate = fix_.rangeRate;
    return look_;
  }

 private:
  // Held by reference, so the observer must outlive the run.
  const Observer& observer_;
  const Prepared prepared_;  // a copy: the run may outlive its propagator
  OrbitState state_;
  SatelliteFix fix_;
  RangeRateMemory memory_;
  Look look_;
};

class ClassicTrack final : public ElevationTrack {
 public:
  ClassicTrack(const Observer& observer, const Prepared& prepared)
      : prepared_(prepared),
        steps_(prepared.entry, prepared.orbit, observer.vector, observer.constants, prepared.G0) {}

  std::optional<float> elevationAt(UtcSeconds t) override {
    prepared_.check();
    return steps_.elevationAt(civilDayNumber(civilTime(t), prepared_.entry));
  }

 private:
  // Unlike a run, a track refers to the propagator's own Prepared, so the propagator must outlive
  // it.
  const Prepared& prepared_;
  ElevationSteps steps_;
};

class ClassicPropagator final : public Propagator {
 public:
  ClassicPropagator(const Observer& observer, const SatelliteEntry& entry)
      : Propagator(observer), prepared_(observer, entry) {}

  Look lookAt(UtcSeconds t) const override {
    // The realtime fix: the orbit constants (prepared once), the day number of the clock's
    // reading, propagate, G0 and locate.
    prepared_.check();
    const Observer& o = observer();
    const double T = civilDayNumber(civilTime(t), prepared_.entry);
    // The state is local and nothing is kept between calls, so looks can be asked for in any order
    // of time.
    const OrbitState state = propagate(prepared_.entry, prepared_.orbit, o.constants, T);
    return lookOf(locate(prepared_.entry, prepared_.orbit, state, o.vector, o.constants,
                         prepared_.G0, T, nullptr));
  }

  OrbitShape shape() const override {
    return OrbitShape{static_cast<double>(prepared_.orbit.a),
                      static_cast<double>(prepared_.entry.eccentricity),
                      prepared_.entry.meanMotion};
  }

  std::unique_ptr<PredictionRun> predictionRun() const override {
    return std::make_unique<ClassicRun>(observer(), prepared_);
  }

  std::unique_ptr<ElevationTrack> elevationTrack() const override {
    return std::make_unique<ClassicTrack>(observer(), prepared_);
  }

 private:
  Prepared prepared_;
};

// Each elevation from a whole look.
class LookTrack final : public ElevationTrack {
 public:
  explicit LookTrack(const Propagator& propagator) : propagator_(propagator) {}

  // A look whose propagated flag is off gives no value, which keeps its elevation field from being
  // taken for a real one.
  std::optional<float> elevationAt(UtcSeconds t) override {
    const Look look = propagator_.lookAt(t);
    if (!look.propagated) return std::nullopt;
    return look.elevation;
  }

 private:
  const Propagator& propagator_;
};

}  // namespace

// The fallback for a model that does not override it; the track keeps a reference to this
// propagator, which must outlive it.
std::unique_ptr<ElevationTrack> Propagator::elevationTrack() const {
  return std::make_unique<LookTrack>(*this);
}

// `whole` is passed on to SGP4 only; the classic model works from `entry` alone and is built after
// the switch.
std::unique_ptr<Propagator> makePropagator(const Observer& observer, const SatelliteEntry& entry,
                                           const std::optional<sgp4::Elements>& whole) {
  switch (observer.options.model) {
    case ModelChoice::classic:
      break;
    case ModelChoice::sgp4:
      return makeSgp4Propagator(observer, entry, whole);
  }
  return std::make_unique<ClassicPropagator>(observer, entry);
}

}  // namespace orbit
