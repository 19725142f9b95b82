#include "realtime/realtime.hpp"

#include "realtime/realtime_tracker.hpp"

namespace realtime {

console::Next runRealtimeTracking(console::Console& con, const std::string& displayDate) {
  RealtimeTracker tracker(con, displayDate);
  return tracker.run();
}

}  // namespace realtime
