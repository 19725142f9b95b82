#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "activity/next.hpp"
#include "console/console.hpp"
#include "elements/satellite_table.hpp"
#include "orbit/instant.hpp"
#include "orbit/observer.hpp"
#include "orbit/propagator.hpp"
#include "realtime/map_view.hpp"
#include "realtime/realtime.hpp"

namespace realtime {

enum class ViewMode { table, map };
enum class Selection { none, asking, selected };

/// The realtime mode: its set-up, its step loop over the satellites, the F9/F10 event
/// window and the two views. Created on entry and dropped on exit.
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
  void outputStep(int i, const orbit::Look& look);
  void eventWindow();
  void onF9();
  void onF10();
  void rebuildScreen();
  void askSingleSatellite();
  void writeTableOutput(int i, const orbit::Look& look);
  void writeMapOutput(int i, const orbit::Look& look);
  orbit::Look lookAtClock(int i);
  bool restUntilNextSecond(const std::string& passStartTime);
  void releaseKeys();
  int followedEntry() const;
  void tellFollowed(int i, const orbit::Look& look);
  void tellLeaving();
  activity::Next leave();

  console::Console& con_;
  MapView map_;
  std::string displayDate_;
  RealtimeSettings settings_;

  ViewMode viewMode_ = ViewMode::table;
  Selection selection_ = Selection::none;
  std::string selectedName_;  // exactly 10 characters once chosen
  bool rebuildPending_ = false;

  bool handlerRan_ = false;           // a key handler ran in the current event window
  bool keysHeld_ = false;             // our handlers are set and must be removed on the way out
  long pass_ = 0;                     // passes over the satellites so far, turns the shared row
  std::string fixTime_;               // the time text of the latest look
  orbit::UtcSeconds fixInstant_ = 0;  // the instant of the latest look
  bool following_ = false;            // the hook was last told of a followed satellite
  bool hookLeft_ = false;             // the hook was told that the realtime mode ends

  orbit::Observer observer_{};
  elements::SatelliteTable table_{};
  std::vector<std::unique_ptr<orbit::Propagator>> propagators_;  // one per table entry
};

}  // namespace realtime
