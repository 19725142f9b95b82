#pragma once

// The worked fix that tests and benchmarks share: a low polar orbit with its epoch on
// 10 April 1987 at 12:00 UTC, seen from a station at 40 N, 75 W, 100 m at 14:20:00 UTC the
// same day (T = 100.5972222 on the epoch year's count).

#include <string>

#include "orbit/model_types.hpp"

namespace worked {

inline constexpr const char* kDate = "04-10-1987";
inline constexpr const char* kTime = "14:20:00";

inline orbit::SatelliteEntry elementSet(std::string name = "EXAMPLE") {
  orbit::SatelliteEntry e;
  e.name = std::move(name);
  e.epochYear = 87;
  e.epochDay = 100.5;
  e.inclination = 98.7f;
  e.raan = 150.0f;
  e.eccentricity = 0.0012f;
  e.argPerigee = 80.0f;
  e.meanAnomaly = 280.0f;
  e.meanMotion = 14.2;
  e.epochOrbit = 20000.0f;
  e.beaconMHz = 145.8f;
  return e;
}

inline orbit::GroundStation station(std::string label = "") {
  orbit::GroundStation g;
  g.latitude = 40.0f;
  g.westLongitude = 75.0f;
  g.heightM = 100.0;
  g.label = std::move(label);
  return g;
}

}  // namespace worked
