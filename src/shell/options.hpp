#pragma once

#include <cstdio>
#include <string>

namespace shell {

/// What the command line asks of the program beyond the defaults. A default-constructed
/// value is the program with no options: every screen and file as without them.
struct ProgramOptions {
  std::string printer;  // --printer: the print queue for the printer, empty: none named
};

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
