/*
 * Turns OMM element sets, in CSV or JSON, into TleSet, and picks the reader for a text that may be
 * OMM or two-line. Both OMM readers gather the fields of one set as texts in a map and pass it to
 * setOfFields, so ranges, names and epochs are judged alike. A fault in one set is thrown as
 * SetError, caught in the reader's loop and kept as a BadSet while reading goes on; a fault of the
 * whole document, such as a missing column or broken JSON, throws InputError. The read functions
 * return good and bad sets side by side, where the parse functions throw the first bad one.
 */
#include "omm.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "numbers/calendar.hpp"
#include "tool_input.hpp"
#include "whole_set_input.hpp"

namespace elements_tool {
namespace {

// A whole number of exactly `count` digits at `at`, or nothing.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  // Too short a text yields nothing instead of reading past its end; ommEpoch relies on this to
  // learn that its fixed positions exist.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The text of one field as the OMM gives it, for the conversions below.
using Fields = std::map<std::string, std::string>;

// A number field within the closed range from `range`'s low to its high end; the open
// ends are the caller's to check.
double numberField(const Fields& f, const char* name, const ElementRange& range,
                   const std::string& where) {
  const std::string& text = f.at(name);
  const std::optional<double> value = decimal(text);
  // Both ends pass here. Where an end is not allowed, as with a mean motion of 0 or an
  // eccentricity of 1, setOfFields asks holds() afterwards.
  if (!value || *value < range.low || *value > range.high) {
    char wanted[80];
    std::snprintf(wanted, sizeof wanted, "a number from %.10g to %.10g", range.low, range.high);
    throw SetError(where, std::string(name) + " must be " + wanted + ", not \"" + text + "\"");
  }
  return *value;
}

// One element set from the texts of its OMM fields.
TleSet setOfFields(const Fields& f, int line, const std::string& where) {
  // Both readers check that every kOmmFields name is present before they call this: at() on a
  // missing one would throw std::out_of_range, which their catch of SetError does not take, and
  // end the reading of all sets.
  TleSet t;
  t.line = line;
  t.catalogue = trimmed(f.at("NORAD_CAT_ID"));
  t.catalogueNumber = readCatalogueNumber(t.catalogue);
  if (!t.catalogueNumber) {
    throw SetError(where, "NORAD_CAT_ID must be a catalogue number, not \"" + t.catalogue + "\"");
  }
  orbit::ElementSet& s = t.set;
  s.name = trimmed(f.at("OBJECT_NAME"));
  // A set without a name goes by its catalogue number, and badSetOf does the same for a set that
  // is refused.
  if (s.name.empty()) s.name = t.catalogue;
  const auto [year, day] = ommEpoch(trimmed(f.at("EPOCH")), where);
  s.epochYear = year;
  s.epochDay = day;
  // Single-precision fields as the two-line reader takes them: the decimal text to double,
  // then rounded to single.
  s.meanMotion = numberField(f, "MEAN_MOTION", kMeanMotionRange, where);
  if (!kMeanMotionRange.holds(s.meanMotion))
    throw SetError(where, "MEAN_MOTION must be more than 0");
  // The range is checked on the double, before the cast to single precision.
  const double e = numberField(f, "ECCENTRICITY", kEccentricityRange, where);
  if (!kEccentricityRange.holds(e)) throw SetError(where, "ECCENTRICITY must be below 1");
  s.eccentricity = static_cast<float>(e);
  s.inclination = static_cast<float>(numberField(f, "INCLINATION", kInclinationRange, where));
  s.raan = static_cast<float>(numberField(f, "RA_OF_ASC_NODE", kAngleRange, where));
  s.argPerigee = static_cast<float>(numberField(f, "ARG_OF_PERICENTER", kAngleRange, where));
  s.meanAnomaly = static_cast<float>(numberField(f, "MEAN_ANOMALY", kAngleRange, where));
  s.epochOrbit = static_cast<float>(numberField(f, "REV_AT_EPOCH", kRevolutionRange, where));
  // Comes last, when the mandatory fields have passed, and gets the name with its fallback already
  // applied.
  t.whole = wholeSetOfOmm(f, s.name);
  return t;
}

// The fields of one CSV line: separated by commas, a field in double quotes may hold
// commas and doubled quotes.
std::optional<std::vector<std::string>> csvFields(std::string_view line) {
  // Starts with one empty field, so an empty line gives one field and a trailing comma gives an
  // empty last one: "a,b," has three.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a comma is plain text, a doubled quote stands for one quote, and a single
      // quote ends the quoted part: "A,""B""" reads as A,"B".
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  // An open quote at the end of the line is a fault, so a quoted field cannot run on to the next
  // line.
  if (quoted) return std::nullopt;
  return fields;
}

// The text of a JSON value of an OMM field: a text as it stands, a number as its value.
std::string jsonFieldText(const nlohmann::json& value, const char* name, const std::string& where) {
  if (value.is_string()) return value.get<std::string>();
  // Integers are written without a point or an exponent, so a catalogue number given as the number
  // 25544 reads the same as the text "25544".
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) {
    // The shortest text that reads back to the same double: no digit is gained or lost.
    char text[40];
    const double x = value.get<double>();
    const auto [end, error] = std::to_chars(text, text + sizeof text, x);
    if (error == std::errc{}) return std::string(text, end);
  }
  throw SetError(where, std::string(name) + " must be a number or a text");
}

// What could be read of a set that cannot be taken: its name and catalogue number.
BadSet badSetOf(const SetError& e, const Fields& f, int line) {
  BadSet bad;
  bad.line = line;
  bad.where = e.where;
  bad.fault = e.fault;
  bad.between = e.between;
  // The map may be half filled, as the fault can come before all fields were gathered, so each
  // field is looked for before at() is used. With neither field present, name and catalogue both
  // stay empty.
  if (f.count("NORAD_CAT_ID")) {
    bad.catalogue = trimmed(f.at("NORAD_CAT_ID"));
    bad.catalogueNumber = readCatalogueNumber(bad.catalogue);
  }
  bad.name = f.count("OBJECT_NAME") ? trimmed(f.at("OBJECT_NAME")) : "";
  if (bad.name.empty()) bad.name = bad.catalogue;
  return bad;
}

// Nesting deeper than an OMM document has is refused before the tree is built: a tree of
// a hundred thousand levels would be copied and freed by recursion, beyond the stack.
constexpr int kMostJsonDepth = 32;

// Goes over the characters without building anything and judges only the depth; unbalanced
// brackets are left for the parser to refuse.
void checkJsonDepth(std::string_view text, const std::string& source) {
  int depth = 0;
  bool inText = false, escaped = false;
  std::size_t line = 1;
  for (const char c : text) {
    if (c == '\n') ++line;
    // Brackets inside a text do not nest. The character after a backslash is skipped, so that an
    // escaped quote does not end the text early and turn the brackets after it into levels.
    if (inText) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inText = false;
      }
    } else if (c == '"') {
      inText = true;
    } else if (c == '[' || c == '{') {
      // The 33rd bracket open at once is refused, whether it opens an array or an object.
      if (++depth > kMostJsonDepth) {
        throw InputError(source + ":" + std::to_string(line) + ": JSON nested more than " +
                         std::to_string(kMostJsonDepth) +
                         " levels deep; OMM JSON is an array of element set objects");
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

}  // namespace

std::pair<float, double> ommEpoch(std::string_view text, const std::string& where) {
  // Throws each time; the return type only lets the checks below be written as `return bad()`.
  const auto bad = [&]() -> std::pair<float, double> {
    throw SetError(
        where, "EPOCH must be a UTC time YYYY-MM-DDTHH:MM:SS, not \"" + std::string(text) + "\"");
  };
  if (text.ends_with('Z')) text.remove_suffix(1);
  const auto year = digitsAt(text, 0, 4);
  const auto month = digitsAt(text, 5, 2);
  const auto day = digitsAt(text, 8, 2);
  const auto hour = digitsAt(text, 11, 2);
  const auto minute = digitsAt(text, 14, 2);
  const auto second = digitsAt(text, 17, 2);
  // The digit checks come first for a reason: once `second` is read the text has at least 19
  // characters, so the separators at 4 to 16 can be indexed.
  if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':') {
    return bad();
  }
  // The month is checked before daysInMonth is asked about it. A second of 60 is refused, so an
  // epoch within a leap second is not taken.
  if (*month < 1 || *month > 12 || *day < 1 || *day > numbers::daysInMonth(*year, *month) ||
      *hour > 23 || *minute > 59 || *second > 59) {
    return bad();
  }
  // The element file keeps two digits, which orbitdesk reads as 1986 to 2085.
  if (*year < kFirstEpochYear || *year > kLastEpochYear) {
    throw SetError(where, "EPOCH " + std::string(text) + " is of the year " +
                              std::to_string(*year) + "; the element file holds epochs of " +
                              std::to_string(kFirstEpochYear) + " to " +
                              std::to_string(kLastEpochYear) + " only");
  }
  double fraction = 0;
  if (text.size() > 19) {
    // After the seconds only a point with at least one digit may follow; a bare point or a zone
    // offset such as +01:00 is refused.
    if (text[19] != '.' || text.size() == 20 ||
        text.find_first_not_of("0123456789", 20) != std::string_view::npos) {
      return bad();
    }
    // Built in two steps: GCC 12 at -O3 warns falsely on "0" + text.
    std::string digits = "0";
    digits += text.substr(19);
    fraction = *decimal(digits);
  }
  int dayOfYear = *day;
  // Adds the full months before this one: 1 March 2024 is 31 + 29 + 1 = day 61, and at noon the
  // epoch day is 61.5.
  for (int m = 1; m < *month; ++m) dayOfYear += numbers::daysInMonth(*year, m);
  const double seconds = *hour * 3600.0 + *minute * 60.0 + *second + fraction;
  // Rounded to eight decimals of a day, just under a millisecond, which is the precision of the
  // epoch in a two-line set.
  const double epochDay = std::round((dayOfYear + seconds / 86400.0) * 1e8) / 1e8;
  // Two digits of the year are enough, as the range check above leaves one century possible for
  // each: 1986 gives 86 and 2024 gives 24.
  return {static_cast<float>(*year % 100), epochDay};
}

ElementText readOmmCsv(std::string_view text, const std::string& source) {
  const std::vector<std::string> lines = splitLines(text);
  std::size_t first = 0;
  while (first < lines.size() && trimmed(lines[first]).empty()) ++first;
  if (first == lines.size()) return {};
  const std::string headerWhere = source + ":" + std::to_string(first + 1);
  const auto header = csvFields(lines[first]);
  if (!header) throw InputError(headerWhere + ": a quoted column name is not closed");
  std::map<std::string, std::size_t> column;
  // emplace keeps the first of two columns with the same name. Columns may stand in any order, and
  // unknown ones are ignored.
  for (std::size_t i = 0; i < header->size(); ++i) column.emplace(trimmed((*header)[i]), i);
  for (const char* name : kOmmFields) {
    if (!column.count(name)) {
      throw InputError(headerWhere + ": the header line names no column " + name);
    }
  }
  ElementText read;
  for (std::size_t i = first + 1; i < lines.size(); ++i) {
    if (trimmed(lines[i]).empty()) continue;
    const std::string where = source + ":" + std::to_string(i + 1);
    const int line = static_cast<int>(i + 1);
    Fields f;
    try {
      const auto values = csvFields(lines[i]);
      if (!values) throw SetError(where, "a quoted field is not closed");
      // All fields that exist are gathered before a missing one is reported, so that badSetOf can
      // still name the set of a line that was cut short.
      for (const char* name : kOmmFields) {
        const std::size_t at = column.at(name);
        if (at < values->size()) f[name] = (*values)[at];
      }
      for (const char* name : kOmmFields) {
        if (!f.count(name)) {
          throw SetError(where, "the line has " + std::to_string(values->size()) + " fields, no " +
                                    name + " (column " + std::to_string(column.at(name) + 1) + ")");
        }
      }
      // These fields are optional: a missing column or a short line just leaves them out of the
      // map.
      for (const char* name : kOmmWholeFields) {
        if (column.count(name) && column.at(name) < values->size())
          f[name] = (*values)[column.at(name)];
      }
      read.sets.push_back(setOfFields(f, line, where));
    } catch (const SetError& e) {
      read.bad.push_back(badSetOf(e, f, line));
    }
  }
  return read;
}

ElementText readOmmJson(std::string_view text, const std::string& source) {
  // Must come before the parse, which builds the tree.
  checkJsonDepth(text, source);
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    // The line of the byte where the reading stopped; a number too large for a double is
    // no parse error and has no place, but the message names it.
    std::string where = source;
    if (const auto* parseError = dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
      const std::size_t upTo = std::min<std::size_t>(parseError->byte, text.size());
      std::size_t line = 1;
      for (std::size_t i = 0; i + 1 < upTo; ++i) line += text[i] == '\n';
      where += ":" + std::to_string(line);
    }
    std::string what = e.what();
    const auto colon = what.find("] ");
    if (colon != std::string::npos) what = what.substr(colon + 2);
    if (what.starts_with("parse error")) what = what.substr(what.find(": ") + 2);
    throw InputError(where + ": not JSON: " + what);
  }
  // A single object counts as an array of one set.
  if (document.is_object()) document = nlohmann::json::array({document});
  if (!document.is_array()) {
    throw InputError(source + ": OMM JSON is an array of element sets, not a " +
                     std::string(document.type_name()));
  }
  ElementText read;
  int index = 0;
  for (const nlohmann::json& entry : document) {
    // Sets are numbered from 1, and this number takes the place of the line number in TleSet and
    // BadSet.
    ++index;
    const std::string where = source + ": element set " + std::to_string(index);
    Fields f;
    try {
      if (!entry.is_object()) throw SetError(where, "is not an object", " ");
      for (const char* name : kOmmFields) {
        const auto value = entry.find(name);
        if (value != entry.end()) f[name] = jsonFieldText(*value, name, where);
      }
      for (const char* name : kOmmFields) {
        if (!f.count(name)) throw SetError(where, std::string("has no ") + name, " ");
      }
      for (const char* name : kOmmWholeFields) {
        const auto value = entry.find(name);
        // An optional field of another type, such as null, is passed over, while in a mandatory
        // field it makes the set a bad one.
        if (value != entry.end() && (value->is_string() || value->is_number())) {
          f[name] = jsonFieldText(*value, name, where);
        }
      }
      read.sets.push_back(setOfFields(f, index, where));
    } catch (const SetError& e) {
      read.bad.push_back(badSetOf(e, f, index));
    }
  }
  return read;
}

