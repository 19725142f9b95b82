/*
 * Makes whole element sets from two-line or OMM input and works out which of them an import keeps.
 * Both converters are lenient: a numeric field that is blank or unreadable becomes 0 and raises no
 * error. An import takes the set that came with each input element set, or else looks for an old
 * one that fits the record to be stored. The old sets are read from a file beside the element
 * file, where a reading fault is reported in the result and not thrown, and a last comparison
 * lists the old satellites no longer covered.
 */
#include "whole_set_input.hpp"

#include <sys/stat.h>

#include <cmath>
#include <string_view>

#include "elements/element_record.hpp"
#include "tle.hpp"
#include "tool_data_files.hpp"
#include "tool_input.hpp"

namespace elements_tool {
namespace {

// Columns `first` to `last` (1-based, inclusive) of a line, blanks trimmed.
std::string columns(const std::string& line, std::size_t first, std::size_t last) {
  // A line that ends before the field gives an empty text; one that ends inside it gives what is
  // there.
  if (line.size() < first) return "";
  return trimmed(line.substr(first - 1, last - first + 1));
}

// The caller cannot tell a field that failed to parse from a real zero.
double numberOr0(const std::string& text) {
  return decimal(text).value_or(0.0);
}

// field := [sign] digits [sign digit]: "-11606-4" is -0.11606e-4, the decimal point implied.
double impliedDecimal(const std::string& text) {
  std::string t = text;
  std::string sign;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    sign = t.substr(0, 1);
    t.erase(0, 1);
  }
  // The leading sign is already off, so the next sign starts the exponent. "-11606-4" splits into
  // "11606" and "-4", read as -0.11606 and -4, giving -0.000011606. Without a second sign the
  // exponent is 0.
  const auto exponentAt = t.find_first_of("+-");
  const std::string mantissa = t.substr(0, exponentAt);
  const std::string exponent = exponentAt == std::string::npos ? "0" : t.substr(exponentAt);
  const auto m = decimal(sign + "0." + mantissa);
  const auto e = decimal(exponent);
  // The exponent must be a whole number from -9 to 9; anything else makes the entire field 0.
  if (mantissa.empty() || !m || !e || *e != std::floor(*e) || std::fabs(*e) > 9) return 0.0;
  return *m * std::pow(10.0, *e);
}

// "98067A" as OBJECT_ID "1998-067A": the launch year read as 1957-2056.
std::string objectId(const std::string& designator) {
  if (designator.size() < 5) return designator;
  const auto year = decimal(designator.substr(0, 2));
  // decimal alone would also accept "+5" or "5." as a year, so both characters must be digits.
  if (!year || designator.substr(0, 2).find_first_not_of("0123456789") != std::string::npos) {
    return designator;
  }
  const int y = static_cast<int>(*year);
  // "20001A" becomes "2020-001A", while 57 and above fall in the 1900s. A designator too short or
  // without a numeric year is returned unchanged.
  return std::to_string(y < 57 ? 2000 + y : 1900 + y) + "-" + designator.substr(2);
}

}  // namespace

elements::WholeSet wholeSetOfTle(const std::string& line1, const std::string& line2,
                                 const std::string& name) {
  elements::WholeSet s;
  s.name = name;
  // 0 stands for a catalogue number that could not be read; droppedWholeSets relies on this.
  s.catalogue = readCatalogueNumber(columns(line1, 3, 7)).value_or(0);
  const std::string classification = columns(line1, 8, 8);
  s.classification = classification.empty() ? std::string(1, 'U') : classification;
  s.objectId = objectId(columns(line1, 10, 17));
  const int twoDigits = static_cast<int>(numberOr0(columns(line1, 19, 20)));
  // The same pivot as in objectId: 56 is 2056 and 57 is 1957. The day passed on below is the day
  // of the year with its fraction.
  const int year = twoDigits < 57 ? 2000 + twoDigits : 1900 + twoDigits;
  s.epoch = elements::epochText(year, numberOr0(columns(line1, 21, 32)));
  s.ndot = numberOr0(columns(line1, 34, 43));
  // This field and the next have an implied decimal point and exponent, unlike the one before,
  // which carries its own point.
  s.nddot = impliedDecimal(columns(line1, 45, 52));
  s.bstar = impliedDecimal(columns(line1, 54, 61));
  s.ephemerisType = static_cast<int>(numberOr0(columns(line1, 63, 63)));
  s.elementSetNo = static_cast<std::int64_t>(numberOr0(columns(line1, 65, 68)));
  // The same columns and the same conversion as the record's fields.
  s.inclination = numberOr0(columns(line2, 9, 16));
  s.raan = numberOr0(columns(line2, 18, 25));
  const std::string e = columns(line2, 27, 33);
  // The decimal point is implied before the first digit, so the number is divided by ten to the
  // count of characters: "0006703" is 6703 / 10^7 = 0.0006703. An empty field gives 0 / 1 = 0.
  s.eccentricity = numberOr0(e) / std::pow(10.0, static_cast<double>(e.size()));
  s.argPerigee = numberOr0(columns(line2, 35, 42));
  s.meanAnomaly = numberOr0(columns(line2, 44, 51));
  s.meanMotion = numberOr0(columns(line2, 53, 63));
  s.revAtEpoch = static_cast<std::int64_t>(numberOr0(columns(line2, 64, 68)));
  return s;
}

