#pragma once

#include <memory>
#include <optional>
#include <string>

#include "station_control/settings.hpp"

namespace station_control {

/// An open rotator or radio of the station-control library. Closing and releasing the
/// handle is the destructor's work. Every operation returns nothing when done and the
/// library's reason when not.
class HamlibLink {
 public:
  enum class Kind { rotator, radio };

  /// Opens the device; on failure `reason` says why and the result is null.
  static std::unique_ptr<HamlibLink> open(Kind kind, const Device& device, std::string& reason);

  virtual ~HamlibLink() = default;
  virtual std::optional<std::string> setPosition(float azimuth, float elevation) = 0;
  virtual std::optional<std::string> stop() = 0;
  virtual std::optional<std::string> setFrequency(double hz) = 0;
};

}  // namespace station_control
