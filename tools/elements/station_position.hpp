#pragma once

#include <optional>
#include <string_view>

namespace elements_tool {

/// A place as the station file keeps it: degrees west of Greenwich (0 to below 360) and
/// degrees north (south negative).
struct StationPosition {
  double westLongitude = 0;
  double latitude = 0;
};

/// The centre of the square a Maidenhead locator of 4, 6 or 8 characters names, or
/// nothing for a text that is no locator. Letters in either case: IO91wm gives 0.125 W,
/// 51.5208 N; QF56od (Sydney) gives west longitude 208.7917 (151.2083 E), 33.8542 S.
std::optional<StationPosition> locatorCentre(std::string_view locator);

/// The west longitude (0 to below 360) of a longitude counted eastward (-360 to 360):
/// 151.2 E gives 208.8, -105.27 (105.27 W) gives 105.27, 0 gives 0.
double westLongitudeOfEast(double eastLongitude);

}  // namespace elements_tool