elements::WholeSet wholeSetOfOmm(const std::map<std::string, std::string>& fields,
                                 const std::string& name) {
  const auto text = [&](const char* key) {
    const auto it = fields.find(key);
    // A missing key reads like an empty value, so numbers become 0 and texts stay empty.
    return it == fields.end() ? std::string() : trimmed(it->second);
  };
  const auto number = [&](const char* key) { return numberOr0(text(key)); };
  elements::WholeSet s;
  s.name = name;
  s.objectId = text("OBJECT_ID");
  // The epoch as given, 'Z' and all but blanks.
  s.epoch = text("EPOCH");
  if (s.epoch.ends_with('Z')) s.epoch.pop_back();
  s.meanMotion = number("MEAN_MOTION");
  s.eccentricity = number("ECCENTRICITY");
  s.inclination = number("INCLINATION");
  s.raan = number("RA_OF_ASC_NODE");
  s.argPerigee = number("ARG_OF_PERICENTER");
  s.meanAnomaly = number("MEAN_ANOMALY");
  s.ephemerisType = static_cast<int>(number("EPHEMERIS_TYPE"));
  const std::string classification = text("CLASSIFICATION_TYPE");
  s.classification = classification.empty() ? std::string(1, 'U') : classification;
  s.catalogue = readCatalogueNumber(text("NORAD_CAT_ID")).value_or(0);
  s.elementSetNo = static_cast<std::int64_t>(number("ELEMENT_SET_NO"));
  s.revAtEpoch = static_cast<std::int64_t>(number("REV_AT_EPOCH"));
  // In this form the drag term and the derivatives are ordinary decimals, with an exponent if need
  // be ("0.11606E-4"), so impliedDecimal is not used.
  s.bstar = number("BSTAR");
  s.ndot = number("MEAN_MOTION_DOT");
  s.nddot = number("MEAN_MOTION_DDOT");
  return s;
}

WholeSetsBeside wholeSetsBeside(const std::string& elementFile) {
  WholeSetsBeside beside;
  const std::string path = elements::wholeSetsPath(elementFile);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return beside;
  // Set before the reading, so a file that exists but cannot be read is told apart from none: it
  // is present, with `problem` filled.
  beside.present = true;
  try {
    // Read without waiting: a FIFO or a device in its place is refused, never opened.
    beside.sets = elements::readWholeSets(tool_common::readRegularFile(path));
  } catch (const elements::WholeSetError& e) {
    beside.problem =
        path + " cannot be read (" + e.what() + "): SGP4 runs every slot on its record";
  } catch (const tool_common::FileError& e) {
    beside.problem = e.what();
  }
  return beside;
}

std::vector<elements::WholeSet> wholeSetsOfImport(const std::vector<TleSet>& sets,
                                                  const std::vector<elements::WholeSet>& old) {
  std::vector<elements::WholeSet> whole;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const TleSet& t = sets[i];
    if (t.whole) {
      whole.push_back(*t.whole);
      // The copy takes the name of the imported set, so that the whole set and its record agree.
      whole.back().name = t.set.name;
      continue;
    }
    // Encoding and decoding gives the values as the record will hold them, and the old sets are
    // matched against those rather than the input's finer digits. When none fits, nothing is
    // added, so the result can be shorter than `sets` and its positions need not correspond.
    const orbit::ElementSet stored =
        elements::decodeElementRecord(elements::encodeElementRecord(t.set));
    if (const elements::WholeSet* kept = elements::wholeSetOfRecord(stored, old, i)) {
      whole.push_back(*kept);
    }
  }
  return whole;
}

std::vector<const elements::WholeSet*> droppedWholeSets(
    const std::vector<elements::WholeSet>& old, const std::vector<elements::WholeSet>& now) {
  const auto sameSatellite = [](const elements::WholeSet& a, const elements::WholeSet& b) {
    // Numbers decide when both are known; if either is 0, the names are compared instead.
    return a.catalogue != 0 && b.catalogue != 0 ? a.catalogue == b.catalogue : a.name == b.name;
  };
  std::vector<const elements::WholeSet*> dropped;
  for (const elements::WholeSet& o : old) {
    bool kept = false;
    for (const elements::WholeSet& n : now) kept = kept || sameSatellite(o, n);
    // The pointers lead into `old`, so the result is valid only while that vector lives unchanged.
    if (!kept) dropped.push_back(&o);
  }
  return dropped;
}

}  // namespace elements_tool
