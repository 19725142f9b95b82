#include "orbit/sgp4_propagator.hpp"

#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

#include "numbers/calendar.hpp"
#include "orbit/sgp4/look_angles.hpp"

namespace orbit {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
constexpr double kUnixJulianDate = 2440587.5;  // 1970-01-01 0 h UTC
constexpr double kDay = 86400.0;

// WGS-84, for the height and the sub-satellite point.
constexpr double kWgs84A = 6378.137;  // km
constexpr double kWgs84F = 1.0 / 298.257223563;

// SGP4's own Earth (WGS-72) for the mean semi-major axis of the parameter block.
constexpr double kWgs72Radius = 6378.135;  // km
constexpr double kWgs72J2 = 0.001082616;

double toSeconds(int year, double dayOfYear) {
  return static_cast<double>(numbers::daysFromCivil({year, 1, 1})) * kDay +
         (dayOfYear - 1.0) * kDay;
}

// The geodetic latitude (degrees), east longitude (degrees) and height (km) on the WGS-84
// ellipsoid of an Earth-fixed position, by Bowring's formula (well under a metre from the
// ground to beyond the geostationary orbit).
sgp4::Geodetic geodeticOf(const sgp4::Vector& r) {
  const double b = kWgs84A * (1.0 - kWgs84F);
  const double e2 = kWgs84F * (2.0 - kWgs84F);
  const double ep2 = e2 / (1.0 - e2);
  const double p = std::hypot(r[0], r[1]);
  const double u = std::atan2(r[2] * kWgs84A, p * b);
  const double su = std::sin(u), cu = std::cos(u);
  const double lat = std::atan2(r[2] + ep2 * b * su * su * su, p - e2 * kWgs84A * cu * cu * cu);
  const double s = std::sin(lat), c = std::cos(lat);
  const double n = kWgs84A / std::sqrt(1.0 - e2 * s * s);
  // Near a pole the height follows from z, elsewhere from the distance to the axis.
  const double height =
      std::fabs(c) > 1e-3 ? p / c - n : std::fabs(r[2]) / std::fabs(s) - n * (1.0 - e2);
  return sgp4::Geodetic{lat / kDegree, std::atan2(r[1], r[0]) / kDegree, height};
}

// What an SGP4 look adds beyond the look angles: the orbit count since the record's count
// began, with its fraction since perigee, in double precision.
struct Counting {
  double epochSeconds = 0;  // of the record, seconds since 1970
  double countAtEpoch = 0;  // revolutions: the record's count plus its mean anomaly's fraction
  double meanMotion = 0;    // revolutions per day
  double ndot = 0;          // revolutions per day squared (half the derivative)
};

class Sgp4Core {
 public:
  Sgp4Core(const Observer& observer, const SatelliteEntry& entry,
           const std::optional<sgp4::Elements>& whole) {
    elements_ = whole ? *whole : sgp4ElementsOfEntry(entry, observer.options.years);
    status_ = model_.init(elements_);
    epochSeconds_ = toSeconds(elements_.epochYear, elements_.epochDay);
    epochYearStart_ = toSeconds(calendarYearOf(entry.epochYear, observer.options.years), 1.0);
    counting_.epochSeconds = epochSeconds_;
    counting_.countAtEpoch =
        static_cast<double>(entry.epochOrbit) + static_cast<double>(entry.meanAnomaly) / 360.0;
    counting_.meanMotion = elements_.meanMotion;
    counting_.ndot = elements_.ndot;
    station_ = sgp4::Geodetic{static_cast<double>(observer.station.latitude),
                              -static_cast<double>(observer.station.westLongitude),
                              observer.station.heightM / 1000.0};
  }

  // The look at an instant in seconds since 1970 (fractions allowed).
  Look lookAt(double seconds) const {
    if (status_ != sgp4::Status::ok) return notPropagated();
    const double minutes = (seconds - epochSeconds_) / 60.0;
    sgp4::State state;
    if (model_.deepSpace()) {
      // A resonant deep-space set's integrator keeps its last step in the model, so looks
      // from two threads (the table's and a device's) take turns.
      const std::lock_guard<std::mutex> hold(*integratorLock_.mutex);
      state = model_.propagate(minutes);
    } else {
      state = model_.propagate(minutes);
    }
    if (state.status != sgp4::Status::ok) return notPropagated();
    const double jd = kUnixJulianDate + seconds / kDay;
    const sgp4::Look seen = sgp4::lookAt(state, jd, station_);
    if (!std::isfinite(seen.elevation) || !std::isfinite(seen.range)) return notPropagated();

    Look look;
    look.dayNumber = (seconds - epochYearStart_) / kDay + 1.0;
    look.azimuth = static_cast<float>(seen.azimuth);
    look.elevation = static_cast<float>(seen.elevation);
    look.range = static_cast<float>(seen.range);
    look.rangeRate = static_cast<float>(seen.rangeRate);
    const sgp4::Vector& r = state.position;
    look.radius = static_cast<float>(std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]));

    // The sub-satellite point and the height: the position turned into the Earth-fixed
    // frame by the same sidereal angle as the look angles.
    const double theta = sgp4::greenwichSiderealAngle(jd);
    const double c = std::cos(theta), s = std::sin(theta);
    const sgp4::Geodetic below = geodeticOf({c * r[0] + s * r[1], -s * r[0] + c * r[1], r[2]});
    look.height = static_cast<float>(below.heightKm);
    look.subLatitude = static_cast<float>(below.latitude);
    double west = -below.eastLongitude;
    if (west <= 0.0) west += 360.0;
    look.subWestLongitude = static_cast<float>(west);

