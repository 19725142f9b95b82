#pragma once

#include <memory>
#include <optional>
#include <string>

#include "station_control/settings.hpp"

namespace station_control {

/// Why a command was not done: the device refused its values (the link is fine), or the
/// link failed.
struct LinkFailure {
  bool refused = false;
  std::string reason;  // the library's text
};

/// An open rotator or radio of the station-control library. Closing and releasing the
/// handle is the destructor's work. Every operation returns nothing when done.
class HamlibLink {
 public:
  enum class Kind { rotator, radio };

  /// Opens the device; on failure `reason` says why and the result is null.
  static std::unique_ptr<HamlibLink> open(Kind kind, const Device& device, std::string& reason);

  virtual ~HamlibLink() = default;
  /// Azimuth 0 to 360 (sent as azimuth - 360 to a rotator whose range lies below 360).
  virtual std::optional<LinkFailure> setPosition(float azimuth, float elevation) = 0;
  virtual std::optional<LinkFailure> stop() = 0;
  virtual std::optional<LinkFailure> setFrequency(double hz) = 0;
};

}  // namespace station_control
