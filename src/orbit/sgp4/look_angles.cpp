/*
 * Turns a satellite's TEME state into what a ground station sees. Satellite and station are both
 * brought into the Earth-fixed frame in kilometres, and their difference is resolved along the
 * station's east, north and up. Nothing is kept between calls.
 */
#include "orbit/sgp4/look_angles.hpp"

#include <cmath>

#include "orbit/sgp4/constants.hpp"

namespace orbit::sgp4 {

using namespace detail;

namespace {

constexpr double kWgs84A = 6378.137;  // km
constexpr double kWgs84F = 1.0 / 298.257223563;
constexpr double kEarthRotation = 7.292115146706979e-5;  // rad/s

}  // namespace

Vector earthFixed(const Geodetic& place) {
  const double lat = place.latitude * kDegree;
  const double lon = place.eastLongitude * kDegree;
  const double e2 = kWgs84F * (2.0 - kWgs84F);
  const double sinLat = std::sin(lat);
  // Distance along the ellipsoid's normal from the surface to the polar axis. The normal misses
  // the Earth's centre except at the equator and poles, hence the factor 1 - e2 in z below.
  const double n = kWgs84A / std::sqrt(1.0 - e2 * sinLat * sinLat);
  const double h = place.heightKm;
  return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon),
          (n * (1.0 - e2) + h) * sinLat};
}

Look lookAt(const State& teme, double julianDate, const Geodetic& station) {
  // TEME to Earth-fixed: a turn about the pole by the sidereal angle; the velocity relative
  // to the turning Earth.
  const double theta = greenwichSiderealAngle(julianDate);
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  const Vector& r = teme.position;
  const Vector& v = teme.velocity;
  const Vector rf{c * r[0] + s * r[1], -s * r[0] + c * r[1], r[2]};
  // Subtracts the Earth's spin crossed with the already turned position, so a geostationary
  // satellite comes out nearly at rest.
  const Vector vf{c * v[0] + s * v[1] + kEarthRotation * rf[1],
                  -s * v[0] + c * v[1] - kEarthRotation * rf[0], v[2]};

  const Vector site = earthFixed(station);
  const Vector rho{rf[0] - site[0], rf[1] - site[1], rf[2] - site[2]};
  const double range = std::sqrt(rho[0] * rho[0] + rho[1] * rho[1] + rho[2] * rho[2]);

  // The local east, north and up of the geodetic vertical.
  const double lat = station.latitude * kDegree;
  const double lon = station.eastLongitude * kDegree;
  const double sinLat = std::sin(lat), cosLat = std::cos(lat);
  const double sinLon = std::sin(lon), cosLon = std::cos(lon);
  const double east = -sinLon * rho[0] + cosLon * rho[1];
  const double north = -sinLat * cosLon * rho[0] - sinLat * sinLon * rho[1] + cosLat * rho[2];
  const double up = cosLat * cosLon * rho[0] + cosLat * sinLon * rho[1] + sinLat * rho[2];

  Look look;
  look.range = range;
  look.azimuth = std::atan2(east, north) / kDegree;
  // atan2 gives -180 to 180: due west arrives as -90 and becomes 270.
  if (look.azimuth < 0.0) look.azimuth += 360.0;
  look.elevation = std::asin(up / range) / kDegree;
  // The station is at rest in this frame, so projecting vf on the line of sight suffices.
  look.rangeRate = (rho[0] * vf[0] + rho[1] * vf[1] + rho[2] * vf[2]) / range;
  return look;
}

}  // namespace orbit::sgp4
