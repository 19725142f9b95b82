/*
 * Runs the command line of the element tool. runTool picks the command by its first argument,
 * answers help and version itself, and turns the errors it knows into a message and an exit
 * status. Listing decodes the slots in use and prints a row for each; importing reads a download,
 * narrows it by a selection, takes the editors' lock, reads the old files, builds the new records
 * in memory and then writes. Writing goes through writeEntry, which puts a new file in place by a
 * rename. No state outlives a call, apart from the files themselves.
 */
#include "element_tool.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "elements/element_record.hpp"
#include "elements/whole_sets.hpp"
#include "ephemeris_command.hpp"
#include "numbers/failure.hpp"
#include "omm.hpp"
#include "selection.hpp"
#include "station_command.hpp"
#include "tle.hpp"
#include "tool_data_files.hpp"
#include "tool_input.hpp"
#include "tool_names.hpp"
#include "tool_set_warnings.hpp"
#include "transponder_command.hpp"
#include "whole_set_input.hpp"

namespace elements_tool {
namespace {

constexpr const char* kProgram = "orbitdesk-elements";
// ORBITDESK_VERSION has to be a string literal, since the two are joined at compile time.
constexpr const char* kVersion = "orbitdesk-elements " ORBITDESK_VERSION;

// The figures in this text are written out by hand. The 20 sets, the 7 and 14 days and the 5 s
// also stand in the code as constants or conditions, so a change there needs one here.
constexpr const char* kUsage =
    "Usage: orbitdesk-elements COMMAND ...\n"
    "\n"
    "Commands:\n"
    "  list [FILE]\n"
    "      Shows every element set in use in an element file (default SATKEP.DAT):\n"
    "      slot, name, epoch year and day, inclination, node, eccentricity, argument of\n"
    "      perigee, mean anomaly, mean motion, revolution number at epoch, beacon MHz,\n"
    "      the age of the epoch in days against the computer's clock; with the whole-set\n"
    "      file beside it (SATKEP.OMM for SATKEP.DAT), whether the slot has its whole\n"
    "      set there.\n"
    "  import ELEMENTFILE [--select FILE [--keep-missing]] [--beacon NAME=MHZ ...]\n"
    "         [--beacons FILE] [--out FILE] [--dry-run]\n"
    "      Builds an element file (default SATKEP.DAT) from element sets: two-line sets\n"
    "      with or without name lines (5-digit or Alpha-5 catalogue numbers), OMM CSV\n"
    "      with a header line, or OMM JSON. At most 20 sets, all with epochs in one year\n"
    "      and the year before (1999 and 2000 included), of 1986 to 2085. A set's beacon\n"
    "      frequency comes from --beacon NAME=MHZ or from a --beacons file of NAME=MHZ\n"
    "      lines, otherwise it is 0.\n"
    "      --select FILE picks the sets to keep from a larger download: one satellite a\n"
    "      line, \"CATALOGUE NAME [MHZ]\" (for example \"25544 ISS 145.800\"), in the order\n"
    "      of the slots, the name at most 10 characters. Of several sets of a satellite\n"
    "      the newest epoch is taken. Run again on a newer download, it refreshes every\n"
    "      set; a line without MHZ keeps the beacon the element file has for the name.\n"
    "      A selected satellite missing from the download is named and nothing is\n"
    "      written, unless --keep-missing keeps its old set from the element file. A\n"
    "      bad set of the download that the selection does not name is skipped with a\n"
    "      warning; a bad set of a selected satellite is refused.\n"
    "      Each set written is shown with its slot, epoch and the age of its epoch\n"
    "      against the computer's clock. The whole sets (with their drag terms,\n"
    "      catalogue numbers and identifiers) are written beside the element file as OMM\n"
    "      JSON, in slot order: SATKEP.OMM for SATKEP.DAT (the name with .OMM for .DAT).\n"
    "      A set of the element file that the new one drops is named, and so is a whole\n"
    "      set of SATKEP.OMM whose satellite the new whole sets lack; the previous files\n"
    "      are kept as FILE~ and SATKEP.OMM~. --dry-run shows all of this and writes\n"
    "      nothing.\n"
    "  ephemeris FILE (--from MIN --to MIN | --start UTC --span MIN) --step MIN\n"
    "            [--station FILE] [--csv]\n"
    "      SGP4 positions (km) and velocities (km/s) in the TEME frame of every set of\n"
    "      FILE: two-line sets, OMM CSV or OMM JSON, or an element file (a name ending in\n"
    "      .DAT) with its whole sets; a slot without its whole set runs on its record's\n"
    "      fields with no drag. --from and --to count minutes since each set's epoch;\n"
    "      --start gives a UTC time YYYY-MM-DDTHH:MM:SS and --span the minutes after it.\n"
    "      --station adds the azimuth, elevation (degrees), range (km) and range rate\n"
    "      (km/s) from a station file (SATGRD.DAT) on the WGS-84 ellipsoid. Without --csv\n"
    "      each set gets a title line and a table; --csv writes one header and a line a\n"
    "      row: satellite,catalogue,utc,minutes_since_epoch,x_km,y_km,z_km,vx_km_s,\n"
    "      vy_km_s,vz_km_s[,azimuth,elevation,range_km,range_rate_km_s]. A set that\n"
    "      stops propagating is named on standard error with the minute and the error,\n"
    "      the others go on, and the exit status is 1.\n"
    "  transponders LIST.json --select FILE [--out FILE]\n"
    "      Builds orbitdesk's transponder plans (default transponders.txt) for the\n"
    "      satellites a selection file names, from a transmitter list in JSON as the\n"
    "      public satellite databases export it (frequencies in Hz). A downlink and an\n"
    "      uplink passband make a linear plan (inverting where the list says so), one\n"
    "      frequency each way an fm plan (with the tone its description names), a\n"
    "      downlink alone a beacon; transmitters not alive are left out. A plan the\n"
    "      file already has keeps its offsets and its doppler= choice.\n"
    "  station [TEXTFILE] [--callsign X] [--location Y] [--height M]\n"
    "          [--west-longitude L | --east-longitude E] [--latitude P]\n"
    "          [--locator LOC] [--out FILE]\n"
    "      Builds a station file (default SATGRD.DAT). TEXTFILE holds \"key: value\" lines\n"
    "      with the keys callsign, location, height, west-longitude, east-longitude,\n"
    "      latitude and locator; the options give or override single values. Height in\n"
    "      metres; west longitude in degrees 0 to 360; east longitude in degrees -360 to\n"
    "      360, west negative (151.21 for Sydney, -105.27 for Boulder), stored as 360 - E;\n"
    "      latitude -90 to 90, south negative. A Maidenhead locator of 4, 6 or 8\n"
    "      characters (IO91, IO91wm, IO91wm48) gives both longitude and latitude: the\n"
    "      centre of its square. --locator replaces the longitude and latitude of\n"
    "      TEXTFILE, and either longitude option the other longitude of TEXTFILE. Each\n"
    "      option takes its value as --name VALUE or --name=VALUE.\n"
    "  --help\n"
    "      Shows this text.\n"
    "  --version\n"
    "      Shows the version.\n"
    "\n"
    "list and import use the SATKEP.DAT of the current directory, or, where the current\n"
    "directory holds none of orbitdesk's data files, that of the data directory\n"
    "${XDG_DATA_HOME:-~/.local/share}/orbitdesk, as orbitdesk does. Both warn of a set\n"
    "older than 7 days (a period under 225 minutes) or 14 days (the others), and of one\n"
    "whose orbit count the classic model steps by more than 5 s.\n"
    "Every file is written whole: a temporary file beside it is renamed over it. A link\n"
    "is followed and the file it names replaced; anything else but a regular file is\n"
    "refused, and so is a data file while orbitdesk's editor holds its lock.\n";

// A warning line on standard error; what it quotes is shown as a terminal may show it.
void warn(std::ostream& err, const std::string& text) {
  // The text is filtered as a whole before the newline is added, so a line break inside a quoted
  // name turns into "?" and one call gives one line.
  err << kProgram << ": warning: " << tool_common::terminalText(text) << "\n";
}

// --- list --------------------------------------------------------------------------------

// The sets of an element file's bytes: every slot in use, with its slot number. Bytes past
// the end of the file read as zero, as in the program.
std::vector<std::pair<int, orbit::ElementSet>> slotsInUse(const std::string& bytes) {
  // The slot number, counted from 1, travels with the set because unused slots leave gaps: the
  // second entry may well be slot 5.
  std::vector<std::pair<int, orbit::ElementSet>> slots;
  for (int k = 1; k <= elements::kElementSlots; ++k) {
    const elements::ElementRecord record = elements::recordOfFile(bytes, k);
    if (elements::isInUse(record)) slots.emplace_back(k, elements::decodeElementRecord(record));
  }
  return slots;
}

// The stored name without the blanks that pad it.
std::string storedName(const std::string& name) {
  const std::string field = name.substr(0, elements::kNameLength);
  // For a name of nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the
  // result is empty.
  return field.substr(0, field.find_last_not_of(' ') + 1);
}

std::string slotLabel(int slot, const std::string& name) {
  return "slot " + std::to_string(slot) + " " + storedName(name);
}

// The warnings of a set: its age against the clock and the step of its orbit count.
void warnAboutSet(std::ostream& err, const std::string& label, const orbit::ElementSet& set,
                  tool_common::UtcSeconds now) {
  // The label is filtered before the line is formatted, not the finished text, because
  // terminalText would turn the newline that ends each warning into "?".
  std::ostringstream lines;
  tool_common::warnIfStale(lines, kProgram, tool_common::terminalText(label), set, now);
  tool_common::warnIfCoarseOrbitCount(lines, kProgram, tool_common::terminalText(label), set);
  err << lines.str();
}

int listCommand(const std::vector<std::string>& args, tool_common::UtcSeconds now,
                std::ostream& out, std::ostream& err) {
  // args[0] is the command word itself, so a size of 2 means one file name.
  if (args.size() > 2) throw UsageError("list takes at most one file name");
  const std::string path = args.size() == 2 ? args[1] : tool_common::defaultDataFile("SATKEP.DAT");
  const auto slots = slotsInUse(tool_common::readRegularFile(path));
  const WholeSetsBeside whole = wholeSetsBeside(path);
  out << "slot name        year epoch day     inclin.    node  eccentr.  arg.per.  mean an."
         "  mean motion  orbit    beacon  age (d)"
      << (whole.present ? "  whole set" : "") << "\n";
  for (const auto& [k, s] : slots) {
    char line[1024];  // room for the widest values a stored record can hold
    std::snprintf(line, sizeof line,
                  "%4d %-10s %5d %13.8f %8.4f %8.4f %9.7f %9.4f %9.4f %12.8f %6.0f %9.3f %8.2f\n",
                  k, tool_common::terminalText(s.name).c_str(),
                  tool_common::storedEpochYear(s.epochYear), s.epochDay,
                  static_cast<double>(s.inclination), static_cast<double>(s.raan),
                  static_cast<double>(s.eccentricity), static_cast<double>(s.argPerigee),
                  static_cast<double>(s.meanAnomaly), s.meanMotion,
                  static_cast<double>(s.epochOrbit), static_cast<double>(s.beaconMHz),
                  tool_common::shownAgeDays(tool_common::setAgeDays(s, now)));
    // The formatted row ends in a newline, which is cut off here so that the whole-set column
    // lands on the same line. Slots count from 1 and the index given to wholeSetOfRecord from 0,
    // hence k - 1.
    out << std::string(line, std::strlen(line) - 1)
        << (!whole.present                                                               ? ""
            : elements::wholeSetOfRecord(s, whole.sets, static_cast<std::size_t>(k - 1)) ? "  yes"
                                                                                         : "  no")
        << "\n";
  }
  // A problem with the whole-set file does not stop the listing: the table is complete without it,
  // and the note follows.
  if (!whole.problem.empty()) out << whole.problem << "\n";
  // A second pass over the slots, so that the warnings come after the table and do not break up
  // its rows on a terminal.
  for (const auto& [k, s] : slots) warnAboutSet(err, slotLabel(k, s.name), s, now);
  out << slots.size() << (slots.size() == 1 ? " element set" : " element sets") << " in " << path
      << "\n";
  return 0;
}

// --- import ------------------------------------------------------------------------------

// NAME=MHZ; `where` names the option or the file line in a message.
std::pair<std::string, float> beaconOf(const std::string& text, const std::string& where) {
  // The split is at the first "=", so a name cannot hold one: "A=B=145" gives the name "A" and
  // leaves "B=145" to be read as the frequency.
  const auto equals = text.find('=');
  if (equals == std::string::npos || trimmed(text.substr(0, equals)).empty()) {
    throw InputError(where + ": a beacon is given as NAME=MHZ, not \"" + text + "\"");
  }
  const auto mhz = decimal(text.substr(equals + 1));
  // A frequency typed in Hz, such as 145800000, fails the upper bound; 0 passes, the same value a
  // set without a beacon has. The bound also keeps the cast to float well within range.
  if (!mhz || *mhz < 0 || *mhz >= 1e6) {
    throw InputError(where + ": \"" + trimmed(text.substr(equals + 1)) +
                     "\" is not a frequency in MHz");
  }
  return {trimmed(text.substr(0, equals)), static_cast<float>(*mhz)};
}

void addBeacon(std::map<std::string, float>& beacons, std::pair<std::string, float> beacon,
               const std::string& where) {
  // emplace leaves an existing entry alone and reports false. The options and the beacon files
  // fill the same map, so a name given once in each is caught here too.
  if (!beacons.emplace(beacon).second) {
    throw InputError(where + ": the beacon of " + beacon.first + " is given twice");
  }
}

void readBeaconFile(const std::string& path, std::map<std::string, float>& beacons) {
  forEachTextLine(path, [&](const std::string& text, const std::string& where) {
    addBeacon(beacons, beaconOf(text, where), where);
  });
}

// Refuses sets the program could not use as a whole: too many, names the editor or the
// terminal would take otherwise, or epochs the table loader would not admit together (one
// year and the year before, as orbitdesk --extended-years counts them).
void checkSets(const std::vector<TleSet>& sets, const std::string& source) {
  // This test has to stay ahead of the search for the newest and oldest epochs, which starts from
  // sets[0].
  if (sets.empty()) throw InputError(source + ": no element sets found");
  if (sets.size() > elements::kElementSlots) {
    throw InputError(source + ": " + std::to_string(sets.size()) +
                     " element sets, but the element file holds at most 20 (--select picks "
                     "them)");
  }
  // The element editor takes a record whose name begins otherwise for an empty slot.
  for (const TleSet& t : sets) {
    const std::string& name = t.set.name;
    const std::string where = source + ":" + std::to_string(t.line);
    // The first byte is judged, not the first character: a name beginning with "Ä" starts with
    // byte 0xC3, which is 195, and is refused, as is a leading blank (32).
    if (name.empty() || static_cast<unsigned char>(name[0]) < 33 ||
        static_cast<unsigned char>(name[0]) > 126) {
      throw InputError(where + ": name \"" + tool_common::terminalText(name) +
                       "\" must begin with a letter, digit or sign (codes 33 to 126)");
    }
    // A name is shown by every tool and by the program: an escape sequence in it could
    // act on the user's terminal.
    if (tool_common::holdsControlCharacter(name)) {
      throw InputError(where + ": name \"" + tool_common::terminalText(name) +
                       "\" holds a control character (shown as ?)");
    }
  }
  // The years as the program reads them with --extended-years, so 1999 and 2000 are
  // neighbours.
  const auto year = [](const TleSet& t) { return tool_common::storedEpochYear(t.set.epochYear); };
  // Pointers to the sets are kept rather than bare years, so that the message can name both
  // satellites and their lines. Among sets of the same year the first one stays.
  const TleSet* newest = &sets[0];
  const TleSet* oldest = &sets[0];
  for (const TleSet& t : sets) {
    if (year(t) > year(*newest)) newest = &t;
    if (year(t) < year(*oldest)) oldest = &t;
  }
  // Stored years 99 and 0 become 1999 and 2000, differ by 1 and pass; 98 and 0 differ by 2 and are
  // refused.
  if (year(*newest) - year(*oldest) > 1) {
    throw InputError(source + ": the epochs span more than one year and the year before: " +
                     tool_common::terminalText(oldest->set.name) + " (line " +
                     std::to_string(oldest->line) + ") is of " + std::to_string(year(*oldest)) +
                     ", " + tool_common::terminalText(newest->set.name) + " (line " +
                     std::to_string(newest->line) + ") of " + std::to_string(year(*newest)));
  }
}

// Warnings for names the program would show or find differently from the text.
void warnAboutNames(const std::vector<TleSet>& sets, const std::string& source, std::ostream& err) {
  // Maps each stored name to the line that used it first; a third use of a name is therefore
  // reported against the first, not the second.
  std::map<std::string, int> seen;
  for (const TleSet& t : sets) {
    const std::string& name = t.set.name;
    const std::string where =
        "orbitdesk-elements: warning: " + source + ":" + std::to_string(t.line) + ": ";
    const std::string stored = tool_common::cutAtCharacter(name, elements::kNameLength);
    if (name.size() > elements::kNameLength) {
      err << where << "name \"" << tool_common::terminalText(name) << "\" of "
          << tool_common::lengthText(name) << " is cut to \"" << tool_common::terminalText(stored)
          << "\", the " << elements::kNameLength << " bytes the element file stores\n";
    }
    if (stored.find(' ') != std::string::npos) {
      err << where << "name \"" << stored << "\" holds a blank; the satellite table calls it \""
          << stored.substr(0, stored.find(' ')) << "\"\n";
    }
    // When there is no blank, find gives npos and substr takes the whole name, so "END" and "END
    // 1" are both caught, while "ENDURANCE" is not.
    if (stored.substr(0, stored.find(' ')) == "END") {
      err << where << "a set named END ends the satellite table; the sets after it are not used\n";
    }
    // The names are compared as cut, so two long names that differ only after the first
    // kNameLength bytes count as the same one.
    if (!seen.emplace(stored, t.line).second) {
      err << where << "name \"" << stored << "\" is used twice (also line " << seen[stored]
          << ")\n";
    }
  }
}

// The bad sets of a download read with a selection: one the selection names is refused,
// naming the satellite; any other is skipped with a warning line. A selected satellite
// whose set could not even be told apart is missing from what is left, and named then.
void sortOutBadSets(const std::vector<BadSet>& bad, const std::vector<SelectedSatellite>& selection,
                    const std::string& selectSource, std::ostream& err) {
  for (const BadSet& b : bad) {
    for (const SelectedSatellite& s : selection) {
      // A bad set whose catalogue number could not be read matches no selected satellite, so it
      // takes the skipping path below.
      if (b.catalogueNumber && *b.catalogueNumber == s.catalogue) {
        throw InputError(b.where + ": the set of " + s.name + " (" + s.catalogueText +
                         "), selected in " + selectSource + ":" + std::to_string(s.line) +
                         ", is bad: " + b.fault);
      }
    }
    // With the name "ISS" and the catalogue text "25544" this reads "ISS (25544)"; without a name
    // it is "a set (25544)", and a name equal to the catalogue text is not repeated.
    std::string which = b.name.empty() ? std::string("a set") : b.name;
    if (!b.catalogue.empty() && b.catalogue != b.name) which += " (" + b.catalogue + ")";
    warn(err, b.where + ": " + which + " is skipped, the selection does not name it: " + b.fault);
  }
}

void writeEntry(const std::string& path, const std::string& bytes);

// Reads the arguments and the download, then the old files under the lock, then builds the new
// records in memory, and last writes and reports. The checks on the input come before the first
// writeEntry, so a refused import leaves the files on disk as they were. A new check belongs ahead
// of that point as well.
int importCommand(const std::vector<std::string>& args, tool_common::UtcSeconds now,
                  std::ostream& out, std::ostream& err) {
  std::optional<std::string> tlePath;
  std::optional<std::string> outOption;
  std::map<std::string, float> beacons;
  std::optional<std::string> selectPath;
  bool keepMissing = false;
  bool dryRun = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--select") {
      selectPath = optionValue(args, i);
    } else if (args[i] == "--keep-missing") {
      keepMissing = true;
    } else if (args[i] == "--dry-run") {
      dryRun = true;
    } else if (args[i] == "--beacon") {
      addBeacon(beacons, beaconOf(optionValue(args, i), "--beacon"), "--beacon");
    } else if (args[i] == "--beacons") {
      // Read while the arguments are still being parsed, so a fault in this file is reported ahead
      // of a missing ELEMENTFILE.
      readBeaconFile(optionValue(args, i), beacons);
    } else if (args[i] == "--out") {
      outOption = optionValue(args, i);
    } else if (args[i].starts_with("--") || tlePath) {
      // Also reached by a second file name, since tlePath is then already set. Because of the "--"
      // test, an input file whose name starts that way has to be given as "./--name".
      throw UsageError("import: unexpected argument \"" + args[i] + "\"");
    } else {
      tlePath = args[i];
    }
  }
  if (!tlePath) throw UsageError("import needs the name of a file of element sets");
  if (keepMissing && !selectPath) throw UsageError("--keep-missing goes with --select");
  const std::string outPath = outOption ? *outOption : tool_common::defaultDataFile("SATKEP.DAT");
  // The file written: the one a link names, in its own directory; nothing but a regular
  // file is replaced.
  const std::string target = tool_common::replaceablePath(outPath);

