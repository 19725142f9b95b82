#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "activity/credit_banner.hpp"
#include "activity/next.hpp"
#include "console/console.hpp"
#include "orbit/time_base.hpp"

namespace shell {

// Step locations of the shell (see console/locations.md).
inline constexpr int kLocCheckElementFile = 1010;  // start-up: SATKEP.DAT
inline constexpr int kLocCheckStationFile = 1020;  // start-up: SATGRD.DAT
inline constexpr int kLocCheckMapFile = 1030;      // start-up: SATMAP.DAT
inline constexpr int kLocMenuScreen = 1100;
inline constexpr int kLocMenuChoice = 1110;
inline constexpr int kLocPredictionCredits = 1200;
inline constexpr int kLocRealtimeCredits = 1300;
inline constexpr int kLocClockDisplay = 1310;
inline constexpr int kLocSetDate = 1320;
inline constexpr int kLocSetTime = 1330;
inline constexpr int kLocStop = 1900;  // the stop notice of the failure exits

// The credit banner lives in the console library, below the editors that draw it too.
using activity::drawCreditBanner;
using activity::kCreditBanner;

/// The general failure report: location and code in free form, a blank line, the stop
/// notice, then the program ends.
[[noreturn]] void reportFailure(console::Console& con, numbers::FailureCode code, int location);

/// The start-up handler: names the first data file that could not be found, plays the
/// tune and stops; a failure other than 53 goes to reportFailure.
[[noreturn]] void missingFileHandler(console::Console& con, const console::Failure& failure);

/// The start-up checks of the three data files; then the main menu.
activity::Next startUp(console::Console& con);

/// Builds the main menu screen and waits for a valid choice (D ends the program).
activity::Next runMainMenu(console::Console& con);

/// The prediction credit screen with the coloured banner.
void showPredictionCredits(console::Console& con);

/// The clock screen on the way into the realtime mode: the realtime credits on the graphics
/// screen, the UTC clock and its two questions; returns the display date DD.MM.YYYY of the
/// clock as set. A two-digit year typed at the date question is read in the window of
/// `years` (19YY, or 1986-2085 when extended).
std::string runClockScreen(console::Console& con, orbit::YearSpan years = orbit::YearSpan::classic);

/// DD.MM.YYYY from the clock's MM-DD-YYYY: displayDate("03-07-1988") is "07.03.1988".
std::string displayDate(std::string_view clockDate);

/// The clock text of a date answer: its characters 4 to 6, then 1 to 3, then its last two
/// (pieces past the end are shorter): clockDateFromAnswer("24-12-88") is "12-24-88".
std::string clockDateFromAnswer(std::string_view answer);

/// The four activities the menu leads to, each returning where the program goes next.
struct Activities {
  std::function<activity::Next(console::Console&)> prediction;
  std::function<activity::Next(console::Console&, const std::string& displayDate)> realtime;
  std::function<activity::Next(console::Console&)> elementEditor;
  std::function<activity::Next(console::Console&)> stationEditor;
  orbit::YearSpan clockYears = orbit::YearSpan::classic;  // the clock questions' year window
};

/// The program loop: start-up, menu and activities until the program ends; every failure
/// goes to the current failure handler. Leaves only by console::ProgramEnd.
[[noreturn]] void runProgram(console::Console& con, const Activities& activities);

}  // namespace shell
