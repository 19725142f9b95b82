#pragma once

#include <string>

namespace orbit {

/// The constants of the orbit model, as setModelConstants makes them: six set, three
/// derived from them.
struct ModelConstants {
  float pi = 0;                 // 3.1415927
  float earthRadius = 0;        // R, km (equatorial; a sphere for heights)
  float inverseFlattening = 0;  // 298.16
  float gravity = 0;            // G = GM / (2 pi)^2, km^3 / day^2
  float siderealRate = 0;       // turns of the Earth per day
  float lightSpeed = 0;         // c, km/s
  float flattening = 0;         // f = 1 / inverseFlattening
  float twoPi = 0;              // pi * 2
  float degree = 0;             // d = pi / 180: radians = degrees * d
};

/// One Keplerian element set as the program holds it in memory.
struct ElementSet {
  std::string name;       // up to 10 characters
  float epochYear = 0;    // two-digit year, a whole number
  double epochDay = 0;    // day of the epoch year with fraction, January 1 0h = 1.0
  float inclination = 0;  // degrees
  float raan = 0;         // right ascension of the ascending node at epoch, degrees
  float eccentricity = 0;
  float argPerigee = 0;   // degrees
  float meanAnomaly = 0;  // degrees
  double meanMotion = 0;  // revolutions per day
  float epochOrbit = 0;   // orbit number at epoch
  float beaconMHz = 0;    // MHz
};

/// An entry of the satellite table: an element set and what preparing it adds.
struct SatelliteEntry : ElementSet {
  float semiMajorAxis = 0;  // km, written by prepareOrbit
};

/// The ground station as the loader hands it over.
struct GroundStation {
  float latitude = 0;       // degrees, north positive
  float westLongitude = 0;  // degrees westward from Greenwich
  double heightM = 0;       // metres
  std::string label;        // callsign, one blank, location (trailing blanks trimmed)
};

}  // namespace orbit
