#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orbit/instant.hpp"
#include "realtime/follow_hook.hpp"
#include "station_control/station_control.hpp"

namespace station_control::testing {

/// Hands each fix to the station control and waits until the devices have done its orders,
/// so that the daemons' logs show every command of the virtual seconds; `at` runs first, with
/// the second of the fix.
class Paced : public realtime::FollowHook {
 public:
  explicit Paced(StationControl& control, std::function<void(orbit::UtcSeconds)> at = {})
      : control_(control), at_(std::move(at)) {}
  void follow(const realtime::FollowedFix& f) override {
    if (at_) at_(f.instant);
    control_.follow(f);
    control_.waitForDevices();
  }
  void unfollow() override {
    control_.unfollow();
    control_.waitForDevices();
  }
  void leave() override {
    control_.leave();
    control_.waitForDevices();
  }
  bool key(std::string_view key) override {
    const bool taken = control_.key(key);
    control_.waitForDevices();
    return taken;
  }
  std::vector<std::string> panelRows(int width) override { return control_.panelRows(width); }

 private:
  StationControl& control_;
  std::function<void(orbit::UtcSeconds)> at_;
};

}  // namespace station_control::testing
