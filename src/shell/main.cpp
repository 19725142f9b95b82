// orbitdesk: a satellite tracker for amateur-radio stations, in the terminal.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "console/console.hpp"
#include "elements/element_editor.hpp"
#include "platforms/printers/cups_port.hpp"
#include "platforms/printers/parallel_port.hpp"
#include "platforms/printers/printer_choice.hpp"
#include "platforms/terminal/terminal_platform.hpp"
#include "platforms/terminal/terminal_view.hpp"
#include "prediction/prediction.hpp"
#include "realtime/realtime.hpp"
#include "shell/data_directory.hpp"
#include "shell/follow_name.hpp"
#include "shell/left_over_files.hpp"
#include "shell/options.hpp"
#include "shell/shell.hpp"
#include "station/station_editor.hpp"
#include "station_control/daemon_hint.hpp"
#include "station_control/station_control.hpp"

namespace {

// Seconds east of UTC of the machine's local time at an instant (seconds since 1970).
long localOffset(std::int64_t utc) {
  const auto t = static_cast<std::time_t>(utc);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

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
  realtime::RealtimeSettings settings = options.realtime;
  settings.model = model;
  settings.hook = control;
  settings.localOffset = localOffset;
  a.realtime = [settings](console::Console& con, const std::string& displayDate) {
    return realtime::runRealtimeTracking(con, displayDate, settings);
  };
  a.clockYears = years;
  a.elementEditor = elements::runElementEditor;
  a.stationEditor = station::runStationEditor;
  return a;
}

// The print queue --printer or ORBITDESK_PRINTER names, empty when neither does; `from`
// says which.
std::string namedQueue(const shell::ProgramOptions& options, const char*& from) {
  from = "--printer";
  if (!options.printer.empty()) return options.printer;
  from = "ORBITDESK_PRINTER";
  const char* variable = std::getenv("ORBITDESK_PRINTER");
  return variable != nullptr ? variable : "";
}

// The printer: the named queue, else the parallel port or the default queue.
std::unique_ptr<console::PrinterPort> printerPort(const std::string& queue) {
  return console::openPrinterPort(console::choosePrinter(queue, console::ParallelPort::present()),
                                  console::TerminalPlatform::askedToEnd);
}

// The current directory as a full path ending in '/'.
std::string currentDirectory() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string() : here.string() + (here.string().ends_with('/') ? "" : "/");
}

// The directories of the data files and of the drives, as full paths ending in '/', each
// once: the current directory first.
std::vector<std::string> dataDirectories() {
  const std::string here = currentDirectory();
  std::vector<std::string> directories = {here};
  for (char letter = 'A'; letter <= 'F'; ++letter) {
    const std::string variable = console::terminal::driveVariable(letter);
    std::string dir =
        console::terminal::driveDirectoryFor(letter, std::getenv(variable.c_str())).value_or("");
    if (dir.empty() || dir.front() != '/') dir = here + dir;
    std::error_code error;
    std::string full = std::filesystem::weakly_canonical(dir, error).string();
    if (error) full = dir;
    if (!full.ends_with('/')) full += '/';
    bool seen = false;
    for (const std::string& known : directories) seen = seen || known == full;
    if (!seen) directories.push_back(full);
  }
  return directories;
}

