#include "realtime/realtime_tracker.hpp"

#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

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
constexpr int kBottomRow = 25;
constexpr int kBottomBlanks = 79;
constexpr int kSelectedColumn = 69;

}  // namespace

RealtimeTracker::RealtimeTracker(console::Console& con, std::string displayDate,
                                 RealtimeSettings settings)
    : con_(con), map_(con), displayDate_(std::move(displayDate)), settings_(std::move(settings)) {}

RealtimeTracker::~RealtimeTracker() {
  try {
    // A failure or a signal leaves without Escape: the hook is still told that tracking ends.
    tellLeaving();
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
  map_.prepareMarkerTiles();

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

  viewMode_ = ViewMode::table;
  selection_ = Selection::none;
  // A satellite named from the start is chosen as if typed at the F10 question.
  if (!settings_.follow.empty()) {
    selectedName_ = elements::searchKey(settings_.follow);
    selection_ = Selection::selected;
  }
  con_.step(kLocTableScreen);
  buildTableScreen(con_, observer_.station.label);
  if (table_.count == 0) showNoSatellites(con_);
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
      // A look the model cannot give has no sub-satellite point to mark.
      if (viewMode_ == ViewMode::map && look.propagated) {
        con_.step(kLocPlot);
        map_.plotSatellite(i, look);
      }
      outputStep(i, look);
      if (settings_.hook != nullptr) tellFollowed(i, look);
    }
    ++pass_;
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
  // Any other key, ordinary or extended, is dropped.
  return con_.pollKey() == kEscape;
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
  if (viewMode_ == ViewMode::table) {
    writeTableOutput(i, look);
  } else {
    writeMapOutput(i, look);
  }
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
  handlerRan_ = true;
  if (viewMode_ == ViewMode::table) {
    viewMode_ = ViewMode::map;
  } else {
    viewMode_ = ViewMode::table;
    map_.saveMapPicture();
  }
  rebuildPending_ = true;
}

void RealtimeTracker::onF10() {
  handlerRan_ = true;
  selection_ = viewMode_ == ViewMode::map ? Selection::asking : Selection::none;
}

void RealtimeTracker::rebuildScreen() {
  con_.clearScreen();
  rebuildPending_ = false;
  if (viewMode_ == ViewMode::table) {
    buildTableScreen(con_, observer_.station.label);
  } else {
    map_.buildMapScreen(observer_.station, displayDate_);
  }
}

void RealtimeTracker::writeTableOutput(int i, const orbit::Look& look) {
  // Satellites past the 15th take the shared row in turn, one of them in each pass.
  if (i > kOwnRows) {
    int sharing = table_.count - kOwnRows;
    if (i != kOwnRows + 1 + static_cast<int>(pass_ % sharing)) return;
  }
  con_.step(kLocTableRow);
  const orbit::SatelliteEntry& entry = table_.entry(i);
  TableRow row{tableRow(i), entry.name, fixTime_, rowValues(look), look.elevation, look.propagated};
  writeTableRow(con_, row, displayDate_);
}

void RealtimeTracker::writeMapOutput(int i, const orbit::Look& look) {
  if (selection_ == Selection::asking) {
    con_.step(kLocQuestion);
    askSingleSatellite();
  }
  const orbit::SatelliteEntry& entry = table_.entry(i);
  if (selection_ == Selection::selected) {
    if (elements::searchKey(entry.name) != selectedName_) return;
    con_.setCursor(kBottomRow, kSelectedColumn);
    con_.print("SELECTED");
  }
  con_.step(kLocMapDataLine);
  writeMapDataLine(con_, entry.name,
                   look.propagated ? std::optional(rowValues(look)) : std::nullopt);
}

void RealtimeTracker::askSingleSatellite() {
  con_.setCursor(kBottomRow, 1);
  con_.spaces(kBottomBlanks);
  con_.setCursor(kBottomRow, 1);
  std::string answer = con_.readLine("WHICH SATELLITE ?", {.stayOnLine = true});
  if (answer.empty()) {
    selection_ = Selection::none;
  } else {
    selectedName_ = elements::searchKey(answer);
    selection_ = Selection::selected;
  }
  con_.setCursor(kBottomRow, 1);
  con_.spaces(kBottomBlanks);
}

bool RealtimeTracker::restUntilNextSecond(const std::string& passStartTime) {
  // The rows only change with the clock's second: rather than recompute the same second
  // again, rest in short slices until it changes. The keyboard is polled after each slice
  // as at the start of a step (Escape leaves, other keys are dropped), and a slice cut
  // short by a key (a trapped F9 or F10) ends the rest, so keys are acted on at once.
  while (con_.timeText() == passStartTime) {
    con_.step(kLocRest);
    const bool cutShort = con_.rest(kRestSliceMicros);
    std::string key = con_.pollKey();
    if (key == kEscape) return true;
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

int RealtimeTracker::followedEntry() const {
  if (selection_ != Selection::selected) return 0;
  for (int k = 1; k <= table_.count; ++k) {
    if (elements::searchKey(table_.entry(k).name) == selectedName_) return k;
  }
  return 0;
}

void RealtimeTracker::tellFollowed(int i, const orbit::Look& look) {
  const int followed = followedEntry();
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
  return activity::Next::mainMenu;
}

}  // namespace realtime