  const ElementText download = readElementText(readWholeFile(*tlePath), *tlePath);
  std::vector<TleSet> sets = download.sets;
  // checkSets and warnAboutNames print this name in front of a set's line number, so the two have
  // to belong to the same file.
  const std::string& source = selectPath ? *selectPath : *tlePath;
  std::vector<SelectedSatellite> selection;
  if (selectPath) {
    selection = parseSelection(readWholeFile(*selectPath), *selectPath);
    sortOutBadSets(download.bad, selection, *selectPath, err);
  } else if (!download.bad.empty()) {
    // Without a selection nothing tells whether a bad set is wanted, so the first one stops the
    // import instead of being skipped.
    const BadSet& first = download.bad.front();
    throw InputError(first.message());
  }

  // An editor of the file keeps its lock from here to the rename, and the old sets are
  // read under it.
  std::optional<tool_common::EditorLock> lock;
  // The optional releases the lock when importCommand returns or throws, after the last write. A
  // dry run takes none and so also works while an editor is open, but what it reports may be out
  // of date by the time of the real import.
  if (!dryRun) lock.emplace(target);
  std::optional<std::string> oldBytes;
  struct stat st {};
  // oldBytes stays unset when there is no file, which differs from an empty file: an empty one is
  // still backed up.
  if (::stat(target.c_str(), &st) == 0) oldBytes = tool_common::readRegularFile(target);
  // The whole sets beside it (the file a link there names), read under the same lock.
  const std::string wholeTarget = tool_common::replaceablePath(elements::wholeSetsPath(target));
  std::optional<std::string> oldWholeBytes;
  std::vector<elements::WholeSet> oldWhole;
  std::string oldWholeProblem;
  if (::stat(wholeTarget.c_str(), &st) == 0) {
    oldWholeBytes = tool_common::readRegularFile(wholeTarget);
    try {
      // A whole-set file that cannot be parsed does not stop the import. oldWhole stays empty and
      // the reason is kept for the report at the end, while the raw bytes, already read, still go
      // to the backup.
      oldWhole = elements::readWholeSets(*oldWholeBytes);
    } catch (const elements::WholeSetError& e) {
      oldWholeProblem = e.what();
    }
  }
  const auto oldSlots = slotsInUse(oldBytes.value_or(""));
  std::vector<orbit::ElementSet> old;
  for (const auto& slot : oldSlots) old.push_back(slot.second);

