#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "activity/next.hpp"
#include "console/console.hpp"
#include "orbit/observer.hpp"
#include "realtime/follow_hook.hpp"

namespace realtime {

/// What the command line asks of the realtime mode.
struct RealtimeSettings {
  orbit::ModelOptions model;   // the orbit model and the years: sidereal table, admission
  std::string follow;          // the single-satellite choice from the start, as if typed
  FollowHook* hook = nullptr;  // told about the followed satellite
  float minElevation = 0;      // degrees the highest point of a listed pass must reach
  std::optional<int> aosAlertMinutes = {};  // the alert tune this many minutes before AOS
  /// Seconds east of UTC of local time at an instant (seconds since 1970), for the pass
  /// list's local times; none: local time is UTC.
  std::function<long(std::int64_t)> localOffset = {};
};

/// The realtime mode from the marker tiles on, after the credit screen and the clock
/// questions: sets up, then tracks every satellite until Escape. `displayDate` is the
/// clock date as DD.MM.YYYY, formed when the clock screen handed over. Always returns
/// Next::mainMenu (also after a refused year or a stale element set).
activity::Next runRealtimeTracking(console::Console& con, const std::string& displayDate,
                                   const RealtimeSettings& settings = {});

}  // namespace realtime