    // The orbit count in double precision, as the classic model counts it.
    const double dt = (seconds - counting_.epochSeconds) / kDay;
    const double N = counting_.countAtEpoch + counting_.meanMotion * dt + counting_.ndot * dt * dt;
    const double whole = std::floor(N);
    look.orbitNumber = static_cast<float>(whole);
    look.phase = static_cast<float>(std::floor(256.0 * (N - whole)));
    return look;
  }

  // The mean orbit at an instant for the report's parameter block: the mean anomaly from
  // the count, the node and the perigee moved by the secular rates of the zonal term.
  StartValues startValues(double seconds) const {
    StartValues v;
    const double dt = (seconds - counting_.epochSeconds) / kDay;
    const double N = counting_.countAtEpoch + counting_.meanMotion * dt + counting_.ndot * dt * dt;
    v.orbitNumber = static_cast<float>(std::floor(N));
    v.meanAnomaly = static_cast<float>((N - std::floor(N)) * 360.0);
    double a = 0, raanRate = 0, argpRate = 0;  // km, degrees per day
    if (status_ == sgp4::Status::ok) {
      const double noMinute = model_.meanMotion();  // radians per minute
      const double xke = 60.0 / std::sqrt(kWgs72Radius * kWgs72Radius * kWgs72Radius / 398600.8);
      const double aEr = std::pow(xke / noMinute, 2.0 / 3.0);
      a = aEr * kWgs72Radius;
      const double e = elements_.eccentricity;
      const double p = aEr * (1.0 - e * e);
      const double cosI = std::cos(elements_.inclination * kDegree);
      const double k = 1.5 * kWgs72J2 / (p * p) * noMinute * 1440.0 / kDegree;
      raanRate = -k * cosI;
      argpRate = 0.5 * k * (5.0 * cosI * cosI - 1.0);
    }
    const double since = (seconds - epochSeconds_) / kDay;
    v.raan = static_cast<float>(elements_.raan + raanRate * since);
    v.argPerigee = static_cast<float>(elements_.argPerigee + argpRate * since);
    v.semiMajorAxis = static_cast<float>(a);
    return v;
  }

  OrbitShape shape() const {
    double a = 0;
    if (status_ == sgp4::Status::ok) {
      const double xke = 60.0 / std::sqrt(kWgs72Radius * kWgs72Radius * kWgs72Radius / 398600.8);
      a = std::pow(xke / model_.meanMotion(), 2.0 / 3.0) * kWgs72Radius;
    } else {
      a = std::cbrt(398600.8 / std::pow(elements_.meanMotion * 2.0 * kPi / kDay, 2.0));
    }
    return OrbitShape{a, elements_.eccentricity, elements_.meanMotion, true};
  }

  // Seconds since 1970 of a day number on the count of the entry's epoch year.
  double secondsOfDayNumber(double T) const { return epochYearStart_ + (T - 1.0) * kDay; }

 private:
  sgp4::Elements elements_;
  sgp4::Propagator model_;
  sgp4::Status status_ = sgp4::Status::invalidElements;
  double epochSeconds_ = 0;
  double epochYearStart_ = 0;
  Counting counting_;
  sgp4::Geodetic station_;
  // A lock of its own for each copy of the model.
  struct Lock {
    std::unique_ptr<std::mutex> mutex = std::make_unique<std::mutex>();
    Lock() = default;
    Lock(const Lock&) : mutex(std::make_unique<std::mutex>()) {}
    Lock& operator=(const Lock&) { return *this; }
  };
  Lock integratorLock_;
};

class Sgp4Run final : public PredictionRun {
 public:
  explicit Sgp4Run(const Sgp4Core& core) : core_(core) {}

  void propagate(double T) override { seconds_ = core_.secondsOfDayNumber(T); }
  StartValues startValues() const override { return core_.startValues(seconds_); }
  const Look& locate(double T, float /*minElevation*/) override {
    look_ = core_.lookAt(core_.secondsOfDayNumber(T));
    return look_;
  }

 private:
  const Sgp4Core core_;  // a copy: the run may outlive its propagator
  double seconds_ = 0;
  Look look_;
};

class Sgp4Propagator final : public Propagator {
 public:
  Sgp4Propagator(const Observer& observer, const SatelliteEntry& entry,
                 const std::optional<sgp4::Elements>& whole)
      : Propagator(observer), core_(observer, entry, whole) {}

  Look lookAt(UtcSeconds t) const override { return core_.lookAt(static_cast<double>(t)); }
  OrbitShape shape() const override { return core_.shape(); }
  std::unique_ptr<PredictionRun> predictionRun() const override {
    return std::make_unique<Sgp4Run>(core_);
  }

 private:
  Sgp4Core core_;
};

}  // namespace

sgp4::Elements sgp4ElementsOfEntry(const ElementSet& entry, YearSpan span) {
  sgp4::Elements e;
  e.epochYear = calendarYearOf(entry.epochYear, span);
  e.epochDay = entry.epochDay;
  e.meanMotion = entry.meanMotion;
  e.eccentricity = static_cast<double>(entry.eccentricity);
  e.inclination = static_cast<double>(entry.inclination);
  e.raan = static_cast<double>(entry.raan);
  e.argPerigee = static_cast<double>(entry.argPerigee);
  e.meanAnomaly = static_cast<double>(entry.meanAnomaly);
  return e;
}

std::unique_ptr<Propagator> makeSgp4Propagator(const Observer& observer,
                                               const SatelliteEntry& entry,
                                               const std::optional<sgp4::Elements>& whole) {
  return std::make_unique<Sgp4Propagator>(observer, entry, whole);
}

}  // namespace orbit