  // The selection comes before checkSets, so the limit of 20 sets and the rule on epoch years
  // apply to the chosen sets and not to a large download.
  if (selectPath) sets = selectSets(sets, selection, old, keepMissing, *tlePath, err);
  checkSets(sets, source);
  // Has to run before the names are cut further down; afterwards no name would be too long and the
  // warning about the cut would be lost.
  warnAboutNames(sets, source, err);
  // Beacons are matched against the uncut names, so this too comes before the cut. A value given
  // here replaces the one the set already has, and goes to each set of that name. A beacon that
  // matches nothing is an error, as a misspelt name would otherwise pass unnoticed.
  for (const auto& [name, mhz] : beacons) {
    bool found = false;
    for (TleSet& t : sets) {
      if (t.set.name == name) {
        t.set.beaconMHz = mhz;
        found = true;
      }
    }
    if (!found) throw InputError("beacon for " + name + ": no element set of that name");
  }
  // The whole sets keep the names uncut; the element file holds what fits its name field.
  const std::vector<TleSet> wholeNamed = sets;
  for (TleSet& t : sets)
    t.set.name = tool_common::cutAtCharacter(t.set.name, elements::kNameLength);

  std::string bytes;
  // Goes through all the slots, not just the sets: with three sets, slots 4 and up get blank
  // records, so nothing of the old file shows through and the number of records stays the same.
  for (int k = 1; k <= elements::kElementSlots; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    const elements::ElementRecord record = i < sets.size()
                                               ? elements::encodeElementRecord(sets[i].set)
                                               : elements::blankElementRecord();
    bytes.append(record.begin(), record.end());
  }
  const std::vector<elements::WholeSet> whole = wholeSetsOfImport(wholeNamed, oldWhole);
  const std::string backup = target + "~";
  const std::string wholeBackup = wholeTarget + "~";
  if (!dryRun) {
    // The previous files first, so that a failure on the way leaves the old files.
    if (oldBytes) writeEntry(backup, *oldBytes);
    if (oldWholeBytes) writeEntry(wholeBackup, *oldWholeBytes);
    // The element file is written last. If writing the whole sets throws, the old element file is
    // still in place and its backup has been made.
    writeEntry(wholeTarget, elements::writeWholeSets(whole));
    writeEntry(target, bytes);
  }
  // Reported after the writing, so a failed write ends in its error message without first listing
  // sets as written.
  reportWrittenSets(sets, now, out);
  int slot = 0;
  for (const TleSet& t : sets) warnAboutSet(err, slotLabel(++slot, t.set.name), t.set, now);
  for (const auto& [k, s] : oldSlots) {
    bool kept = false;
    // Both names are brought to the stored form, so the padded "ISS       " of a record equals
    // "ISS". The comparison is by name alone: a satellite that comes back under a new name is
    // reported as dropped.
    for (const TleSet& t : sets) kept = kept || storedName(t.set.name) == storedName(s.name);
    if (kept) continue;
    warn(err, outPath + ": " + slotLabel(k, s.name) + " (epoch " +
                  epochText(s.epochYear, s.epochDay) + " UTC) " + (dryRun ? "would be" : "is") +
                  " dropped: the new file has no set of that name");
  }
  // The whole sets the new file has no set of the satellite for, named as the user named
  // the element file.
  const std::string wholeShown = elements::wholeSetsPath(outPath);
  const std::string dropped = dryRun ? " would be dropped" : " is dropped";
  // oldWhole is empty in this case, so the loop below has nothing to name; this one line stands
  // for the lost sets together.
  if (!oldWholeProblem.empty()) {
    warn(err, wholeShown + " cannot be read (" + oldWholeProblem + "): the sets in it" +
                  (dryRun ? " would be" : " are") + " dropped");
  }
  for (const elements::WholeSet* d : droppedWholeSets(oldWhole, whole)) {
    const auto epoch = elements::epochOfText(d->epoch);
    // A catalogue number of 0 is left out of the text, and an epoch that epochOfText cannot read
    // is shown just as it is stored.
    warn(err, wholeShown + ": " + d->name + " (" +
                  (d->catalogue != 0 ? std::to_string(d->catalogue) + ", " : "") + "epoch " +
                  (epoch ? epochText(static_cast<float>(epoch->first), epoch->second) : d->epoch) +
                  " UTC)" + dropped + ": the new file has no set of that satellite");
  }
  out << sets.size() << (sets.size() == 1 ? " element set" : " element sets")
      << (dryRun ? " would be written to " : " written to ") << outPath;
  // The cases follow the conditions under which the backups were written above, so a backup is
  // mentioned only when this run made it.
  if (dryRun) {
    out << " (a dry run: nothing was written)";
  } else if (oldBytes && oldWholeBytes) {
    out << "; the previous file is kept as " << backup << " and its whole sets as " << wholeBackup;
  } else if (oldBytes) {
    out << "; the previous file is kept as " << backup;
  } else if (oldWholeBytes) {
    out << "; the previous whole sets are kept as " << wholeBackup;
  }
  out << "\n";
  return 0;
}

