#include "realtime/realtime_tracker.hpp"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "activity/years_note.hpp"
#include "elements/element_record.hpp"
#include "elements/table_whole_sets.hpp"
#include "realtime/locations.hpp"
#include "realtime/table_view.hpp"
#include "station/station_file.hpp"

namespace realtime {

namespace {

using console::FunctionKey;

constexpr int kRefusalPause = 6000;
// The refusal when the clock's year or the year before has no sidereal row.
constexpr std::string_view kSiderealRefusal =
    "Requested and/or preceeding YEAR NOT in the SIDERAL TIMETABLES.  ";
constexpr std::string_view kEscape = "\x1b";

}  // namespace

RealtimeTracker::RealtimeTracker(console::Console& con, std::string displayDate,
                                 RealtimeSettings settings)
    : con_(con), displayDate_(std::move(displayDate)), settings_(std::move(settings)) {}

RealtimeTracker::~RealtimeTracker() {
  try {
    // A failure or a signal leaves without Escape: the hook is still told that tracking ends.
    tellLeaving();
    leaveViews();
    // Only a failure leaves with the handlers still set; they point into this object.
    if (keysHeld_) releaseKeys();
  } catch (...) {
  }
}

activity::Next RealtimeTracker::run() {
  if (!setUp()) return activity::Next::mainMenu;
  return table_.count == 0 ? idleLoop() : stepLoop();
}

bool RealtimeTracker::setUp() {
  con_.step(kLocMarkerTiles);
  mapScreen_.prepare();

  con_.step(kLocModelAndStation);
  observer_ = orbit::makeObserver(station::loadGroundStation(con_), settings_.model);

  // The clock's year and the year before must be in the sidereal table.
  con_.step(kLocSiderealCheck);
  con_.clearScreen();
  // In the extended span the calendar year decides too: 2100 must not pass as 00.
  const std::string date = con_.dateText();
  float year = orbit::dateYear(date);
  const double calendarYear = std::atof(date.substr(date.rfind('-') + 1).c_str());
  if (orbit::loadYears(observer_, year, calendarYear) != orbit::SiderealCheck::ok) {
    con_.print(kSiderealRefusal);
    con_.newLine();
    if (settings_.model.years == orbit::YearSpan::classic) {
      con_.noteForEnd(activity::kClassicYearsNote);
    }
    con_.pause(kRefusalPause);
    return false;
  }

  // The element sets, admitted against the same year; a stale one has shown its message.
  con_.step(kLocTableLoad);
  if (elements::loadSatelliteTable(con_, year, table_, settings_.model.years) ==
      elements::TableLoadOutcome::stale) {
    return false;
  }
  // SGP4 runs on each entry's whole set from SATKEP.OMM where it has one.
  std::vector<std::optional<orbit::sgp4::Elements>> whole(static_cast<std::size_t>(table_.count));
  if (settings_.model.model == orbit::ModelChoice::sgp4) {
    whole = elements::wholeElementsOfTable(con_, table_);
  }
  propagators_.clear();
  for (int i = 1; i <= table_.count; ++i) {
    propagators_.push_back(
        orbit::makePropagator(observer_, table_.entry(i), whole[static_cast<std::size_t>(i - 1)]));
  }

  // F9 is stopped and F10 off until the first event window opens them.
  con_.step(kLocKeyHandlers);
  keysHeld_ = true;
  con_.setKeyHandler(FunctionKey::f9, [this] { onF9(); });
  con_.keyStop(FunctionKey::f9);
  con_.setKeyHandler(FunctionKey::f10, [this] { onF10(); });
  con_.keyOff(FunctionKey::f10);

  classic_ = &tableScreen_;
  followed_.cancel();
  // A satellite named from the start is chosen as if typed at the F10 question.
  if (!settings_.follow.empty()) followed_.choose(settings_.follow);
  con_.step(kLocTableScreen);
  classic_->build();
  if (table_.count == 0) showNoSatellites(con_);

  // The passes ahead, for the panels and the alerts.
  planner_.emplace(table_, propagators_, settings_.minElevation, settings_.model.years);
  sky_.emplace(state_, *planner_, settings_.model.years, settings_.localOffset);
  beside_ = {&*sky_};
  // The station strip below the screen, drawn after the sky panel so that its rows stand
  // over the end of the sky panel's list.
  if (settings_.hook != nullptr) {
    strip_.emplace(state_, *settings_.hook);
    beside_.push_back(&*strip_);
  }
  if (settings_.aosAlertMinutes) alert_.emplace(*settings_.aosAlertMinutes);
  return true;
}

activity::Next RealtimeTracker::stepLoop() {
  for (;;) {
    int n = table_.count;
    std::string passStartTime = con_.timeText();
    for (int i = 1; i <= n; ++i) {
      con_.step(kLocPoll);
      if (escapePressed()) return leave();
      con_.step(kLocFix);
      const orbit::Look look = lookAtClock(i);
      classic_->plot(i, look);
      for (RealtimeView* view : beside_) view->plot(i, look);
      outputStep(i, look);
      for (RealtimeView* view : beside_) view->write(i, look);
      if (settings_.hook != nullptr) tellFollowed(i, look);
      // A view that never rests (the map's pauses) still gets its passes, one at a step.
      planAhead();
    }
    ++state_.pass;
    afterPass();
    if (restUntilNextSecond(passStartTime)) return leave();
  }
}

activity::Next RealtimeTracker::idleLoop() {
  // Nothing to compute: the keyboard is still polled, so Escape leaves as usual.
  for (;;) {
    con_.step(kLocPoll);
    if (escapePressed()) return leave();
    con_.step(kLocRest);
    con_.rest(kIdleRestMicros);
  }
}

bool RealtimeTracker::escapePressed() {
  // Any other key, ordinary or extended, goes to the hook or is dropped.
  const std::string key = con_.pollKey();
  if (key == kEscape) return true;
  offerKey(key);
  return false;
}

void RealtimeTracker::offerKey(const std::string& key) {
  if (!key.empty() && settings_.hook != nullptr && !hookLeft_) settings_.hook->key(key);
}

orbit::Look RealtimeTracker::lookAtClock(int i) {
  // Date and time are two readings; when midnight falls between them the time is read
  // again, so that a fix never pairs the old date with the new day's time.
  std::string date = con_.dateText();
  std::string time = con_.timeText();
  if (std::string again = con_.dateText(); again != date) {
    date = std::move(again);
    time = con_.timeText();
  }
  // The console's clock always reads as an instant; a reading that did not would show the
  // satellite as not located rather than somewhere made up.
  const std::optional<orbit::UtcSeconds> instant = orbit::clockReading(date, time);
  fixTime_ = std::move(time);
  if (!instant) return orbit::notPropagated();
  fixInstant_ = *instant;
  return propagators_[static_cast<std::size_t>(i - 1)]->lookAt(*instant);
}

void RealtimeTracker::outputStep(int i, const orbit::Look& look) {
  con_.step(kLocEventWindow);
  eventWindow();
  if (rebuildPending_) {
    con_.step(kLocRebuild);
    rebuildScreen();
  }
  classic_->write(i, look);
}

void RealtimeTracker::eventWindow() {
  // One action per window: a pending F9 wins, a pending F10 waits for the next window then.
  handlerRan_ = false;
  con_.keyOn(FunctionKey::f9);
  if (!handlerRan_) con_.keyOn(FunctionKey::f10);
  con_.keyStop(FunctionKey::f10);
  con_.keyStop(FunctionKey::f9);
}

void RealtimeTracker::onF9() {
  // The table and the map take turns; the view left keeps what it needs for its return.
  handlerRan_ = true;
  classic_->leave();
  classic_ = classic_ == &tableScreen_ ? static_cast<RealtimeView*>(&mapScreen_) : &tableScreen_;
  rebuildPending_ = true;
}

void RealtimeTracker::onF10() {
  handlerRan_ = true;
  classic_->onF10();
}

void RealtimeTracker::rebuildScreen() {
  con_.clearScreen();
  rebuildPending_ = false;
  classic_->build();
}

bool RealtimeTracker::restUntilNextSecond(const std::string& passStartTime) {
  // The rows only change with the clock's second: rather than recompute the same second
  // again, rest in short slices until it changes. The keyboard is polled after each slice
  // as at the start of a step (Escape leaves, other keys are dropped), and a slice cut
  // short by a key (a trapped F9 or F10) ends the rest, so keys are acted on at once.
  while (con_.timeText() == passStartTime) {
    planAhead();
    con_.step(kLocRest);
    const bool cutShort = con_.rest(kRestSliceMicros);
    std::string key = con_.pollKey();
    if (key == kEscape) return true;
    offerKey(key);
    if (!key.empty() || cutShort) return false;
  }
  return false;
}

void RealtimeTracker::releaseKeys() {
  keysHeld_ = false;
  con_.keyOff(FunctionKey::f9);
  con_.keyOff(FunctionKey::f10);
  con_.setKeyHandler(FunctionKey::f9, {});
  con_.setKeyHandler(FunctionKey::f10, {});
}

void RealtimeTracker::tellFollowed(int i, const orbit::Look& look) {
  const int followed = followed_.entry(table_);
  if (followed == 0) {
    if (following_) settings_.hook->unfollow();
    following_ = false;
    return;
  }
  if (followed != i) return;
  following_ = true;
  settings_.hook->follow(FollowedFix{i, table_.entry(i), look, fixInstant_,
                                     *propagators_[static_cast<std::size_t>(i - 1)]});
}

void RealtimeTracker::leaveViews() {
  if (viewsLeft_) return;
  viewsLeft_ = true;
  // The map's picture is not kept past the mode: only the panels have something to undo.
  for (RealtimeView* view : beside_) view->end();
}

std::optional<orbit::UtcSeconds> RealtimeTracker::clockNow() {
  return orbit::clockReading(con_.dateText(), con_.timeText());
}

bool RealtimeTracker::plansWanted() {
  return planner_ && (alert_ || con_.panels().hasSpare());
}

void RealtimeTracker::planAhead() {
  // One satellite's search at a time, so no step waits long for it.
  if (!plansWanted()) return;
  con_.step(kLocPlan);
  if (const std::optional<orbit::UtcSeconds> now = clockNow()) planner_->work(*now);
}

void RealtimeTracker::afterPass() {
  con_.step(kLocPanels);
  // Without room for the panels and without alerts no pass is looked for; a panel drawn
  // before the terminal shrank goes.
  std::optional<orbit::UtcSeconds> now;
  if (plansWanted()) {
    // A clock reading that is no instant changes nothing.
    now = clockNow();
    if (!now) return;
  }
  if (alert_ && now) alert_->check(con_, *planner_, followed_.entry(table_), *now);
  classic_->passDone(now);
  for (RealtimeView* view : beside_) view->passDone(now);
}

void RealtimeTracker::tellLeaving() {
  if (settings_.hook == nullptr || hookLeft_) return;
  hookLeft_ = true;
  settings_.hook->leave();
}

activity::Next RealtimeTracker::leave() {
  // Escape: every file closed, and F9/F10 back off as the main menu expects them.
  con_.closeAll();
  releaseKeys();
  tellLeaving();
  leaveViews();
  return activity::Next::mainMenu;
}

}  // namespace realtime
