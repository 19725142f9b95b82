#pragma once

#include <string>
#include <string_view>

#include "orbit/model.hpp"
#include "orbit/model_types.hpp"
#include "orbit/time_base.hpp"

namespace realtime {

/// The followed satellite's fix of one pass, with what it takes to compute that satellite
/// at other instants.
struct FollowedFix {
  int index = 0;  // its table entry, 1 to 20
  const orbit::SatelliteEntry& entry;
  const orbit::SatelliteFix& fix;
  std::string_view dateText;  // the clock's date text the fix was computed for
  const orbit::ModelConstants& constants;
  const orbit::StationVector& station;
  const orbit::SiderealTable& sidereal;
};

/// What the realtime mode tells about the satellite it follows: the one chosen with F10 (or
/// named from the start), the first table entry of that name.
class FollowHook {
 public:
  virtual ~FollowHook() = default;
  /// Once a pass over the satellites, after the followed satellite's output step.
  virtual void follow(const FollowedFix& followed) = 0;
  /// The choice was cancelled, or names no satellite of the table any more.
  virtual void unfollow() = 0;
  /// The realtime mode ends.
  virtual void leave() = 0;
  /// A key that the realtime mode itself does not take (not Escape, F9 or F10); true when
  /// the hook acted on it.
  virtual bool key(std::string_view key) {
    (void)key;
    return false;
  }
};

}  // namespace realtime
