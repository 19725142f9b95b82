#pragma once

// The WGS-72 constants of the model and the units it works in: distances in Earth radii,
// time in minutes.

#include <cmath>
#include <numbers>

namespace orbit::sgp4::detail {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kMinutesPerRadianDay = 1440.0 / (2.0 * std::numbers::pi);

constexpr double kEarthRadius = 6378.135;  // km
constexpr double kMu = 398600.8;           // km^3 / s^2
constexpr double kJ2 = 0.001082616;
constexpr double kJ3 = -0.00000253881;
constexpr double kJ4 = -0.00000165597;
constexpr double kJ3OverJ2 = kJ3 / kJ2;
constexpr double kTwoThirds = 2.0 / 3.0;

/// sqrt(GM) in Earth radii^1.5 per minute.
inline double xke() {
  return 60.0 / std::sqrt(kEarthRadius * kEarthRadius * kEarthRadius / kMu);
}

}  // namespace orbit::sgp4::detail
