#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "orbit/instant.hpp"
#include "orbit/model_types.hpp"
#include "orbit/propagator.hpp"

namespace realtime {

/// The followed satellite's look of one pass, with the propagator that gives that satellite
/// at other instants (its observer holds the station and the model constants).
struct FollowedFix {
  int index = 0;  // its table entry, 1 to 20
  const orbit::SatelliteEntry& entry;
  const orbit::Look& look;
  orbit::UtcSeconds instant = 0;  // the clock's reading the look is for
  const orbit::Propagator& propagator;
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
  /// The rows of the station strip below the classic screen, each at most `width`
  /// characters; none when the hook shows nothing there.
  virtual std::vector<std::string> panelRows(int width) {
    (void)width;
    return {};
  }
};

}  // namespace realtime
