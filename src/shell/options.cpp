/*
 * Turns the command line into a CommandLine: either options to run with, or an exit status to
 * leave with at once. parseCommandLine walks argv with getopt_long over a table joined from the
 * shell's own options and those of station control, handles the first group itself and passes the
 * second to an OptionReader. The first wrong argument ends the reading with one line on the error
 * stream and status 2. modelOptions and panelsOn work afterwards on the stored options, so
 * defaults that depend on several options do not depend on their order.
 */
#include "shell/options.hpp"

#include <getopt.h>

#include <iterator>
#include <string>
#include <vector>

#include "numbers/numbers.hpp"

namespace shell {

namespace {

constexpr const char* kVersion = "orbitdesk 1.0.0";

// Written with fputs, not as a format, so a percent sign in it would need no doubling. The text is
// kept by hand: an option added to kShellOptions, or a changed range or default, has to be entered
// here as well.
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
    "                    year 00-85 at the clock questions is 2000-2085); the\n"
    "                    orbit model is sgp4 unless --model says otherwise\n"
    "  --model=MODEL     the orbit model: classic (the default without\n"
    "                    --extended-years) or sgp4 (SGP4/SDP4 on the whole element\n"
    "                    sets in SATKEP.OMM, from a WGS-84 station; implies the\n"
    "                    years of --extended-years)\n"
    "  --printer=QUEUE   print reports to this print queue (default: the parallel\n"
    "                    port where there is one, else the default print queue);\n"
    "                    a queue the print server does not have is refused at\n"
    "                    start, naming the queues it has\n"
    "  --panels          in a terminal larger than 80 x 25, show panels beside the\n"
    "                    realtime screen: a sky plot of the followed satellite's\n"
    "                    pass and the next passes of every satellite (on by default\n"
    "                    with --extended-years, --model=sgp4 and the station-control\n"
    "                    options); the screen then sits at the top left\n"
    "  --no-panels       no panels, whatever the other options imply\n"
    "  --min-elevation DEG  list only passes whose highest point reaches DEG degrees\n"
    "                    (default 0), in the panel and for the alerts\n"
    "  --aos-alert MINUTES  in the realtime mode, play a short tune MINUTES before\n"
    "                    the followed satellite rises (any satellite, with none\n"
    "                    followed), another at its rise and one at its set\n"
    "  --help            show this text and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Station control in the realtime mode, for the satellite chosen with F10 on the map:\n"
    "  --rotator MODEL:DEVICE   point this rotator at it while it is above the horizon\n"
    "                           (Hamlib model number and device or host:port, as\n"
    "                           2:localhost:4533 for a running rotctld)\n"
    "  --rig MODEL:DEVICE       keep this radio on its beacon plus the Doppler shift\n"
    "                           (as 2:localhost:4532 for a running rigctld)\n"
    "  --follow NAME            choose the satellite NAME from the start, as if typed\n"
    "                           at F10 but in any case; a name that SATKEP.DAT lacks\n"
    "                           is refused at start, naming the satellites it has\n"
    "  --rotator-tolerance DEG  send no move smaller than DEG degrees (default 2)\n"
    "  --rotator-flip           fly a pass across the north stop turned over (azimuth\n"
    "                           + 180, elevation 180 - E), for elevation to 180 degrees\n"
    "  --rotator-park AZ,EL     park the rotator there on leaving the realtime mode\n"
    "                           (default: it stops where it is)\n"
    "  --rotator-lead SECONDS   plan each pass ahead: the rotator waits at the AOS\n"
    "                           azimuth on the horizon from SECONDS (default 90)\n"
    "                           before AOS; 0 for no wait\n"
    "  --rotator-azimuth MIN,MAX  the rotator's azimuth range, as 0,450 for one with\n"
    "                           overlap (default: the range Hamlib gives); each pass\n"
    "                           takes a path within it that never crosses the stop\n"
    "  --rig-step HZ            round the frequencies to HZ hertz (default 10)\n"
    "  --uplink-rig MODEL:DEVICE  transmit the uplink of a transponder plan on this\n"
    "                           second radio\n"
    "  --rig-vfos RX,TX         or on the --rig radio's VFO TX while it receives on RX\n"
    "                           (Hamlib's VFO names, as VFOA,VFOB or Main,Sub; split)\n"
    "A satellite with a plan in transponders.txt beside the element file is worked by\n"
    "its plan: uplink and downlink each with its own Doppler shift, a linear\n"
    "transponder's uplink following the receiver's dial through the passband.\n"
    "Keys while a plan is followed: [ and ] move the downlink's offset down and up\n"
    "by the step, { and } the uplink's, p goes on to the satellite's next plan; the\n"
    "offsets are written back to transponders.txt when the follow ends.\n"
    "A link lost while tracking is retried every few seconds and written to\n"
    "orbitdesk-control.log in the current directory. A rotator or radio daemon that\n"
    "is not running is named at start with its address and the command to start it.\n"
    "\n"
    "After the program ends, standard error names the report file written (full\n"
    "path), the control log, a print queue found not ready with the server's reason,\n"
    "and the way to today's satellites when a date was refused. At start, temporary\n"
    "files that a power cut or a signal left beside the data files (NAME.XXXXXX.new,\n"
    ".NAME.XXXXXX) are removed when they are the user's and over a minute old.\n"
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
    "data file, or a failure report on the screen), 2 for a wrong argument, a\n"
    "--follow name or print queue that does not exist, a terminal the screen cannot\n"
    "be shown on, a rotator or radio that cannot be opened, or a wrong line in\n"
    "transponders.txt, 128 plus the signal's number when ended by a signal.\n";

// The values getopt_long returns for the long options; above the character range. The
// station-control options follow the last, one value each, in the order of their list.
enum OptionId : int {
  // Starting at 256 keeps these values apart from '?', which getopt_long returns for an unknown
  // option or a missing value.
  kOptHelp = 256,
  kOptVersion,
  kOptExtendedYears,
  kOptModel,
  kOptCharset,
  kOptPrinter,
  kOptFollow,
  kOptPanels,
  kOptNoPanels,
  kOptMinElevation,
  kOptAosAlert,
  // Must stay last: longOptions counts upward from it, and parseCommandLine takes every value from
  // here on as a station-control option. A shell option placed after it would share its number
  // with one of those.
  kOptStationControl,
};

// The null third field makes getopt_long return the fourth field instead of storing it through a
// pointer. Each entry needs its own case in parseCommandLine; without one its value falls to
// default and is refused as an unknown argument.
constexpr option kShellOptions[] = {
    {"help", no_argument, nullptr, kOptHelp},
    {"version", no_argument, nullptr, kOptVersion},
    {"extended-years", no_argument, nullptr, kOptExtendedYears},
    {"model", required_argument, nullptr, kOptModel},
    {"charset", required_argument, nullptr, kOptCharset},
    {"printer", required_argument, nullptr, kOptPrinter},
    {"follow", required_argument, nullptr, kOptFollow},
    {"panels", no_argument, nullptr, kOptPanels},
    {"no-panels", no_argument, nullptr, kOptNoPanels},
    {"min-elevation", required_argument, nullptr, kOptMinElevation},
    {"aos-alert", required_argument, nullptr, kOptAosAlert},
};

// Every long option for getopt_long: the shell's, then the station control's, then the
// terminating zeros.
const std::vector<option>& longOptions() {
  // Built once, on the first call, and never changed afterwards, so the pointer that
  // parseCommandLine takes from data() stays valid.
  static const std::vector<option> options = [] {
    std::vector<option> all(std::begin(kShellOptions), std::end(kShellOptions));
    int id = kOptStationControl;
    for (const station_control::OptionName& name : station_control::optionNames()) {
      // The entry keeps the pointer to the name, not a copy of the text, so the names from
      // optionNames() must live as long as this table. The first gets kOptStationControl, the next
      // one more, and so on.
      all.push_back({name.name, name.takesValue ? required_argument : no_argument, nullptr, id++});
    }
    // getopt_long is given no length and stops at this entry, so nothing may be added after it.
    all.push_back({nullptr, 0, nullptr, 0});
    return all;
  }();
  return options;
}

// For an argument that is refused as a whole; the result carries default options, so nothing read
// before it is handed on.
CommandLine wrongArgument(std::FILE* err, const char* argument) {
  std::fprintf(err, "orbitdesk: unknown argument '%s' (see orbitdesk --help)\n", argument);
  return CommandLine{.options = {}, .run = false, .exitStatus = 2};
}

// For a refusal that has its own explanation, such as the texts the station-control reader
// returns. The caller must return the result, since writing the line does not stop the parsing.
CommandLine refused(std::FILE* err, const std::string& why) {
  std::fprintf(err, "orbitdesk: %s (see orbitdesk --help)\n", why.c_str());
  return CommandLine{.options = {}, .run = false, .exitStatus = 2};
}

// Builds the sentence for refused: "--follow" and "a satellite name" give "orbitdesk: --follow
// wants a satellite name (see orbitdesk --help)".
CommandLine wrongValue(std::FILE* err, const char* option, const char* wants) {
  return refused(err, std::string(option) + " wants " + wants);
}

}  // namespace

// The model is settled first, because it can widen the years but the years never override a named
// model. No options give classic in the classic years; --extended-years alone gives sgp4 in the
// extended years; --model=classic with --extended-years keeps classic but in the extended years;
// --model=sgp4 alone brings the extended years with it.
orbit::ModelOptions modelOptions(const ProgramOptions& options) {
  const orbit::ModelChoice model = options.model.value_or(
      options.extendedYears ? orbit::ModelChoice::sgp4 : orbit::ModelChoice::classic);
  const bool extended = options.extendedYears || model == orbit::ModelChoice::sgp4;
  return orbit::ModelOptions{
      .model = model, .years = extended ? orbit::YearSpan::extended : orbit::YearSpan::classic};
}

// Compares the whole name, so "sgp" or an empty string gives nullopt, which the parser reports as
// a wrong value.
std::optional<orbit::ModelChoice> modelNamed(std::string_view name) {
  std::string lower;
  // Only A to Z are folded, without the locale and without passing a possibly negative char to
  // tolower; "SGP4" becomes "sgp4" and other bytes stay as they are.
  for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == "classic") return orbit::ModelChoice::classic;
  if (lower == "sgp4") return orbit::ModelChoice::sgp4;
  return std::nullopt;
}

