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
#include "ephemeris_command.hpp"
#include "numbers/failure.hpp"
#include "omm.hpp"
#include "selection.hpp"
#include "station_command.hpp"
#include "tle.hpp"
#include "tool_input.hpp"
#include "whole_set_input.hpp"

namespace elements_tool {
namespace {

constexpr const char* kUsage =
    "Usage: orbitdesk-elements COMMAND ...\n"
    "\n"
    "Commands:\n"
    "  list [FILE]\n"
    "      Shows every element set in use in an element file (default SATKEP.DAT):\n"
    "      slot, name, epoch year and day, inclination, node, eccentricity, argument of\n"
    "      perigee, mean anomaly, mean motion, revolution number at epoch, beacon MHz;\n"
    "      with the whole-set file beside it (SATKEP.OMM for SATKEP.DAT), whether the\n"
    "      slot has its whole set there.\n"
    "  import ELEMENTFILE [--select FILE [--keep-missing]] [--beacon NAME=MHZ ...]\n"
    "         [--beacons FILE] [--out FILE]\n"
    "      Builds an element file (default SATKEP.DAT) from element sets: two-line sets\n"
    "      with or without name lines (5-digit or Alpha-5 catalogue numbers), OMM CSV\n"
    "      with a header line, or OMM JSON. At most 20 sets, all with epochs in one year\n"
    "      and the year before. A set's beacon frequency comes from --beacon NAME=MHZ or\n"
    "      from a --beacons file of NAME=MHZ lines, otherwise it is 0.\n"
    "      --select FILE picks the sets to keep from a larger download: one satellite a\n"
    "      line, \"CATALOGUE NAME [MHZ]\" (for example \"25544 ISS 145.800\"), in the order\n"
    "      of the slots, the name at most 10 characters. Of several sets of a satellite\n"
    "      the newest epoch is taken. Run again on a newer download, it refreshes every\n"
    "      set; a line without MHZ keeps the beacon the element file has for the name.\n"
    "      A selected satellite missing from the download is named and nothing is\n"
    "      written, unless --keep-missing keeps its old set from the element file.\n"
    "      Each set written is shown with its slot, epoch and the age of its epoch\n"
    "      against the newest set. The whole sets (with their drag terms, catalogue\n"
    "      numbers and identifiers) are written beside the element file as OMM JSON, in\n"
    "      slot order: SATKEP.OMM for SATKEP.DAT (the name with .OMM for .DAT).\n"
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
    "\n"
    "Every file is written whole: a temporary file beside it is renamed over it.\n";

// --- list --------------------------------------------------------------------------------

std::string printableName(const std::string& name) {
  std::string shown;
  for (char c : name) shown += (c >= 32 && c <= 126) ? c : '?';
  return shown;
}

int listCommand(const std::vector<std::string>& args, std::ostream& out) {
  if (args.size() > 2) throw UsageError("list takes at most one file name");
  const std::string path = args.size() == 2 ? args[1] : "SATKEP.DAT";
  const std::string bytes = readWholeFile(path);
  const WholeSetsBeside whole = wholeSetsBeside(path);
  out << "slot name        year epoch day     inclin.    node  eccentr.  arg.per.  mean an."
         "  mean motion  orbit    beacon"
      << (whole.present ? "  whole set" : "") << "\n";
  int shown = 0;
  for (int k = 1; k <= elements::kElementSlots; ++k) {
    // Bytes past the end of the file read as zero, as in the program.
    elements::ElementRecord record{};
    const std::size_t offset = static_cast<std::size_t>(k - 1) * elements::kElementRecordLength;
    if (offset < bytes.size()) {
      std::memcpy(record.data(), bytes.data() + offset,
                  std::min<std::size_t>(record.size(), bytes.size() - offset));
    }
    if (!elements::isInUse(record)) continue;
    const orbit::ElementSet s = elements::decodeElementRecord(record);
    char line[200];
    std::snprintf(line, sizeof line,
                  "%4d %-10s %5.0f %13.8f %8.4f %8.4f %9.7f %9.4f %9.4f %12.8f %6.0f %9.3f\n", k,
                  printableName(s.name).c_str(), static_cast<double>(s.epochYear), s.epochDay,
                  static_cast<double>(s.inclination), static_cast<double>(s.raan),
                  static_cast<double>(s.eccentricity), static_cast<double>(s.argPerigee),
                  static_cast<double>(s.meanAnomaly), s.meanMotion,
                  static_cast<double>(s.epochOrbit), static_cast<double>(s.beaconMHz));
    out << std::string(line, std::strlen(line) - 1)
        << (!whole.present                                                               ? ""
            : elements::wholeSetOfRecord(s, whole.sets, static_cast<std::size_t>(k - 1)) ? "  yes"
                                                                                         : "  no")
        << "\n";
    ++shown;
  }
  if (!whole.problem.empty()) out << whole.problem << "\n";
  out << shown << (shown == 1 ? " element set" : " element sets") << " in " << path << "\n";
  return 0;
}

// --- import ------------------------------------------------------------------------------

// The sets in use in an element file, for a refresh; none when there is no file yet.
std::vector<orbit::ElementSet> setsInFile(const std::string& path) {
  std::vector<orbit::ElementSet> sets;
  std::ifstream probe(path, std::ios::binary);
  if (!probe) return sets;
  const std::string bytes = readWholeFile(path);
  for (std::size_t offset = 0; offset < bytes.size() && sets.size() < elements::kElementSlots;
       offset += elements::kElementRecordLength) {
    elements::ElementRecord record{};
    std::memcpy(record.data(), bytes.data() + offset,
                std::min<std::size_t>(record.size(), bytes.size() - offset));
    if (elements::isInUse(record)) sets.push_back(elements::decodeElementRecord(record));
  }
  return sets;
}

// NAME=MHZ; `where` names the option or the file line in a message.
std::pair<std::string, float> beaconOf(const std::string& text, const std::string& where) {
  const auto equals = text.find('=');
  if (equals == std::string::npos || trimmed(text.substr(0, equals)).empty()) {
    throw InputError(where + ": a beacon is given as NAME=MHZ, not \"" + text + "\"");
  }
  const auto mhz = decimal(text.substr(equals + 1));
  if (!mhz || *mhz < 0 || *mhz >= 1e6) {
    throw InputError(where + ": \"" + trimmed(text.substr(equals + 1)) +
                     "\" is not a frequency in MHz");
  }
  return {trimmed(text.substr(0, equals)), static_cast<float>(*mhz)};
}

void addBeacon(std::map<std::string, float>& beacons, std::pair<std::string, float> beacon,
               const std::string& where) {
  if (!beacons.emplace(beacon).second) {
    throw InputError(where + ": the beacon of " + beacon.first + " is given twice");
  }
}

void readBeaconFile(const std::string& path, std::map<std::string, float>& beacons) {
  forEachTextLine(path, [&](const std::string& text, const std::string& where) {
    addBeacon(beacons, beaconOf(text, where), where);
  });
}

// Refuses sets the program could not use as a whole: too many, or epochs the table
// loader would not admit together (one year and the year before).
void checkSets(const std::vector<TleSet>& sets, const std::string& source) {
  if (sets.empty()) throw InputError(source + ": no element sets found");
  if (sets.size() > elements::kElementSlots) {
    throw InputError(source + ": " + std::to_string(sets.size()) +
                     " element sets, but the element file holds at most 20 (--select picks "
                     "them)");
  }
  // The element editor takes a record whose name begins otherwise for an empty slot.
  for (const TleSet& t : sets) {
    const std::string& name = t.set.name;
    if (name.empty() || static_cast<unsigned char>(name[0]) < 33 ||
        static_cast<unsigned char>(name[0]) > 126) {
      std::string shown;
      for (char c : name) shown += (c >= 0 && c < 32) || c == 127 ? '?' : c;
      throw InputError(source + ":" + std::to_string(t.line) + ": name \"" + shown +
                       "\" must begin with a letter, digit or sign (codes 33 to 126)");
    }
  }
  const TleSet* newest = &sets[0];
  const TleSet* oldest = &sets[0];
  for (const TleSet& t : sets) {
    if (t.set.epochYear > newest->set.epochYear) newest = &t;
    if (t.set.epochYear < oldest->set.epochYear) oldest = &t;
  }
  if (newest->set.epochYear - oldest->set.epochYear > 1.0f) {
    char years[200];
    std::snprintf(years, sizeof years,
                  ": the epochs span more than one year and the year before: %s (line %d) is "
                  "of year %02.0f, %s (line %d) of year %02.0f",
                  oldest->set.name.c_str(), oldest->line,
                  static_cast<double>(oldest->set.epochYear), newest->set.name.c_str(),
                  newest->line, static_cast<double>(newest->set.epochYear));
    throw InputError(source + years);
  }
}

// Warnings for names the program would show or find differently from the text.
void warnAboutNames(const std::vector<TleSet>& sets, const std::string& source, std::ostream& err) {
  std::map<std::string, int> seen;
  for (const TleSet& t : sets) {
    const std::string& name = t.set.name;
    const std::string where =
        "orbitdesk-elements: warning: " + source + ":" + std::to_string(t.line) + ": ";
    const std::string stored = name.substr(0, 10);
    if (name.size() > 10)
      err << where << "name \"" << name << "\" is cut to \"" << stored << "\"\n";
    if (stored.find(' ') != std::string::npos) {
      err << where << "name \"" << stored << "\" holds a blank; the satellite table calls it \""
          << stored.substr(0, stored.find(' ')) << "\"\n";
    }
    if (stored.substr(0, stored.find(' ')) == "END") {
      err << where << "a set named END ends the satellite table; the sets after it are not used\n";
    }
    if (!seen.emplace(stored, t.line).second) {
      err << where << "name \"" << stored << "\" is used twice (also line " << seen[stored]
          << ")\n";
    }
  }
}

int importCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> tlePath;
  std::string outPath = "SATKEP.DAT";
  std::map<std::string, float> beacons;
  std::optional<std::string> selectPath;
  bool keepMissing = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--select") {
      selectPath = optionValue(args, i);
    } else if (args[i] == "--keep-missing") {
      keepMissing = true;
    } else if (args[i] == "--beacon") {
      addBeacon(beacons, beaconOf(optionValue(args, i), "--beacon"), "--beacon");
    } else if (args[i] == "--beacons") {
      readBeaconFile(optionValue(args, i), beacons);
    } else if (args[i] == "--out") {
      outPath = optionValue(args, i);
    } else if (args[i].starts_with("--") || tlePath) {
      throw UsageError("import: unexpected argument \"" + args[i] + "\"");
    } else {
      tlePath = args[i];
    }
  }
  if (!tlePath) throw UsageError("import needs the name of a file of element sets");
  if (keepMissing && !selectPath) throw UsageError("--keep-missing goes with --select");

  std::vector<TleSet> sets = parseElementText(readWholeFile(*tlePath), *tlePath);
  const std::string& source = selectPath ? *selectPath : *tlePath;
  if (selectPath) {
    const std::vector<SelectedSatellite> selection =
        parseSelection(readWholeFile(*selectPath), *selectPath);
    sets = selectSets(sets, selection, setsInFile(outPath), keepMissing, *tlePath, err);
  }
  checkSets(sets, source);
  warnAboutNames(sets, source, err);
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

  std::string bytes;
  for (int k = 1; k <= elements::kElementSlots; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    const elements::ElementRecord record = i < sets.size()
                                               ? elements::encodeElementRecord(sets[i].set)
                                               : elements::blankElementRecord();
    bytes.append(record.begin(), record.end());
  }
  writeWholeSetsBeside(outPath, sets);
  writeFileAtomically(outPath, bytes);
  reportWrittenSets(sets, out);
  out << sets.size() << (sets.size() == 1 ? " element set" : " element sets") << " written to "
      << outPath << "\n";
  return 0;
}

}  // namespace

