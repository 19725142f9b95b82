#pragma once

#include <string>

#include "console/console.hpp"
#include "console/next.hpp"

namespace realtime {

/// The realtime mode from the marker tiles on, after the credit screen and the clock
/// questions: sets up, then tracks every satellite until Escape. `displayDate` is the
/// clock date as DD.MM.YYYY, formed when the clock screen handed over. Always returns
/// Next::mainMenu (also after a refused year or a stale element set).
console::Next runRealtimeTracking(console::Console& con, const std::string& displayDate);

}  // namespace realtime
