/*
 * Builds a station file from an optional text file and command-line options, the options taking
 * precedence. stationCommand first gathers both sources as plain texts keyed by name, each with a
 * note of where it came from, then merges them, and after that converts and checks the values. The
 * place may come as a locator or as a longitude and a latitude, and each part must have exactly
 * one source. The file is written last, so a value that is refused leaves the existing file as it
 * was.
 */
#include "station_command.hpp"

#include <cstdio>
#include <map>
#include <optional>
#include <ostream>

#include "element_tool.hpp"
#include "station/station_record.hpp"
#include "station_position.hpp"
#include "tool_data_files.hpp"
#include "tool_input.hpp"
#include "tool_names.hpp"

namespace elements_tool {
namespace {

// The two maps must hold the same keys: the checks below look a key up in both with at(), which
// throws std::out_of_range when one lacks it.
struct StationValues {
  std::map<std::string, std::string> values;  // key -> text as given
  std::map<std::string, std::string> where;   // key -> where it was given
};

const char* const kStationKeys[] = {"callsign",       "location", "height", "west-longitude",
                                    "east-longitude", "latitude", "locator"};
const char* const kRequiredKeys[] = {"callsign", "location", "height"};

bool isStationKey(const std::string& key) {
  for (const char* k : kStationKeys) {
    if (key == k) return true;
  }
  return false;
}

// The keys that give part of the place: a locator gives both longitude and latitude.
bool givesLongitude(const std::string& key) {
  return key == "west-longitude" || key == "east-longitude" || key == "locator";
}
bool givesLatitude(const std::string& key) {
  return key == "latitude" || key == "locator";
}

// An option replaces the text file's keys that give nothing beyond what it gives: a
// --locator the file's longitude and latitude, one longitude the file's other longitude.
bool replaces(const std::string& option, const std::string& fileKey) {
  // A file key is replaced when the option covers every part of the place it gives. --locator
  // replaces a file's latitude, but --latitude does not replace a file's locator, since the
  // longitude would be lost; that pair is later reported as a latitude given twice.
  if (option == fileKey || !(givesLongitude(fileKey) || givesLatitude(fileKey))) return false;
  return (!givesLongitude(fileKey) || givesLongitude(option)) &&
         (!givesLatitude(fileKey) || givesLatitude(option));
}

void readStationText(const std::string& path, StationValues& v) {
  forEachTextLine(path, [&](const std::string& text, const std::string& where) {
    // The first colon ends the key, so a value may itself contain colons. A key repeated in the
    // file takes its last value.
    const auto colon = text.find(':');
    const std::string key = colon == std::string::npos ? text : trimmed(text.substr(0, colon));
    if (colon == std::string::npos || !isStationKey(key)) {
      throw InputError(where +
                       ": expected \"KEY: VALUE\" with a key of callsign, location, height, "
                       "west-longitude, east-longitude, latitude or locator, found \"" +
                       text + "\"");
    }
    v.values[key] = trimmed(text.substr(colon + 1));
    v.where[key] = where;
  });
}

// The key must be present, and both ends of the range are allowed. The number is checked as a
// double, before the caller narrows it to float.
double stationNumber(const StationValues& v, const std::string& key, double low, double high) {
  const auto value = decimal(v.values.at(key));
  if (!value || *value < low || *value > high) {
    char range[120];
    std::snprintf(range, sizeof range, "a number from %g to %g", low, high);
    const char* hint = key == "west-longitude"   ? " (an east longitude E is 360 - E, or give it "
                                                   "as east-longitude)"
                       : key == "east-longitude" ? " (west negative)"
                                                 : "";
    throw InputError(v.where.at(key) + ": " + key + " must be " + range + ", not \"" +
                     v.values.at(key) + "\"" + hint);
  }
  return *value;
}

std::string stationText(const StationValues& v, const std::string& key, std::size_t width) {
  const std::string& text = v.values.at(key);
  if (tool_common::holdsControlCharacter(text)) {
    throw InputError(v.where.at(key) + ": " + key + " \"" + tool_common::terminalText(text) +
                     "\" holds a control character (shown as ?)");
  }
  // The width counts bytes, so a text with multi-byte characters can be refused with fewer
  // characters than `width`; the message then says bytes and adds the length.
  if (text.size() > width) {
    const bool ascii = tool_common::characterCount(text) == text.size();
    throw InputError(v.where.at(key) + ": " + key + " \"" + text + "\" is longer than " +
                     std::to_string(width) + (ascii ? " characters" : " bytes") +
                     (ascii ? "" : ": it has " + tool_common::lengthText(text)));
  }
  return text;
}

// The one key that gives a part of the place; a usage error when none or two do.
std::string onlyKeyGiving(const StationValues& v, bool (*gives)(const std::string&),
                          const std::string& part, const std::string& keys) {
  std::string found;
  // A locator answers for both parts, so it passes alone but clashes with any separate longitude
  // or latitude.
  for (const auto& [key, where] : v.where) {
    if (!gives(key)) continue;
    if (!found.empty()) {
      const auto named = [&](const std::string& k) {
        // For an option `where` is the option itself, such as "--locator", and says enough; a key
        // from the file is shown with its line.
        return v.where.at(k).starts_with("--") ? v.where.at(k) : k + " (" + v.where.at(k) + ")";
      };
      throw UsageError("station: the " + part + " is given twice, by " + named(found) + " and by " +
                       named(key));
    }
    found = key;
  }
  if (found.empty()) throw UsageError("station: the " + part + " is missing (give " + keys + ")");
  return found;
}

StationPosition stationPosition(const StationValues& v) {
  const std::string longitude =
      onlyKeyGiving(v, givesLongitude, "longitude", "west-longitude, east-longitude or locator");
  const std::string latitude = onlyKeyGiving(v, givesLatitude, "latitude", "latitude or locator");
  // If the locator is the one source of longitude it is also the one source of latitude, as
  // onlyKeyGiving would have refused a second, so its centre settles both.
  if (longitude == "locator") {
    const auto centre = locatorCentre(v.values.at("locator"));
    if (!centre) {
      throw InputError(v.where.at("locator") + ": locator \"" + v.values.at("locator") +
                       "\" is not a Maidenhead locator of 4, 6 or 8 characters (such as IO91, "
                       "IO91wm or IO91wm48)");
    }
    return *centre;
  }
  StationPosition p;
  // East longitudes are turned into the west count the record uses: -0.1 becomes 360.1 and wraps
  // to 0.1.
  p.westLongitude = longitude == "west-longitude"
                        ? stationNumber(v, longitude, 0, 360)
                        : westLongitudeOfEast(stationNumber(v, longitude, -360, 360));
  p.latitude = stationNumber(v, latitude, -90, 90);
  return p;
}

}  // namespace

int stationCommand(const std::vector<std::string>& args, std::ostream& out) {
  StationValues v;
  std::string outPath = "SATGRD.DAT";
  std::optional<std::string> textPath;
  StationValues options;
  // args[0] is the word "station" itself.
  for (std::size_t i = 1; i < args.size(); ++i) {
    // --name VALUE or --name=VALUE
    std::string a = args[i];
    std::optional<std::string> joined;
    // Only the first "=" splits, so --location=A=B gives the value "A=B". An argument without "--"
    // is left whole, which lets a file name contain "=".
    if (const auto equals = a.find('='); a.starts_with("--") && equals != std::string::npos) {
      joined = a.substr(equals + 1);
      a.erase(equals);
    }
    // Called in the branches of known options, so an unknown option is reported as such and not as
    // one lacking its value.
    const auto value = [&] { return joined ? *joined : optionValue(args, i); };
    if (a == "--out") {
      outPath = value();
    } else if (a.starts_with("--") && isStationKey(a.substr(2))) {
      options.values[a.substr(2)] = value();
      // By now `a` has lost any "=VALUE" part, so messages show the bare option name. An option
      // given twice keeps its last value.
      options.where[a.substr(2)] = a;
    } else if (a.starts_with("--") || textPath) {
      throw UsageError("station: unexpected argument \"" + args[i] + "\"");
    } else {
      textPath = a;
    }
  }
  // Read after the whole command line, so a wrong argument is reported before the file is opened.
  if (textPath) readStationText(*textPath, v);
  // Replaced keys go from both maps before the options are laid over them. The options are not
  // tested against each other, so --locator together with --latitude survives the merge and is
  // refused in stationPosition.
  for (const auto& given : options.values) {
    const std::string& option = given.first;
    std::erase_if(v.values, [&](const auto& entry) { return replaces(option, entry.first); });
    std::erase_if(v.where, [&](const auto& entry) { return replaces(option, entry.first); });
  }
  for (const auto& [key, value] : options.values) {
    v.values[key] = value;
    v.where[key] = options.where[key];
  }
  // The parts of the place are not tested here, because several keys can give them; onlyKeyGiving
  // reports a missing one.
  for (const char* key : kRequiredKeys) {
    if (!v.values.count(key)) throw UsageError(std::string("station: the ") + key + " is missing");
  }
  station::StationRecord record;
  record.callsign = stationText(v, "callsign", 10);
  record.location = stationText(v, "location", 20);
  record.heightM = static_cast<float>(stationNumber(v, "height", -1000, 100000));
  const StationPosition position = stationPosition(v);
  record.westLongitude = static_cast<float>(position.westLongitude);
  record.latitude = static_cast<float>(position.latitude);
  const station::StationBytes bytes = station::encodeStationRecord(record);
  // Written while no editor holds the file's lock, and under the lock.
  const std::string target = tool_common::replaceablePath(outPath);
  // The lock lives until the function returns and so covers the write; it must stay a named
  // object, as a temporary would be released at once.
  const tool_common::EditorLock lock(target);
  writeFileAtomically(target, std::string(bytes.begin(), bytes.end()));
  char place[80];
  // The floats of the record are shown, so the user sees the place as rounded for storing.
  std::snprintf(place, sizeof place, " (west longitude %.4f, latitude %.4f)",
                static_cast<double>(record.westLongitude), static_cast<double>(record.latitude));
  out << "station " << record.callsign << " written to " << outPath << place << "\n";
  return 0;
}

}  // namespace elements_tool