// Writes a whole file under `path` as a new file renamed into place: the entry is replaced,
// whatever it is, and a link there is not followed.
void writeEntry(const std::string& path, const std::string& bytes) {
  // The temporary file goes in the same directory as the target, because rename cannot cross file
  // systems. "/home/op/SATKEP.DAT" gives the directory "/home/op/" and the template
  // "/home/op/.SATKEP.DAT.XXXXXX"; a bare "SATKEP.DAT" gives "." and ".SATKEP.DAT.XXXXXX".
  const auto slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = (slash == std::string::npos ? "" : directory) + "." + base + ".XXXXXX";
  // mkstemp overwrites the X's in the string itself, so from here on `temporary` holds the real
  // name that unlink and rename need.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    throw InputError("cannot write " + path + ": cannot create a file in " + directory + ": " +
                     std::strerror(errno));
  }
  const auto failed = [&](const char* step) {
    // Saved first, since close and unlink may change errno before the message is built. The lambda
    // throws, so the code after a call to it does not run.
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    throw InputError("cannot write " + path + ": " + step + ": " + std::strerror(error));
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    // write may take fewer bytes than asked: if 4096 of 5000 go out, the next turn starts at
    // offset 4096 with the remaining 904. A call interrupted by a signal before it wrote anything
    // is simply repeated.
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed("write");
    written += static_cast<std::size_t>(n);
  }
  // The data files are read by the program; give the new file ordinary permissions.
  if (::fchmod(fd, 0644) != 0) failed("chmod");
  // The data has to reach the disk before the rename; otherwise a power failure could leave the
  // new name on a file with missing contents.
  if (::fsync(fd) != 0) failed("fsync");
  // Does not go through `failed`, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw InputError("cannot write " + path + ": close: " + std::strerror(error));
  }
  // rename swaps the entry in one step, so a reader opening the path gets either the old file or
  // the complete new one. If it fails, the old file is untouched and the temporary one is removed.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw InputError("cannot write " + path + ": rename: " + std::strerror(error));
  }
  // Make the rename itself durable.
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  // A failure here is passed over: the new file is already in place, and an exception would report
  // a completed write as a failed one.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

