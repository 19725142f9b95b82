// orbitdesk: a satellite tracker for amateur-radio stations, in the terminal.

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "console/console.hpp"
#include "console/platform/terminal_platform.hpp"
#include "elements/element_editor.hpp"
#include "prediction/prediction.hpp"
#include "realtime/realtime.hpp"
#include "shell/shell.hpp"
#include "station/station_editor.hpp"

namespace {

constexpr const char* kVersion = "orbitdesk 1.0.0";

constexpr const char* kUsage =
    "Usage: orbitdesk [--help | --version]\n"
    "\n"
    "A satellite tracker for amateur-radio stations: predictions to the screen, the\n"
    "printer or a file, and realtime tracking of up to 20 satellites as a table or on\n"
    "a world map. Run it in a terminal of at least 80 x 25, in a directory that holds\n"
    "SATKEP.DAT (elements), SATGRD.DAT (ground station) and SATMAP.DAT (map).\n"
    "\n"
    "Menu keys: P prediction, R realtime tracking, E satellite elements,\n"
    "G ground station, D end. Ctrl-C while typing an answer ends the program.\n"
    "\n"
    "Environment:\n"
    "  ORBITDESK_DRIVE_A .. ORBITDESK_DRIVE_F  the directory a drive letter stands\n"
    "                                          for (default: the current directory)\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when ended from the menu, 1 when ended by a failure (a missing\n"
    "data file, or a failure report on the screen), 2 for a wrong argument, 128 plus\n"
    "the signal's number when ended by a signal.\n";

shell::Activities activities() {
  shell::Activities a;
  a.prediction = prediction::runPredictionRequest;
  a.realtime = realtime::runRealtimeTracking;
  a.elementEditor = elements::runElementEditor;
  a.stationEditor = station::runStationEditor;
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::puts(kVersion);
      return 0;
    }
    std::fprintf(stderr, "orbitdesk: unknown argument '%s' (see orbitdesk --help)\n", argv[1]);
    return 2;
  }

  std::unique_ptr<console::TerminalPlatform> platform;
  try {
    platform = std::make_unique<console::TerminalPlatform>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbitdesk: %s\n", e.what());
    return 1;
  }

  int status = 0;
  bool showFinalScreen = false;
  const char* internalError = nullptr;
  std::string what;
  try {
    console::Console con(*platform);
    shell::runProgram(con, activities());
  } catch (const console::ProgramEnd& end) {
    status = end.exitStatus;
    // Ended by a signal (128 + its number): leave the terminal clean instead.
    showFinalScreen = status < 128;
  } catch (const std::exception& e) {
    what = e.what();
    internalError = what.c_str();
    status = 70;
  } catch (...) {
    internalError = "unexpected exception";
    status = 70;
  }
  platform->restore(showFinalScreen);
  if (internalError != nullptr)
    std::fprintf(stderr, "orbitdesk: internal error: %s\n", internalError);
  return status;
}