namespace {

// Builds the SetError again from the three parts that badSetOf kept, so the message is that of the
// original fault. The good sets are dropped in that case.
std::vector<TleSet> setsOrFirstFault(ElementText read) {
  if (!read.bad.empty()) {
    const BadSet& first = read.bad.front();
    throw SetError(first.where, first.fault, first.between);
  }
  // The move is written out because returning a member of a local object would copy it.
  return std::move(read.sets);
}

}  // namespace

std::vector<TleSet> parseOmmCsv(std::string_view text, const std::string& source) {
  return setsOrFirstFault(readOmmCsv(text, source));
}

std::vector<TleSet> parseOmmJson(std::string_view text, const std::string& source) {
  return setsOrFirstFault(readOmmJson(text, source));
}

std::vector<TleSet> parseElementText(std::string_view text, const std::string& source) {
  return setsOrFirstFault(readElementText(text, source));
}

ElementText readElementText(std::string_view text, const std::string& source) {
  std::string_view rest = text;
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  const auto first = rest.find_first_not_of(" \t\r\n");
  // The first character that is not blank decides for JSON. The blanks before it are passed on, so
  // the line numbers in messages still count them.
  if (first != std::string_view::npos && (rest[first] == '[' || rest[first] == '{')) {
    return readOmmJson(rest, source);
  }
  const std::string_view firstLine =
      first == std::string_view::npos
          ? rest
          : rest.substr(first, rest.find_first_of("\r\n", first) - first);
  // One of the two names is enough to choose CSV, so a header that lacks the other is refused by
  // readOmmCsv with the name of the missing column.
  if (firstLine.find("OBJECT_NAME") != std::string_view::npos ||
      firstLine.find("NORAD_CAT_ID") != std::string_view::npos) {
    return readOmmCsv(text, source);
  }
  // Whatever is neither JSON nor a CSV header goes to the two-line reader, an empty text included.
  return readTle(text, source);
}

}  // namespace elements_tool
