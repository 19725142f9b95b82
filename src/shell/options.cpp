#include "shell/options.hpp"

#include <getopt.h>

#include <string>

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
    "  --charset=SET     the characters of the screen: utf-8 (the braille map and\n"
    "                    box lines), ascii, or auto (the default: utf-8 where the\n"
    "                    locale is UTF-8, or is the plain C locale and C.UTF-8 is\n"
    "                    installed)\n"
    "  --extended-years  track and predict in the years 1986 to 2085 (a two-digit\n"
    "                    year 00-85 at the clock questions is 2000-2085)\n"
    "  --printer=QUEUE   print reports to this print queue (default: the parallel\n"
    "                    port where there is one, else the default print queue)\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Environment:\n"
    "  ORBITDESK_DRIVE_A .. ORBITDESK_DRIVE_F  the directory a drive letter stands\n"
    "                                          for (default: the current directory)\n"
    "  ORBITDESK_CHARSET                       the characters of the screen, as\n"
    "                                          --charset (which wins over it)\n"
    "  ORBITDESK_PRINTER                       the print queue when --printer names\n"
    "                                          none\n"
    "  CUPS_SERVER                             the print server to use\n"
    "\n"
    "Exit status: 0 when ended from the menu, 1 when ended by a failure (a missing\n"
    "data file, or a failure report on the screen), 2 for a wrong argument or a\n"
    "terminal the screen cannot be shown on, 128 plus the signal's number when ended\n"
    "by a signal.\n";

// The values getopt_long returns for the long options; above the character range.
enum OptionId : int {
  kOptHelp = 256,
  kOptVersion,
  kOptExtendedYears,
  kOptCharset,
  kOptPrinter,
};

constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, kOptHelp},
    {"version", no_argument, nullptr, kOptVersion},
    {"extended-years", no_argument, nullptr, kOptExtendedYears},
    {"charset", required_argument, nullptr, kOptCharset},
    {"printer", required_argument, nullptr, kOptPrinter},
    {nullptr, 0, nullptr, 0},
};

CommandLine wrongArgument(std::FILE* err, const char* argument) {
  std::fprintf(err, "orbitdesk: unknown argument '%s' (see orbitdesk --help)\n", argument);
  return CommandLine{.options = {}, .run = false, .exitStatus = 2};
}

}  // namespace

std::optional<console::terminal::Charset> charsetNamed(std::string_view name) {
  std::string lower;
  for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == "auto") return console::terminal::Charset::automatic;
  if (lower == "utf-8" || lower == "utf8") return console::terminal::Charset::utf8;
  if (lower == "ascii") return console::terminal::Charset::ascii;
  return std::nullopt;
}

CommandLine parseCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  CommandLine line;
  opterr = 0;  // the messages are ours
  optind = 0;  // 0, not 1: glibc then also forgets what an earlier parse left
  for (;;) {
    const int previous = optind == 0 ? 1 : optind;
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
      case kOptExtendedYears:
        line.options.extendedYears = true;
        break;
      case kOptCharset:
        line.options.charset = charsetNamed(optarg);
        if (!line.options.charset) {
          std::fprintf(err, "orbitdesk: --charset must be auto, utf-8 or ascii, not '%s'\n",
                       optarg);
          return CommandLine{.options = {}, .run = false, .exitStatus = 2};
        }
        break;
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
