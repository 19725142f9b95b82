#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activity/next.hpp"
#include "console/console.hpp"
#include "elements/satellite_table.hpp"
#include "orbit/instant.hpp"
#include "orbit/observer.hpp"
#include "orbit/propagator.hpp"
#include "realtime/followed.hpp"
#include "realtime/pass_alert.hpp"
#include "realtime/pass_planner.hpp"
#include "realtime/realtime.hpp"
#include "realtime/sky_panel.hpp"
#include "realtime/station_strip_view.hpp"
#include "realtime/views.hpp"

namespace realtime {

/// The realtime mode: its set-up, its step loop over the satellites, the F9/F10 event
/// window, the classic view shown (the table or the map) and the panels beside it, and the
/// satellite it follows. Created on entry and dropped on exit.
class RealtimeTracker {
 public:
  RealtimeTracker(console::Console& con, std::string displayDate, RealtimeSettings settings = {});
  ~RealtimeTracker();
  RealtimeTracker(const RealtimeTracker&) = delete;
  RealtimeTracker& operator=(const RealtimeTracker&) = delete;

  /// Sets up and tracks until Escape; returns where the program goes next (the main menu).
  activity::Next run();

  /// Real time the loop rests in one go while it waits for the clock's next second.
  static constexpr std::int64_t kRestSliceMicros = 25'000;
  /// Real time it rests in one go while the table is empty (it wakes on a key).
  static constexpr std::int64_t kIdleRestMicros = 250'000;

 private:
  bool setUp();
  activity::Next stepLoop();
  activity::Next idleLoop();
  bool escapePressed();
  // Hands a key the realtime mode does not take to the hook.
  void offerKey(const std::string& key);
  void outputStep(int i, const orbit::Look& look);
  void eventWindow();
  void onF9();
  void onF10();
  void rebuildScreen();
  orbit::Look lookAtClock(int i);
  bool restUntilNextSecond(const std::string& passStartTime);
  void releaseKeys();
  void tellFollowed(int i, const orbit::Look& look);
  void tellLeaving();
  void leaveViews();
  std::optional<orbit::UtcSeconds> clockNow();
  bool plansWanted();
  void planAhead();
  void afterPass();
  activity::Next leave();

  console::Console& con_;
  std::string displayDate_;
  RealtimeSettings settings_;

  orbit::Observer observer_{};
  elements::SatelliteTable table_{};
  std::vector<std::unique_ptr<orbit::Propagator>> propagators_;  // one per table entry
  Followed followed_;
  std::string fixTime_;               // the time text of the latest look
  orbit::UtcSeconds fixInstant_ = 0;  // the instant of the latest look
  TrackerState state_{con_, observer_.station, displayDate_, table_, followed_, fixTime_};

  TableScreen tableScreen_{state_};
  MapScreen mapScreen_{state_};
  RealtimeView* classic_ = &tableScreen_;  // the view on the classic screen
  std::optional<PassPlanner> planner_;     // the passes ahead, once the table is loaded
  std::optional<SkyPanel> sky_;            // beside the classic view, where there is room
  std::optional<StationStripView> strip_;  // below it, with a follow hook
  std::vector<RealtimeView*> beside_;      // the panels beside the classic view
  std::optional<PassAlert> alert_;         // with --aos-alert
  bool rebuildPending_ = false;

  bool handlerRan_ = false;  // a key handler ran in the current event window
  bool keysHeld_ = false;    // our handlers are set and must be removed on the way out
  bool following_ = false;   // the hook was last told of a followed satellite
  bool hookLeft_ = false;    // the hook was told that the realtime mode ends
  bool viewsLeft_ = false;   // the views were told that the realtime mode ends
};

}  // namespace realtime
