#include "station_position.hpp"

#include <cctype>
#include <cmath>

namespace elements_tool {
namespace {

// One pair of a locator: the characters it may use and the size of one step in degrees.
struct LocatorPair {
  char first;
  char last;
  double eastStep;
  double northStep;
};

// field (A-R), square (0-9), subsquare (A-X), extended square (0-9).
constexpr LocatorPair kPairs[] = {
    {'A', 'R', 20.0, 10.0},
    {'0', '9', 2.0, 1.0},
    {'A', 'X', 2.0 / 24.0, 1.0 / 24.0},
    {'0', '9', 2.0 / 240.0, 1.0 / 240.0},
};

}  // namespace

// locator := field field square square [subsquare subsquare [square square]]
std::optional<StationPosition> locatorCentre(std::string_view locator) {
  const std::size_t pairs = locator.size() / 2;
  if (locator.size() % 2 != 0 || pairs < 2 || pairs > 4) return std::nullopt;
  double east = -180.0;
  double north = -90.0;
  for (std::size_t i = 0; i < pairs; ++i) {
    const LocatorPair& pair = kPairs[i];
    const char e = static_cast<char>(std::toupper(static_cast<unsigned char>(locator[2 * i])));
    const char n = static_cast<char>(std::toupper(static_cast<unsigned char>(locator[2 * i + 1])));
    if (e < pair.first || e > pair.last || n < pair.first || n > pair.last) return std::nullopt;
    east += (e - pair.first) * pair.eastStep;
    north += (n - pair.first) * pair.northStep;
  }
  // The centre: half a step of the last pair on.
  east += kPairs[pairs - 1].eastStep / 2.0;
  north += kPairs[pairs - 1].northStep / 2.0;
  return StationPosition{westLongitudeOfEast(east), north};
}

double westLongitudeOfEast(double eastLongitude) {
  return std::fmod(360.0 - eastLongitude, 360.0);
}

}  // namespace elements_tool
