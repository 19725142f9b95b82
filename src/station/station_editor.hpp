#pragma once

#include "activity/next.hpp"
#include "console/console.hpp"

namespace station {

// Step locations of the station editor (4100-4199).
inline constexpr int kLocStationEditorEntry = 4100;
inline constexpr int kLocStationEditorShow = 4110;
inline constexpr int kLocStationEditorQuestion = 4120;
inline constexpr int kLocStationEditorAnswer = 4130;  // a typed answer turned into a number
inline constexpr int kLocStationEditorWrite = 4140;
inline constexpr int kLocStationEditorFinish = 4150;

/// The station editor: shows the record of SATGRD.DAT and replaces its values as often as
/// the user wants, writing each pass at once. Returns Next::mainMenu.
activity::Next runStationEditor(console::Console& con);

}  // namespace station
