#include "station_control/settings.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace station_control {

std::optional<double> parseNumber(std::string_view text, double low, double high) {
  const std::string copy(text);
  if (copy.empty() || copy.front() == ' ') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno != 0 || !std::isfinite(value)) {
    return std::nullopt;
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<Device> parseDevice(std::string_view text) {
  // device := digits ":" anything
  const std::size_t colon = text.find(':');
  if (colon == 0 || colon == std::string_view::npos || colon > 9) return std::nullopt;
  int model = 0;
  for (char ch : text.substr(0, colon)) {
    if (ch < '0' || ch > '9') return std::nullopt;
    model = model * 10 + (ch - '0');
  }
  if (model <= 0) return std::nullopt;
  return Device{model, std::string(text.substr(colon + 1)), std::string(text)};
}

std::optional<Position> parsePosition(std::string_view text) {
  // position := number "," number
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<double> azimuth = parseNumber(text.substr(0, comma), 0, 360);
  const std::optional<double> elevation = parseNumber(text.substr(comma + 1), 0, 180);
  if (!azimuth || !elevation) return std::nullopt;
  return Position{static_cast<float>(*azimuth), static_cast<float>(*elevation)};
}

std::optional<std::pair<float, float>> parseAzimuthRange(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<double> low = parseNumber(text.substr(0, comma), -360, 720);
  const std::optional<double> high = parseNumber(text.substr(comma + 1), -360, 720);
  if (!low || !high || *high - *low < 360) return std::nullopt;
  return std::make_pair(static_cast<float>(*low), static_cast<float>(*high));
}

}  // namespace station_control