bool panelsOn(const ProgramOptions& options) {
  // An explicit choice wins even when it is false, so --no-panels holds against every option that
  // would imply panels.
  if (options.panels) return *options.panels;
  // The model is asked through modelOptions so that the default counts too. The test of
  // extendedYears is still needed: --model=classic with --extended-years has the classic model,
  // yet turns the panels on.
  return modelOptions(options).model == orbit::ModelChoice::sgp4 || options.extendedYears ||
         options.control.active();
}

// "auto" gives a value, automatic, and not nullopt: in the options an unset charset means that
// --charset was not given, and the parser takes nullopt from here as a refusal.
std::optional<console::terminal::Charset> charsetNamed(std::string_view name) {
  std::string lower;
  for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == "auto") return console::terminal::Charset::automatic;
  if (lower == "utf-8" || lower == "utf8") return console::terminal::Charset::utf8;
  if (lower == "ascii") return console::terminal::Charset::ascii;
  return std::nullopt;
}

// Works through getopt's global variables, so two calls must not overlap in different threads. GNU
// getopt may also reorder argv, moving arguments that are not options to the end. An option given
// twice keeps its last value where the shell stores it itself.
CommandLine parseCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  CommandLine line;
  station_control::OptionReader control;
  opterr = 0;  // the messages are ours
  optind = 0;  // 0: getopt starts afresh, also on a second command line in one process
  const option* options = longOptions().data();
  for (;;) {
    // Remembers where this call starts reading, because getopt_long moves optind past what it has
    // read and a message still has to show the argument as typed. The 0 set before the loop asks
    // for a fresh start and is no position, so the first call counts as 1, just after the program
    // name.
    const int previous = optind == 0 ? 1 : optind;
    int index = -1;
    // The empty string means there are no short options, so "-p" comes back as '?'. index receives
    // the place in the table of a long option that matched.
    const int id = getopt_long(argc, argv, "", options, &index);
    if (id == -1) break;
    switch (id) {
      case kOptHelp:
        std::fputs(kUsage, out);
        // Leaves at once, so arguments after --help are not looked at, while a wrong one before it
        // has already been refused.
        return CommandLine{.options = {}, .run = false, .exitStatus = 0};
      case kOptVersion:
        std::fputs(kVersion, out);
        std::fputc('\n', out);
        return CommandLine{.options = {}, .run = false, .exitStatus = 0};
      case kOptExtendedYears:
        line.options.extendedYears = true;
        break;
      case kOptModel:
        line.options.model = modelNamed(optarg);
        if (!line.options.model) {
          std::fprintf(err, "orbitdesk: --model must be classic or sgp4, not '%s'\n", optarg);
          return CommandLine{.options = {}, .run = false, .exitStatus = 2};
        }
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
        // An empty printer in the options means that none was named, so an empty value cannot be
        // stored as a choice. For "--printer=" the message shows "--printer="; for "--printer"
        // followed by an empty argument it shows "--printer".
        if (*optarg == '\0') return wrongArgument(err, argv[previous]);
        line.options.printer = optarg;
        break;
      case kOptFollow:
        // Only an empty name is refused here; whether the satellite exists is not checked during
        // parsing.
        if (*optarg == '\0') return wrongValue(err, "--follow", "a satellite name");
        line.options.realtime.follow = optarg;
        break;
      case kOptPanels:
      case kOptNoPanels:
        // Both options write the same field, so the later one on the command line wins.
        line.options.panels = id == kOptPanels;
        break;
      case kOptMinElevation: {
        const std::optional<double> degrees = numbers::readNumberIn(optarg, 0, 90);
        if (!degrees) return wrongValue(err, "--min-elevation", "degrees from 0 to 90");
        line.options.realtime.minElevation = static_cast<float>(*degrees);
        break;
      }
      case kOptAosAlert: {
        const std::optional<double> minutes = numbers::readNumberIn(optarg, 0, 1440);
        // The order of the tests matters: the first stops an empty optional from being read, and
        // the range keeps the cast to int within bounds. Casting there and back finds fractions:
        // 1.5 becomes 1 and is refused, 10.0 stays 10 and passes.
        if (!minutes || *minutes != static_cast<double>(static_cast<int>(*minutes))) {
          return wrongValue(err, "--aos-alert", "a whole number of minutes from 0 to 1440");
        }
        line.options.realtime.aosAlertMinutes = static_cast<int>(*minutes);
        break;
      }
      default:
        // Below the station-control values this is the '?' of getopt_long, 63 against 267. The
        // bound on previous keeps the index inside argv.
        if (id < kOptStationControl)
          return wrongArgument(err, argv[previous < argc ? previous : argc - 1]);
        // The name comes from the table, not from argv, so the reader gets the full name even
        // where getopt_long accepted a shortened one. optarg is null for an option that takes no
        // value.
        if (const std::optional<std::string> wrong = control.read(options[index].name, optarg)) {
          return refused(err, *wrong);
        }
        break;
    }
  }
  // What getopt_long leaves from optind on are arguments that are not options, and the program
  // takes none; the first is named in the message. In "orbitdesk foo --panels" that is foo.
  if (optind < argc) return wrongArgument(err, argv[optind]);
  // Asked once, after the loop, so that the station-control options are judged together, whatever
  // their order. The settings are taken over only when it has no objection.
  if (const std::optional<std::string> wrong = control.check()) return refused(err, *wrong);
  line.options.control = control.settings();
  return line;
}

}  // namespace shell
