/*
 * Turns one element set and a rising day number T into look angles for one station. The
 * constructor fills the orbit constants through prepare, and step reads them, so prepare may run
 * again between steps and gives the same values while the entry is unchanged. Each step is
 * independent of the others except for the range rate, which is the change of range since the step
 * before. That memory makes the order of calls matter, and two successive steps need different
 * values of T.
 */
#pragma once

// The arithmetic of one prediction step written out bare: the orbit constants prepared
// once, then per step the precession, the orbit axes, Kepler's equation, the rotation,
// the look angles, the sub-satellite point and the range rate, in the model's order and
// precision, without its structures, checks or filter. The benchmarks measure the model
// and the whole report run against it in the same binary.

#include <cmath>

#include "orbit/model.hpp"

namespace bare {

// Angles are in degrees. The phase counts 256ths of a revolution, 0 to 255, and a positive range
// rate means the satellite is receding.
struct Look {
  float elevation, azimuth, westLongitude, latitude, range, rangeRate, phase, orbitNumber;
};

class Orbit {
 public:
  // Only references to the entry, constants and station are kept, so they must outlive the Orbit.
  Orbit(const orbit::SatelliteEntry& en, const orbit::ModelConstants& c,
        const orbit::StationVector& sv, float G0)
      : en_(en), c_(c), sv_(sv), G0_(G0) {
    prepare();
  }

  /// The orbit constants (what prepareOrbit gives).
  void prepare() {
    const orbit::SatelliteEntry& en = en_;
    const orbit::ModelConstants& c = c_;
    const double n = en.meanMotion;
    // Kepler's third law gives the semi-major axis from revolutions per day. The single-precision
    // third is widened, not replaced by 1.0/3.0, to keep the model's precision.
    a_ = static_cast<float>(
        std::pow(static_cast<double>(c.gravity) / (n * n), static_cast<double>(0.33333334f)));
    e_ = en.eccentricity;
    const float q = 1.0f - e_ * e_;
    sq_ = std::sqrt(q);
    // Revolutions at the epoch with their fraction: orbit 1000 at mean anomaly 90 gives 1000.25.
    Nep_ = en.epochOrbit + en.meanAnomaly / 360.0f;
    K_ = 9.95f * (std::pow(c.earthRadius / a_, 3.5f) / (q * q));
    sinI_ = std::sin(c.degree * en.inclination);
    cosI_ = std::cos(c.degree * en.inclination);
  }

  Look step(double T) {
    const orbit::ModelConstants& c = c_;
    const orbit::StationVector& sv = sv_;
    const float e = e_, a = a_, cosI = cosI_, sinI = sinI_;
    const double dt = T - en_.epochDay;
    const double kdt = static_cast<double>(K_) * dt;
    const float raan =
        static_cast<float>(static_cast<double>(en_.raan) - kdt * static_cast<double>(cosI));
    const float sR = std::sin(c.degree * raan), cR = std::cos(c.degree * raan);
    // The perigee turns forward while this is positive: 2 at inclination 0, zero near 63.4
    // degrees, -0.5 over the poles.
    const float p = 2.5f * (cosI * cosI) - 0.5f;
    const float argp =
        static_cast<float>(static_cast<double>(en_.argPerigee) + static_cast<double>(p) * kdt);
    const float sA = std::sin(c.degree * argp), cA = std::cos(c.degree * argp);
    const float Px = cR * cA - cosI * (sR * sA);
    const float Qx = -(cR * sA) - cosI * (sR * cA);
    const float Py = cosI * (cR * sA) + sR * cA;
    const float Qy = cosI * (cR * cA) - sR * sA;
    const float Pz = sinI * sA;
    const float Qz = sinI * cA;
    // The whole part is the orbit number and the fraction the place in the orbit: 1234.75 gives
    // orbit 1234, phase 192 and a mean anomaly of three quarters of a turn.
    const float N = static_cast<float>(static_cast<double>(Nep_) + dt * en_.meanMotion);
    const float orbitNumber = std::floor(N);
    const float phase = std::floor(256.0f * (N - orbitNumber));
    const float M = c.twoPi * (N - orbitNumber);

    float E = M + (std::sin(M) * e + 0.5f * (std::sin(2.0f * M) * (e * e)));
    float sE, cE, De;
    // Newton's method on Kepler's equation. The test comes before the correction, so sE, cE and De
    // belong to the accepted E when the position below uses them.
    for (;;) {
      sE = std::sin(E);
      cE = std::cos(E);
      De = 1.0f - cE * e;
      const float delta = (E - sE * e) - M;
      if (std::fabs(delta) < 1e-6f) break;
      E = E - delta / De;
    }
    const float x = (cE - e) * a, y = sE * (sq_ * a), r = De * a;
    const float X = x * Px + y * Qx, Y = x * Py + y * Qy, Z = x * Pz + y * Qz;
    const float Gr =
        static_cast<float>(static_cast<double>(G0_) + static_cast<double>(1.0027379f) * T);
    const float theta = c.twoPi * (Gr - std::floor(Gr));
    const float ns = -std::sin(theta), ct = std::cos(theta);
    const float Xf = ct * X - ns * Y, Yf = ns * X + ct * Y, Zf = Z;
    const float dx = Xf - sv.Xs, dy = Yf - sv.Ys, dz = Zf - sv.Zs;
    const float range = std::sqrt((dx * dx + dy * dy) + dz * dz);
    const float U =
        (sv.cosLat * (sv.cosLon * dx) + sv.cosLat * (sv.sinNegLon * dy)) + sv.sinLat * dz;
    const float Nn =
        (-(sv.sinLat * (sv.cosLon * dx)) - sv.sinLat * (sv.sinNegLon * dy)) + sv.cosLat * dz;
    const float Ee = sv.cosLon * dy - sv.sinNegLon * dx;
    const float sinEl = U / range;
    const float el = std::atan(sinEl / std::sqrt(1.0f - sinEl * sinEl)) / c.degree;
    // The arctangent covers only half the circle, so the signs pick the quadrant: north 1 and east
    // -1 give -45 degrees, then 315.
    float A = Nn < 0 ? c.pi + std::atan(Ee / Nn) : std::atan(Ee / Nn);
    if (Nn > 0 && Ee < 0) A += c.twoPi;
    float L = Xf < 0 ? c.pi + std::atan(Yf / Xf) : std::atan(Yf / Xf);
    if (Xf > 0 && Yf < 0) L += c.twoPi;
    // L runs eastward, so 285 degrees east becomes 75 west.
    const float lon = 360.0f - L / c.degree;
    const float z = Zf / r;
    const float lat = std::atan(z / std::sqrt(1.0f - z * z)) / c.degree;
    // 1.15740740741e-5 is 1/86400, from per day to per second. The first step measures from the
    // zeros in Tp_ and rp_, so the rate spans two real steps only from the second call on.
    const float rr =
        static_cast<float>((static_cast<double>(rp_ - range) / (Tp_ - T)) * 1.15740740741e-5);
    rp_ = range;
    Tp_ = T;
    return {el, A / c.degree, lon, lat, range, rr, phase, orbitNumber};
  }

 private:
  const orbit::SatelliteEntry& en_;
  const orbit::ModelConstants& c_;
  const orbit::StationVector& sv_;
  float G0_;
  float a_, e_, sq_, Nep_, K_, sinI_, cosI_;
  double Tp_ = 0;
  float rp_ = 0;
};

}  // namespace bare
