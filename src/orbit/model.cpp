#include "orbit/model.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numbers/failure.hpp"

namespace orbit {
namespace {

// A result beyond the range of its kind fails the step with Overflow, as the number model
// does for any computation; the step's location comes from the caller. An infinity or a
// NaN (made from one) is not within the largest single.
template <typename... Singles>
void checkRange(Singles... x) {
  constexpr float kLargest = std::numeric_limits<float>::max();
  if (!((std::fabs(x) <= kLargest) && ...))
    throw numbers::Failure{numbers::FailureCode::overflow, 0};
}

template <typename Number>
void checkDivisor(Number x) {
  if (x == Number{0}) throw numbers::Failure{numbers::FailureCode::divisionByZero, 0};
}

// Arc tangent of s / sqrt(1 - s^2) in degrees, for a sine s: +-90 where the cosine is 0.
float arcSineDegrees(float s, const ModelConstants& c) {
  if (!(s >= -1.0f)) s = -1.0f;  // below -1, or not a number
  if (s > 1.0f) s = 1.0f;
  const float cosine = std::sqrt(1.0f - s * s);
  if (cosine == 0.0f) return s > 0.0f ? 90.0f : -90.0f;
  return std::atan(s / cosine) / c.degree;
}

}  // namespace

ModelConstants setModelConstants() {
  ModelConstants c;
  c.pi = 3.1415927f;
  c.earthRadius = 6378.16f;
  c.inverseFlattening = 298.16f;
  c.gravity = 7.536979e13f;
  c.siderealRate = 1.0027379f;
  c.lightSpeed = 299792.5f;
  c.twoPi = c.pi * 2.0f;
  c.degree = c.pi / 180.0f;
  c.flattening = 1.0f / c.inverseFlattening;
  return c;
}

StationVector prepareStation(const GroundStation& station, const ModelConstants& c) {
  const float f = c.flattening;

  StationVector v;
  // Geodetic latitude and the west longitude.
  const float phi = c.degree * station.latitude;
  v.sinLat = std::sin(phi);
  v.cosLat = std::cos(phi);
  v.sinNegLon = std::sin(c.degree * (-station.westLongitude));
  v.cosLon = std::cos(c.degree * station.westLongitude);

  // Distance from the Earth's centre, the height added in double.
  const float g = 1.0f - 0.5f * f;
  const float h = c.earthRadius * (0.5f * (f * std::cos(2.0f * phi)) + g);
  v.rho = static_cast<float>(static_cast<double>(h) + station.heightM / 1000.0);

  // Geocentric latitude. At a pole (the cosine 0, or by rounding just below) the
  // geocentric and geodetic latitudes coincide.
  if (v.cosLat > 0.0f) {
    v.geoLat = std::atan(v.sinLat * ((1.0f - f) * (1.0f - f)) / v.cosLat);
  } else {
    v.geoLat = phi;
  }

  // Earth-fixed position.
  v.Zs = v.rho * std::sin(v.geoLat);
  v.Xs = v.cosLon * (v.rho * std::cos(v.geoLat));
  v.Ys = v.sinNegLon * (v.rho * std::cos(v.geoLat));
  return v;
}

OrbitConstants prepareOrbit(SatelliteEntry& entry, const ModelConstants& c) {
  OrbitConstants o;
  // Semi-major axis in double, rounded to single.
  const double n = entry.meanMotion;
  checkDivisor(n * n);
  o.a = static_cast<float>(
      std::pow(static_cast<double>(c.gravity) / (n * n), static_cast<double>(0.33333334f)));
  entry.semiMajorAxis = o.a;
  // The eccentricity terms, the orbit count at the epoch, the precession rate and the
  // inclination.
  const float e = entry.eccentricity;
  o.q = 1.0f - e * e;
  o.sq = std::sqrt(o.q);
  o.Nep = entry.epochOrbit + entry.meanAnomaly / 360.0f;
  checkDivisor(o.q * o.q);
  o.K = 9.95f * (std::pow(c.earthRadius / o.a, 3.5f) / (o.q * o.q));
  checkRange(o.K);
  o.sinI = std::sin(c.degree * entry.inclination);
  o.cosI = std::cos(c.degree * entry.inclination);
  return o;
}

bool canPropagate(const ElementSet& s) {
  for (float v : {s.epochYear, s.inclination, s.raan, s.eccentricity, s.argPerigee, s.meanAnomaly,
                  s.epochOrbit, s.beaconMHz}) {
    if (!std::isfinite(v)) return false;
  }
  if (!std::isfinite(s.epochDay) || !std::isfinite(s.meanMotion)) return false;
  return s.eccentricity >= 0.0f && s.eccentricity < 1.0f && s.meanMotion > 0.0;
}

namespace {

// The precession of the node and the perigee and the orbit count, rounded to single, into
// `s`: the values the rest of the orbit state is made from.
inline void turnInto(OrbitState& s, const SatelliteEntry& entry, const OrbitConstants& o,
                     double T) {
  const double dt = T - entry.epochDay;
  const double kdt = static_cast<double>(o.K) * dt;
  s.raanNow =
      static_cast<float>(static_cast<double>(entry.raan) - kdt * static_cast<double>(o.cosI));
  const float p = 2.5f * (o.cosI * o.cosI) - 0.5f;
  s.argPerigeeNow =
      static_cast<float>(static_cast<double>(entry.argPerigee) + static_cast<double>(p) * kdt);
  s.N = static_cast<float>(static_cast<double>(o.Nep) + dt * entry.meanMotion);
}

// The axes of the orbit plane, and the orbit number, phase and mean anomaly, from the values
// turnInto gave.
inline void planeInto(OrbitState& s, const OrbitConstants& o, const ModelConstants& c) {
  s.sinRaan = std::sin(c.degree * s.raanNow);
  s.cosRaan = std::cos(c.degree * s.raanNow);
  s.sinArgp = std::sin(c.degree * s.argPerigeeNow);
  s.cosArgp = std::cos(c.degree * s.argPerigeeNow);

  s.Px = s.cosRaan * s.cosArgp - o.cosI * (s.sinRaan * s.sinArgp);
  s.Qx = -(s.cosRaan * s.sinArgp) - o.cosI * (s.sinRaan * s.cosArgp);
  s.Py = o.cosI * (s.cosRaan * s.sinArgp) + s.sinRaan * s.cosArgp;
  s.Qy = o.cosI * (s.cosRaan * s.cosArgp) - s.sinRaan * s.sinArgp;
  s.Pz = o.sinI * s.sinArgp;
  s.Qz = o.sinI * s.cosArgp;

  s.orbitNumber = std::floor(s.N);
  s.phase = std::floor(256.0f * (s.N - s.orbitNumber));
  s.meanAnomalyNow = c.twoPi * (s.N - s.orbitNumber);
}

// The whole orbit state into `s`; shared by propagate and stepPropagate, and inlined into
// both. The caller checks the node, the perigee and the orbit count (checkPropagated).
inline void propagateInto(OrbitState& s, const SatelliteEntry& entry, const OrbitConstants& o,
                          const ModelConstants& c, double T) {
  turnInto(s, entry, o, T);
  planeInto(s, o, c);
}

// Nothing else in the orbit state can go beyond the single range when these did not.
void checkPropagated(const OrbitState& s) {
  checkRange(s.raanNow, s.argPerigeeNow, s.N);
}

}  // namespace

OrbitState propagate(const SatelliteEntry& entry, const OrbitConstants& o, const ModelConstants& c,
                     double T) {
  OrbitState s;
  propagateInto(s, entry, o, c, T);
  checkPropagated(s);
  return s;
}

namespace {

// Kepler's equation at the mean anomaly of the orbit state `s`: the position in the orbit
// plane.
inline OrbitPlacement placementOf(const SatelliteEntry& entry, const OrbitConstants& o,
                                  const OrbitState& s) {
  const float e = entry.eccentricity;
  const float M = s.meanAnomalyNow;

  // Kepler's equation, from the second-order start value.
  float E = M + (std::sin(M) * e + 0.5f * (std::sin(2.0f * M) * (e * e)));
  float sE = 0, cE = 0, De = 0;
  for (int corrections = 0;; ++corrections) {
    sE = std::sin(E);
    cE = std::cos(E);
    De = 1.0f - cE * e;
    const float delta = (E - sE * e) - M;
    if (std::fabs(delta) < 1e-6f || corrections == kKeplerIterationLimit) break;
    E = E - delta / De;
  }
  return OrbitPlacement{(cE - e) * o.a, sE * (o.sq * o.a), De * o.a};
}

// The position in space: the placement in the orbit plane along the plane's axes.
inline SpacePosition spaceOf(const OrbitPlacement& q, const OrbitState& s) {
  SpacePosition p;
  p.r = q.r;
  p.X = q.x * s.Px + q.y * s.Qx;
  p.Y = q.x * s.Py + q.y * s.Qy;
  p.Z = q.x * s.Pz + q.y * s.Qz;
  return p;
}

// The look angles, the range rate and the sub-satellite point into `fix`, from the position
// in space `p` at T. The caller checks the range and the range rate (checkLocated).
inline void lookInto(SatelliteFix& fix, const SpacePosition& p, const StationVector& st,
                     const ModelConstants& c, float G0, double T, RangeRateMemory* memory,
                     float minElevation) {
  fix.dayNumber = T;
  const float X = p.X, Y = p.Y, Z = p.Z, r = p.r;

  // Rotation into the Earth-fixed frame.
  const float theta = siderealAngle(T, G0, c);
  const float ns = -std::sin(theta);
  const float ct = std::cos(theta);
  const float Xf = ct * X - ns * Y;
  const float Yf = ns * X + ct * Y;
  const float Zf = Z;

  // Range and look angles in the station's local frame.
  const float dx = Xf - st.Xs;
  const float dy = Yf - st.Ys;
  const float dz = Zf - st.Zs;
  const float range = std::sqrt((dx * dx + dy * dy) + dz * dz);
  const float U = (st.cosLat * (st.cosLon * dx) + st.cosLat * (st.sinNegLon * dy)) + st.sinLat * dz;
  const float Nn =
      (-(st.sinLat * (st.cosLon * dx)) - st.sinLat * (st.sinNegLon * dy)) + st.cosLat * dz;
  const float Ee = st.cosLon * dy - st.sinNegLon * dx;
  // A satellite at the station itself counts as straight overhead.
  const float sinEl = range > 0.0f ? U / range : 1.0f;
  fix.elevation = arcSineDegrees(sinEl, c);
  fix.radius = r;
  fix.height = r - c.earthRadius;
  fix.range = range;

  // Range rate against the previous step.
  if (memory != nullptr) fix.rangeRate = stepRangeRate(*memory, T, range);

  // A step below the minimum elevation is not shown: its azimuth and sub-satellite point
  // are left out.
  if (fix.elevation < minElevation) return;
  fix.azimuth = directionAngle(Nn, Ee, c) / c.degree;

  // Sub-satellite point.
  fix.subWestLongitude = 360.0f - directionAngle(Xf, Yf, c) / c.degree;
  const float z = r > 0.0f ? Zf / r : 0.0f;
  fix.subLatitude = arcSineDegrees(z, c);
}

// Kepler's equation, the position, the look angles, the range rate and the sub-satellite
// point into `fix`, located from the orbit state `s`. The caller checks the range and the
// range rate (checkLocated).
inline void locateInto(SatelliteFix& fix, const SatelliteEntry& entry, const OrbitConstants& o,
                       const OrbitState& s, const StationVector& st, const ModelConstants& c,
                       float G0, double T, RangeRateMemory* memory, float minElevation) {
  fix.orbitNumber = s.orbitNumber;
  fix.phase = s.phase;
  lookInto(fix, spaceOf(placementOf(entry, o, s), s), st, c, G0, T, memory, minElevation);
}

// The range and the range rate are the results of locate that can go beyond the single
// range (a station or an orbit far out); the look angles and the sub-satellite point
// cannot.
void checkLocated(const SatelliteFix& fix) {
  checkRange(fix.range, fix.rangeRate);
}

}  // namespace

SatelliteFix locate(const SatelliteEntry& entry, const OrbitConstants& o, const OrbitState& s,
                    const StationVector& st, const ModelConstants& c, float G0, double T,
                    RangeRateMemory* memory) {
  SatelliteFix fix;
  locateInto(fix, entry, o, s, st, c, G0, T, memory, -std::numeric_limits<float>::infinity());
  checkLocated(fix);
  return fix;
}

void stepPropagate(const SatelliteEntry& entry, const OrbitConstants& o, const ModelConstants& c,
                   double T, OrbitState& state) {
  propagateInto(state, entry, o, c, T);
  checkPropagated(state);
}

void stepLocate(const SatelliteEntry& entry, const OrbitConstants& o, const StationVector& st,
                const ModelConstants& c, float G0, double T, RangeRateMemory& memory,
                float minElevation, const OrbitState& state, SatelliteFix& fix) {
  locateInto(fix, entry, o, state, st, c, G0, T, &memory, minElevation);
  checkLocated(fix);
}

namespace {

bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

float ElevationSteps::elevationAt(double T) {
  OrbitState turn;
  turnInto(turn, entry_, orbit_, T);
  checkPropagated(turn);
  const bool sameCount = kept_ && sameBits(turn.N, state_.N);
  if (!sameCount || !sameBits(turn.raanNow, state_.raanNow) ||
      !sameBits(turn.argPerigeeNow, state_.argPerigeeNow)) {
    state_ = turn;
    planeInto(state_, orbit_, constants_);
    if (!sameCount) placement_ = placementOf(entry_, orbit_, state_);
    space_ = spaceOf(placement_, state_);
    kept_ = true;
  }
  SatelliteFix fix;
  lookInto(fix, space_, station_, constants_, G0_, T, nullptr,
           std::numeric_limits<float>::infinity());
  checkLocated(fix);
  return fix.elevation;
}

float stepRangeRate(RangeRateMemory& memory, double T, float range) {
  float rate = kSameInstantRangeRate;
  if (!memory.filled) {
    rate = kFirstStepRangeRate;
  } else if (memory.dayNumber != T) {
    const float closing = memory.range - range;
    rate = static_cast<float>((static_cast<double>(closing) / (memory.dayNumber - T)) *
                              1.15740740741e-5);
  }
  memory.range = range;
  memory.dayNumber = T;
  memory.filled = true;
  return rate;
}

float directionAngle(float n, float e, const ModelConstants& c) {
  if (n < 0.0f) return c.pi + std::atan(e / n);
  if (n > 0.0f && e >= 0.0f) return std::atan(e / n);
  if (n > 0.0f) return c.twoPi + std::atan(e / n);
  return e < 0.0f ? 1.5f * c.pi : 0.5f * c.pi;  // n = 0 (or not a number)
}

float dopplerShift(float rangeRate, float frequencyMHz, const ModelConstants& c) {
  const float doppler = ((rangeRate * (-frequencyMHz)) * 1000000.0f) / c.lightSpeed;
  checkRange(doppler);
  return doppler;
}

}  // namespace orbit
