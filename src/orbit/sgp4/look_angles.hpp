#pragma once

// How a station on the WGS-84 ellipsoid sees a satellite given by SGP4's TEME state: the
// TEME frame taken as the true-of-date frame and turned by the IAU-82 Greenwich mean
// sidereal angle into the Earth-fixed frame, as is usual for SGP4 look angles (no polar
// motion, no equation of the equinoxes).

#include "orbit/sgp4/sgp4.hpp"

namespace orbit::sgp4 {

/// A place on the WGS-84 ellipsoid.
struct Geodetic {
  double latitude = 0;       // degrees, north positive
  double eastLongitude = 0;  // degrees, east positive
  double heightKm = 0;       // above the ellipsoid
};

/// The station's look at the satellite.
struct Look {
  double azimuth = 0;    // degrees from north through east, 0 up to 360
  double elevation = 0;  // degrees above the horizon
  double range = 0;      // km
  double rangeRate = 0;  // km/s, positive when the satellite recedes
};

/// The Earth-fixed position (km) of a place.
Vector earthFixed(const Geodetic& place);

/// The look from `station` at a TEME state at the given Julian date (UT1, taken as UTC).
Look lookAt(const State& teme, double julianDate, const Geodetic& station);

}  // namespace orbit::sgp4
