#include "shell/options.hpp"

#include <getopt.h>

namespace shell {

namespace {

constexpr const char* kVersion = "orbitdesk 1.0.0";

constexpr const char* kUsage =
    "Usage: orbitdesk [OPTION]...\n"
    "\n"
    "A satellite tracker for amateur-radio stations: predictions to the screen, the\n"
    "printer or a file, and realtime tracking of up to 20 satellites as a table or on\n"
    "a world map. Run it in a terminal of at least 80 x 25, in a directory that holds\n"
    "SATKEP.DAT (elements), SATGRD.DAT (ground station) and SATMAP.DAT (map). An\n"
    "installed orbitdesk started where there are none works in its data directory,\n"
    "${XDG_DATA_HOME:-~/.local/share}/orbitdesk, seeded from the bundled files.\n"
    "\n"
    "Menu keys: P prediction, R realtime tracking, E satellite elements,\n"
    "G ground station, D end. Ctrl-C while typing an answer ends the program.\n"
    "\n"
    "Options:\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "  --printer QUEUE\n"
    "             print reports to this print queue (default: the parallel port\n"
    "             where there is one, else the default print queue)\n"
    "\n"
    "Environment:\n"
    "  ORBITDESK_DRIVE_A .. ORBITDESK_DRIVE_F  the directory a drive letter stands\n"
    "                                          for (default: the current directory)\n"
    "  ORBITDESK_PRINTER  the print queue when --printer names none\n"
    "  CUPS_SERVER        the print server to use\n"
    "\n"
    "Exit status: 0 when ended from the menu, 1 when ended by a failure (a missing\n"
    "data file, or a failure report on the screen), 2 for a wrong argument, 128 plus\n"
    "the signal's number when ended by a signal.\n";

// The values getopt_long returns for the long options; above the character range.
enum OptionId : int {
  kOptHelp = 256,
  kOptVersion,
  kOptPrinter,
};

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kOptHelp},
    {"version", no_argument, nullptr, kOptVersion},
    {"printer", required_argument, nullptr, kOptPrinter},
    {nullptr, 0, nullptr, 0},
};

CommandLine wrongArgument(std::FILE* err, const char* argument) {
  std::fprintf(err, "orbitdesk: unknown argument '%s' (see orbitdesk --help)\n", argument);
  return CommandLine{.options = {}, .run = false, .exitStatus = 2};
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  CommandLine line;
  opterr = 0;  // the messages are ours
  optind = 1;
  for (;;) {
    const int previous = optind;
    const int id = getopt_long(argc, argv, "", kLongOptions, nullptr);
    if (id == -1) break;
    switch (id) {
      case kOptHelp:
        std::fputs(kUsage, out);
        return CommandLine{.options = {}, .run = false, .exitStatus = 0};
      case kOptVersion:
        std::fputs(kVersion, out);
        std::fputc('\n', out);
        return CommandLine{.options = {}, .run = false, .exitStatus = 0};
      case kOptPrinter:
        if (*optarg == '\0') return wrongArgument(err, argv[previous]);
        line.options.printer = optarg;
        break;
      default:
        return wrongArgument(err, argv[previous < argc ? previous : argc - 1]);
    }
  }
  if (optind < argc) return wrongArgument(err, argv[optind]);
  return line;
}

}  // namespace shell