void writeFileAtomically(const std::string& path, const std::string& bytes) {
  const auto slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = (slash == std::string::npos ? "" : directory) + "." + base + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    throw InputError("cannot write " + path + ": cannot create a file in " + directory + ": " +
                     std::strerror(errno));
  }
  const auto failed = [&](const char* step) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    throw InputError("cannot write " + path + ": " + step + ": " + std::strerror(error));
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed("write");
    written += static_cast<std::size_t>(n);
  }
  // The data files are read by the program; give the new file ordinary permissions.
  if (::fchmod(fd, 0644) != 0) failed("chmod");
  if (::fsync(fd) != 0) failed("fsync");
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw InputError("cannot write " + path + ": close: " + std::strerror(error));
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw InputError("cannot write " + path + ": rename: " + std::strerror(error));
  }
  // Make the rename itself durable.
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    if (args.empty()) throw UsageError("no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
      out << kUsage;
      return 0;
    }
    if (command == "list") return listCommand(args, out);
    if (command == "import") return importCommand(args, out, err);
    if (command == "station") return stationCommand(args, out);
    if (command == "ephemeris") return ephemerisCommand(args, out, err);
    throw UsageError("unknown command \"" + command + "\"");
  } catch (const UsageError& e) {
    err << "orbitdesk-elements: " << e.what() << "\nTry 'orbitdesk-elements --help'.\n";
    return 2;
  } catch (const InputError& e) {
    err << "orbitdesk-elements: " << e.what() << "\n";
    return 1;
  } catch (const numbers::Failure& f) {
    err << "orbitdesk-elements: a value is too large for the file's number format (failure "
        << numbers::codeNumber(f.code) << ")\n";
    return 1;
  }
}

}  // namespace elements_tool