// What a file is now, to tell afterwards whether it was written; all zero when missing.
struct FileState {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec changed{};
  bool exists = false;
  bool operator==(const FileState& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

FileState fileState(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return FileState{st.st_dev, st.st_ino, st.st_size, st.st_mtim, true};
}

// The checks of the command line against the files and the print server before the screen
// starts; the line that refuses to start, or empty.
std::string startRefusal(shell::ProgramOptions& options) {
  // A satellite to follow must be one of the element file's; it is taken as spelled there.
  if (!options.realtime.follow.empty()) {
    if (const auto names = shell::elementFileNames("SATKEP.DAT")) {
      const std::optional<std::string> name = shell::followedName(options.realtime.follow, *names);
      if (!name) return shell::unknownFollowMessage(options.realtime.follow, *names, "SATKEP.DAT");
      options.realtime.follow = *name;
    }
  }
  const char* from = nullptr;
  if (const std::string queue = namedQueue(options, from); !queue.empty()) {
    if (const std::optional<std::string> refused = console::checkPrintQueue(queue)) {
      return "orbitdesk: " + *refused + " (named by " + from + ")";
    }
  }
  return "";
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

  // An installed program started where there are no data files works on the user's own.
  const std::string notPrepared =
      shell::prepareDataDirectory(shell::bundledDataDirectory(ORBITDESK_BUNDLED_DATA_RELATIVE));
  if (!notPrepared.empty()) {
    std::fprintf(stderr, "orbitdesk: cannot prepare the data directory: %s\n", notPrepared.c_str());
    return 1;
  }

  shell::ProgramOptions options = line.options;
  if (const std::string refusal = startRefusal(options); !refusal.empty()) {
    std::fprintf(stderr, "%s\n", refusal.c_str());
    return 2;
  }

  // Temporary files that a power cut or a signal left beside the data files are removed.
  const std::vector<std::string> directories = dataDirectories();
  std::vector<std::string> removed;
  for (const std::string& dir : directories) {
    for (std::string& path : shell::removeLeftOverFiles(dir, std::time(nullptr))) {
      removed.push_back(std::move(path));
    }
  }
  // Told last, whichever way the program ends from here.
  const auto tellRemoved = [&removed] {
    for (const std::string& path : removed) {
      std::fprintf(stderr, "orbitdesk: removed %s, a temporary file left by an earlier run\n",
                   path.c_str());
    }
  };

  // The rotator and the radio are opened before the screen starts: one that cannot be
  // opened ends the program with one line. A daemon that is not running is named with its
  // address and how to start it, rather than with the library's bare failure. The address
  // is looked at only after a failed open: a daemon is never sent a connection of ours
  // before the library's own (rigctld then failed the library's open now and then).
  std::unique_ptr<station_control::StationControl> control;
  if (options.control.active()) {
    control = std::make_unique<station_control::StationControl>(
        options.control, currentDirectory() + station_control::kLogFileName);
    if (const std::optional<std::string> failure = control->open()) {
      std::string line = *failure;
      using station_control::DaemonKind;
      for (const auto& [device, kind, what] :
           {std::tuple{&options.control.rotator, DaemonKind::rotator, "rotator"},
            std::tuple{&options.control.rig, DaemonKind::radio, "radio"},
            std::tuple{&options.control.uplinkRig, DaemonKind::radio, "uplink radio"}}) {
        if (!*device) continue;
        if (const std::string hint = station_control::nothingAnswers(kind, **device);
            !hint.empty()) {
          line = std::string("cannot open the ") + what + " " + (*device)->text + ": " + hint;
          break;
        }
      }
      std::fprintf(stderr, "orbitdesk: %s\n", line.c_str());
      tellRemoved();
      return 2;
    }
    // The transponder plans beside the element file; a wrong line ends the program here.
    std::vector<station_control::TransponderPlan> plans;
    if (const std::optional<std::string> wrong =
            station_control::readTransponderFile(station_control::kTransponderFileName, plans)) {
      std::fprintf(stderr, "orbitdesk: %s\n", wrong->c_str());
      tellRemoved();
      return 2;
    }
    control->usePlans(std::move(plans), currentDirectory() + station_control::kTransponderFileName);
  }

  // The report file of each drive as it is before the run, to say where one was written.
  std::vector<FileState> reportsBefore;
  for (const std::string& dir : directories)
    reportsBefore.push_back(fileState(dir + "SATDATA.TXT"));

  std::unique_ptr<console::TerminalPlatform> platform;
  const char* from = nullptr;
  std::unique_ptr<console::PrinterPort> port = printerPort(namedQueue(options, from));
  const console::PrinterPort* printer = port.get();
  try {
    platform = std::make_unique<console::TerminalPlatform>(
        std::move(port), charset.value_or(console::terminal::Charset::automatic),
        shell::panelsOn(line.options));
  } catch (const console::TerminalRefused& e) {
    std::fprintf(stderr, "%s\n", e.what());
    tellRemoved();
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbitdesk: %s\n", e.what());
    tellRemoved();
    return 1;
  }

  int status = 0;
  bool showFinalScreen = false;
  const char* internalError = nullptr;
  std::string what;
  std::string lostReport;
  std::vector<std::string> notes;
  try {
    console::Console con(*platform);
    shell::runProgram(con, activities(options, control.get()));
  } catch (const console::ProgramEnd& end) {
    status = end.exitStatus;
    // Ended by a signal (128 + its number): leave the terminal clean instead.
    showFinalScreen = status < 128;
    lostReport = end.lostReport;
    notes = end.notes;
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
  for (const std::string& note : notes) std::fprintf(stderr, "%s\n", note.c_str());
  for (std::size_t k = 0; k < directories.size(); ++k) {
    const std::string report = directories[k] + "SATDATA.TXT";
    const FileState now = fileState(report);
    if (now.exists && !(now == reportsBefore[k])) {
      std::fprintf(stderr, "orbitdesk: the report was written to %s\n", report.c_str());
    }
  }
  if (control != nullptr) {
    if (const std::string summary = control->summary(); !summary.empty()) {
      std::fprintf(stderr, "%s\n", summary.c_str());
    }
  }
  if (const std::string notReady = printer->notReadySeen(); !notReady.empty()) {
    std::fprintf(stderr, "orbitdesk: %s\n", notReady.c_str());
  }
  tellRemoved();
  return status;
}
