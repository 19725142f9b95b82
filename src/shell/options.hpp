#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "orbit/observer.hpp"
#include "platforms/terminal/terminal_charset.hpp"
#include "realtime/realtime.hpp"
#include "station_control/settings.hpp"

namespace shell {

/// What the command line asks of the program beyond the defaults. A default-constructed
/// value is the program with no options: every screen and file as without them.
struct ProgramOptions {
  bool extendedYears = false;               // --extended-years: the sidereal table for 1986-2085
  std::optional<orbit::ModelChoice> model;  // --model; unset: sgp4 with --extended-years
  std::optional<console::terminal::Charset> charset;  // --charset; unset: ORBITDESK_CHARSET
  std::string printer;  // --printer: the print queue for the printer, empty: none named
  station_control::Settings control;  // the rotator and the radio
  std::optional<bool> panels = {};    // --panels or --no-panels; unset: implied by other options
  // --follow, --min-elevation and --aos-alert; main adds the model, the hook and local time.
  realtime::RealtimeSettings realtime;
};

/// The orbit model and the years the options choose: --model, else sgp4 with
/// --extended-years and classic without; sgp4 works in the extended years.
orbit::ModelOptions modelOptions(const ProgramOptions& options);

/// The model named "classic" or "sgp4" (in any case); nullopt for another name.
std::optional<orbit::ModelChoice> modelNamed(std::string_view name);

/// Whether the panels beside and below the screen are on: as --panels or --no-panels say,
/// else on with --extended-years or station control.
bool panelsOn(const ProgramOptions& options);

/// The character set named "auto", "utf-8" (or "utf8") or "ascii", in any case; nullopt
/// for another name.
std::optional<console::terminal::Charset> charsetNamed(std::string_view name);

/// The outcome of reading the command line: run the program with `options`, or leave at
/// once with `exitStatus` (0 after --help or --version, 2 after a wrong argument).
struct CommandLine {
  ProgramOptions options;
  bool run = true;
  int exitStatus = 0;
};

/// Reads argv in the getopt_long manner (long options, `--name=value` or `--name value`).
/// --help and --version write to `out`; a wrong argument gets one line on `err` naming
/// --help.
CommandLine parseCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace shell
