// orbitdesk: a satellite tracker for amateur-radio stations, in the terminal.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "console/console.hpp"
#include "console/platform/parallel_port.hpp"
#include "console/platform/printer_port.hpp"
#include "console/platform/terminal_platform.hpp"
#include "elements/element_editor.hpp"
#include "prediction/prediction.hpp"
#include "realtime/realtime.hpp"
#include "shell/data_directory.hpp"
#include "shell/options.hpp"
#include "shell/shell.hpp"
#include "station/station_editor.hpp"
#include "station_control/station_control.hpp"

namespace {

// The activities the menu leads to, with what the command line asked of them; `control` is
// the open station control, or null.
shell::Activities activities(const shell::ProgramOptions& options,
                             station_control::StationControl* control) {
  // The orbit model's options, made once for every activity that computes orbits.
  const orbit::ModelOptions model = shell::modelOptions(options);
  const orbit::YearSpan years = model.years;
  shell::Activities a;
  a.prediction = [model](console::Console& con) {
    return prediction::runPredictionRequest(con, {.model = model});
  };
  const realtime::RealtimeSettings settings{
      .model = model, .follow = options.control.follow, .hook = control};
  a.realtime = [settings](console::Console& con, const std::string& displayDate) {
    return realtime::runRealtimeTracking(con, displayDate, settings);
  };
  a.clockYears = years;
  a.elementEditor = elements::runElementEditor;
  a.stationEditor = station::runStationEditor;
  return a;
}

// The printer: the queue --printer or ORBITDESK_PRINTER names, else the parallel port or
// the default queue.
std::unique_ptr<console::PrinterPort> printerPort(const shell::ProgramOptions& options) {
  std::string queue = options.printer;
  const char* variable = std::getenv("ORBITDESK_PRINTER");
  if (queue.empty() && variable != nullptr) queue = variable;
  return console::openPrinterPort(console::choosePrinter(queue, console::ParallelPort::present()),
                                  console::TerminalPlatform::askedToEnd);
}

}  // namespace

int main(int argc, char** argv) {
  const shell::CommandLine line = shell::parseCommandLine(argc, argv, stdout, stderr);
  if (!line.run) return line.exitStatus;

  // The screen's character set: --charset, else ORBITDESK_CHARSET, else decided by the locale.
  std::optional<console::terminal::Charset> charset = line.options.charset;
  if (const char* named = std::getenv("ORBITDESK_CHARSET"); !charset && named && *named) {
    charset = shell::charsetNamed(named);
    if (!charset) {
      std::fprintf(stderr, "orbitdesk: ORBITDESK_CHARSET must be auto, utf-8 or ascii, not '%s'\n",
                   named);
      return 2;
    }
  }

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

  // An installed program started where there are no data files works on the user's own.
  const std::string notPrepared =
      shell::prepareDataDirectory(shell::bundledDataDirectory(ORBITDESK_BUNDLED_DATA_RELATIVE));
  if (!notPrepared.empty()) {
    std::fprintf(stderr, "orbitdesk: cannot prepare the data directory: %s\n", notPrepared.c_str());
    return 1;
  }

  std::unique_ptr<console::TerminalPlatform> platform;
  try {
    platform = std::make_unique<console::TerminalPlatform>(
        printerPort(line.options), charset.value_or(console::terminal::Charset::automatic));
  } catch (const console::TerminalRefused& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbitdesk: %s\n", e.what());
    return 1;
  }

  int status = 0;
  bool showFinalScreen = false;
  const char* internalError = nullptr;
  std::string what;
  std::string lostReport;
  try {
    console::Console con(*platform);
    shell::runProgram(con, activities(line.options, control.get()));
  } catch (const console::ProgramEnd& end) {
    status = end.exitStatus;
    // Ended by a signal (128 + its number): leave the terminal clean instead.
    showFinalScreen = status < 128;
    lostReport = end.lostReport;
  } catch (const std::exception& e) {
    what = e.what();
    internalError = what.c_str();
    status = 70;
  } catch (...) {
    internalError = "unexpected exception";
    status = 70;
  }
  platform->restore(showFinalScreen);
  // A failure report that the end cleared from the map screen is told here instead.
  std::fputs(lostReport.c_str(), stderr);
  if (internalError != nullptr)
    std::fprintf(stderr, "orbitdesk: internal error: %s\n", internalError);
  if (control != nullptr) {
    if (const std::string summary = control->summary(); !summary.empty()) {
      std::fprintf(stderr, "%s\n", summary.c_str());
    }
  }
  return status;
}
