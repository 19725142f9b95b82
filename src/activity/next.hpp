#pragma once

namespace activity {

/// Where the program loop goes when an activity ends.
enum class Next {
  startUp,  // the start-up checks, then the main menu
  mainMenu,
  prediction,  // the prediction credit screen, then the dialog
  realtime,    // the realtime credit screen and clock, then tracking
  elementEditor,
  stationEditor,
  exit,
};

}  // namespace activity