// Resolves a link first, because writeEntry would rename over the link itself. importCommand
// resolves its targets on its own and passes the backup names unresolved, so a link called
// SATKEP.DAT~ is replaced and the file it names stays as it is.
void writeFileAtomically(const std::string& path, const std::string& bytes) {
  writeEntry(tool_common::replaceablePath(path), bytes);
}

// Returns 0 on success, 1 when input or a file is refused and 2 for a wrong command line; the
// ephemeris, station and transponders commands supply their own status when they do not throw. The
// time is a parameter, so that the ages shown can be repeated for a fixed `now`.
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            tool_common::UtcSeconds now) {
  // Messages quote the user's input: shown as a terminal may show it.
  const auto refused = [&](const std::string& what) {
    err << kProgram << ": " << tool_common::terminalText(what) << "\n";
  };
  try {
    if (args.empty()) throw UsageError("no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
      out << kUsage;
      return 0;
    }
    if (command == "--version") {
      out << kVersion << "\n";
      return 0;
    }
    if (command == "list") return listCommand(args, now, out, err);
    if (command == "import") return importCommand(args, now, out, err);
    if (command == "station") return stationCommand(args, out);
    if (command == "ephemeris") return ephemerisCommand(args, out, err);
    if (command == "transponders") return transpondersCommand(args, out);
    throw UsageError("unknown command \"" + command + "\"");
  } catch (const UsageError& e) {
    refused(e.what());
    err << "Try 'orbitdesk-elements --help'.\n";
    return 2;
  } catch (const InputError& e) {
    refused(e.what());
    return 1;
  } catch (const tool_common::FileError& e) {
    refused(e.what());
    return 1;
  } catch (const numbers::Failure& f) {
    // Covers values that do not fit the stored number format. importCommand encodes its records
    // before the first write, so a failure raised there leaves the old files standing.
    err << "orbitdesk-elements: a value is too large for the file's number format (failure "
        << numbers::codeNumber(f.code) << ")\n";
    return 1;
  }
}

int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The clock is read once per run, so the sets of one listing or import are aged against the same
  // moment.
  return runTool(args, out, err, *tool_common::toolNow(nullptr));
}

}  // namespace elements_tool
