// orbitdesk: a satellite tracker for amateur-radio stations, in the terminal.

#include <cstdio>
#include <exception>
#include <memory>

#include "console/console.hpp"
#include "console/platform/terminal_platform.hpp"
#include "elements/element_editor.hpp"
#include "prediction/prediction.hpp"
#include "realtime/realtime.hpp"
#include "shell/options.hpp"
#include "shell/shell.hpp"
#include "station/station_editor.hpp"
#include "station_control/station_control.hpp"

namespace {

// The activities the menu leads to, with what the command line asked of them; `control` is
// the open station control, or null.
shell::Activities activities(const shell::ProgramOptions& options,
                             station_control::StationControl* control) {
  shell::Activities a;
  a.prediction = prediction::runPredictionRequest;
  const realtime::RealtimeSettings settings{.follow = options.control.follow, .hook = control};
  a.realtime = [settings](console::Console& con, const std::string& displayDate) {
    return realtime::runRealtimeTracking(con, displayDate, settings);
  };
  a.elementEditor = elements::runElementEditor;
  a.stationEditor = station::runStationEditor;
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  const shell::CommandLine line = shell::parseCommandLine(argc, argv, stdout, stderr);
  if (!line.run) return line.exitStatus;

  // The rotator and the radio are opened before the screen starts: one that cannot be
  // opened ends the program with one line.
  std::unique_ptr<station_control::StationControl> control;
  if (line.options.control.active()) {
    control = std::make_unique<station_control::StationControl>(line.options.control);
    if (const std::optional<std::string> failure = control->open()) {
      std::fprintf(stderr, "orbitdesk: %s\n", failure->c_str());
      return 2;
    }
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
    shell::runProgram(con, activities(line.options, control.get()));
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
  if (control != nullptr) {
    if (const std::string summary = control->summary(); !summary.empty()) {
      std::fprintf(stderr, "%s\n", summary.c_str());
    }
  }
  return status;
}
