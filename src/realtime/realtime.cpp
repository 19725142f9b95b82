/*
 * Runs the realtime mode through a tracker built for one call, so its state ends on return.
 */
#include "realtime/realtime.hpp"

#include "realtime/realtime_tracker.hpp"

namespace realtime {

activity::Next runRealtimeTracking(console::Console& con, const std::string& displayDate,
                                   const RealtimeSettings& settings) {
  RealtimeTracker tracker(con, displayDate, settings);
  return tracker.run();
}

}  // namespace realtime
