/*
 * Converts whole element sets between OMM JSON text, WholeSet values, and the record and SGP4
 * forms of the elements. Reading runs from the JSON parser through one field reader for each kind
 * of value; the first bad field ends it with a WholeSetError that names the set by its number. A
 * set is paired with a slot's record by cutting it to the record's precision and comparing, while
 * its full values go on to SGP4. The epoch stays text inside a set and is parsed anew wherever its
 * numbers are needed.
 */
#include "elements/whole_sets.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "elements/element_record.hpp"
#include "numbers/calendar.hpp"

namespace elements {
namespace {

constexpr std::size_t kMaxText = 4u << 20;  // 4 MiB: 20 sets take about 12 KiB
constexpr std::size_t kMaxSets = 10000;

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A decimal number text, all of it: [sign] digits ["." digits] [e [sign] digits].
std::optional<double> numberText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars takes a minus sign but no plus, so the plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "1.5x" is caught by `end`. It also
  // reads "inf" and "nan", which the finite test turns away.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

[[noreturn]] void refuse(std::size_t index, const std::string& what) {
  throw WholeSetError("element set " + std::to_string(index) + ": " + what);
}

// A number field (a JSON number or a numeric text) within [low, high]; `fallback` when the
// field is absent, or a refusal when it has none.
double numberField(const Json& set, const char* key, double low, double high, std::size_t index,
                   std::optional<double> fallback = std::nullopt) {
  const auto it = set.find(key);
  // A JSON null counts as absent: a null BSTAR becomes 0, a null INCLINATION is refused.
  if (it == set.end() || it->is_null()) {
    if (fallback) return *fallback;
    refuse(index, std::string("has no ") + key);
  }
  // Stays empty for a boolean or a text that is no number, and the check below then refuses it
  // like a value out of range.
  std::optional<double> value;
  if (it->is_number()) value = it->get<double>();
  if (it->is_string()) value = numberText(it->get<std::string>());
  if (!value || !std::isfinite(*value) || *value < low || *value > high) {
    char range[80];
    std::snprintf(range, sizeof range, "a number from %g to %g", low, high);
    refuse(index, std::string(key) + " must be " + range);
  }
  return *value;
}

std::string textField(const Json& set, const char* key, std::size_t index,
                      const std::string& fallback) {
  const auto it = set.find(key);
  if (it == set.end() || it->is_null()) return fallback;
  if (it->is_string()) {
    std::string text = it->get<std::string>();
    if (text.size() > 200) refuse(index, std::string(key) + " is longer than 200 characters");
    return text;
  }
  // An identifier given as a bare integer is kept as its digits, so 25544 reads as "25544"; a
  // fraction or a boolean is refused.
  if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
  refuse(index, std::string(key) + " must be a text");
}

// An absent field gives 0. The value passes through a double, which holds whole numbers up to
// 999999999 exactly, so the final cast loses nothing; 12.5 is refused.
std::int64_t wholeField(const Json& set, const char* key, double high, std::size_t index) {
  const double value = numberField(set, key, 0, high, index, 0.0);
  if (value != std::floor(value)) refuse(index, std::string(key) + " must be a whole number");
  return static_cast<std::int64_t>(value);
}

// The epoch and the six orbit elements must be present, because they are read without a usable
// default; the drag terms, counts and identifiers may be missing. `index` serves only the error
// messages.
WholeSet setOfJson(const Json& j, std::size_t index) {
  if (!j.is_object()) refuse(index, "is not an object");
  WholeSet s;
  s.name = textField(j, "OBJECT_NAME", index, "");
  s.objectId = textField(j, "OBJECT_ID", index, "");
  s.epoch = textField(j, "EPOCH", index, "");
  if (!epochOfText(s.epoch)) refuse(index, "EPOCH must be a UTC time YYYY-MM-DDTHH:MM:SS");
  s.meanMotion = numberField(j, "MEAN_MOTION", 0, 100, index);
  // numberField's limits are inclusive, so the open ends, a motion of 0 here and an eccentricity
  // of 1 below, need checks of their own.
  if (!(s.meanMotion > 0)) refuse(index, "MEAN_MOTION must be more than 0");
  s.eccentricity = numberField(j, "ECCENTRICITY", 0, 1, index);
  if (!(s.eccentricity < 1)) refuse(index, "ECCENTRICITY must be below 1");
  s.inclination = numberField(j, "INCLINATION", 0, 180, index);
  s.raan = numberField(j, "RA_OF_ASC_NODE", 0, 360, index);
  s.argPerigee = numberField(j, "ARG_OF_PERICENTER", 0, 360, index);
  s.meanAnomaly = numberField(j, "MEAN_ANOMALY", 0, 360, index);
  s.ephemerisType = static_cast<int>(wholeField(j, "EPHEMERIS_TYPE", 9, index));
  s.classification = textField(j, "CLASSIFICATION_TYPE", index, "U");
  s.catalogue = wholeField(j, "NORAD_CAT_ID", 999999999, index);
  s.elementSetNo = wholeField(j, "ELEMENT_SET_NO", 999999999, index);
  s.revAtEpoch = wholeField(j, "REV_AT_EPOCH", 999999999, index);
  s.bstar = numberField(j, "BSTAR", -1e3, 1e3, index, 0.0);
  s.ndot = numberField(j, "MEAN_MOTION_DOT", -1e3, 1e3, index, 0.0);
  s.nddot = numberField(j, "MEAN_MOTION_DDOT", -1e3, 1e3, index, 0.0);
  return s;
}

// Years below 57 belong to 2000 and 57 to 99 to 1900: 56 gives 2056, 57 gives 1957. A year of 100
// or more is returned as it is.
int fourDigitYear(float twoDigitYear) {
  const int y = static_cast<int>(twoDigitYear);
  return y < 57 ? 2000 + y : (y < 100 ? 1900 + y : y);
}

}  // namespace

// Day 358.5 of 2026 is 357.5 days after the year's start: 357 whole days lead to 24 December and
// the remaining 43200000000 microseconds to 12:00.
std::string epochText(int year, double day) {
  // Whole microseconds from the year's start, so the text never shows 60 seconds; a day
  // before the first or past the last runs into the year before or after.
  const auto micros = static_cast<std::int64_t>(std::llround((day - 1.0) * 86400e6));
  // Rounding down keeps `rest` from 0 to just under a day even before 1 January: day 0.5 gives -1
  // day and half a day left, so noon on 31 December of the year before.
  const std::int64_t days = numbers::floorDiv(micros, 86400000000LL);
  std::int64_t rest = micros - days * 86400000000LL;
  const numbers::CivilDate date =
      numbers::civilFromDays(numbers::daysFromCivil({year, 1, 1}) + days);
  const auto hour = rest / 3600000000LL;
  rest %= 3600000000LL;
  const auto minute = rest / 60000000LL;
  rest %= 60000000LL;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lld:%02lld.%06lld", date.year,
                date.month, date.day, static_cast<long long>(hour), static_cast<long long>(minute),
                static_cast<long long>(rest / 1000000), static_cast<long long>(rest % 1000000));
  return text;
}

// For "2026-12-24T12:00:00" the months before December add 334 days to the 24, giving 358, and
// 43200 seconds add 0.5: the result is 2026 and 358.5.
std::optional<std::pair<int, double>> epochOfText(std::string_view text) {
  if (text.ends_with('Z')) text.remove_suffix(1);
  const std::optional<numbers::CivilDateTime> t = numbers::readDateTime(text, true);
  if (!t) return std::nullopt;
  double fraction = 0;
  // readDateTime checks only the first 19 characters, so the rest must be a point and 1 to 12
  // digits. A lone point leaves `digits` empty and is refused.
  if (text.size() > 19) {
    const std::string_view digits = text.substr(20);
    if (text[19] != '.' || digits.empty() || digits.size() > 12 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    // The dereference relies on the digit check above: numberText cannot fail on "0." followed by
    // digits alone.
    fraction = *numberText("0." + std::string(digits));
  }
  const numbers::CivilDate& date = t->date;
  int dayOfYear = date.day;
  for (int m = 1; m < date.month; ++m) dayOfYear += numbers::daysInMonth(date.year, m);
  const double seconds = t->hour * 3600.0 + t->minute * 60.0 + t->second + fraction;
  return std::pair{date.year, dayOfYear + seconds / 86400.0};
}

std::string writeWholeSets(const std::vector<WholeSet>& sets) {
  // The ordered type writes the keys as they are inserted; the plain Json type would sort them by
  // name.
  OrderedJson array = OrderedJson::array();
  for (const WholeSet& s : sets) {
    OrderedJson j;
    j["OBJECT_NAME"] = s.name;
    j["OBJECT_ID"] = s.objectId;
    j["EPOCH"] = s.epoch;
    j["MEAN_MOTION"] = s.meanMotion;
    j["ECCENTRICITY"] = s.eccentricity;
    j["INCLINATION"] = s.inclination;
    j["RA_OF_ASC_NODE"] = s.raan;
    j["ARG_OF_PERICENTER"] = s.argPerigee;
    j["MEAN_ANOMALY"] = s.meanAnomaly;
    j["EPHEMERIS_TYPE"] = s.ephemerisType;
    j["CLASSIFICATION_TYPE"] = s.classification;
    j["NORAD_CAT_ID"] = s.catalogue;
    j["ELEMENT_SET_NO"] = s.elementSetNo;
    j["REV_AT_EPOCH"] = s.revAtEpoch;
    j["BSTAR"] = s.bstar;
    j["MEAN_MOTION_DOT"] = s.ndot;
    j["MEAN_MOTION_DDOT"] = s.nddot;
    array.push_back(std::move(j));
  }
  // A name with bytes that are not UTF-8 is written with replacement characters.
  return array.dump(1, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

std::vector<WholeSet> readWholeSets(std::string_view text) {
  // Checked before parsing, so the size limits the parser's work; the number of sets is known only
  // afterwards.
  if (text.size() > kMaxText) throw WholeSetError("larger than 4 MiB");
  // Only an array of objects of plain values: anything nested deeper is refused while
  // reading, before it is built.
  const Json::parser_callback_t shape = [](int depth, Json::parse_event_t event, Json&) {
    // The outer array opens at depth 0 and each set at depth 1, with its keys and values at depth
    // 2. An object or array that opens at depth 2 is therefore one level too many.
    const bool opens =
        event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (depth > 2 || (opens && depth > 1)) {
      throw WholeSetError("nested deeper than an array of element sets");
    }
    return true;
  };
  Json document;
  // A WholeSetError thrown by the callback is no Json::exception, so it passes this handler with
  // its own message.
  try {
    document = Json::parse(text.begin(), text.end(), shape);
  } catch (const Json::exception& e) {
    std::string what = e.what();
    // The library starts its messages with a bracketed tag such as
    // "[json.exception.parse_error.101] "; only the text after it is shown.
    const auto bracket = what.find("] ");
    if (bracket != std::string::npos) what = what.substr(bracket + 2);
    throw WholeSetError("not JSON: " + what);
  }
  // The callback lets a lone object or a plain value through, so the outer type is checked here.
  if (!document.is_array()) throw WholeSetError("not an array of element sets");
  if (document.size() > kMaxSets) throw WholeSetError("more than 10000 element sets");
  std::vector<WholeSet> sets;
  std::size_t index = 0;
  // The index is raised before use, so messages count the sets from 1.
  for (const Json& j : document) sets.push_back(setOfJson(j, ++index));
  return sets;
}

std::string wholeSetsPath(const std::string& elementFilePath) {
  const std::size_t slash = elementFilePath.rfind('/');
  const std::size_t dot = elementFilePath.rfind('.');
  // A dot counts only after the last slash: "run.dat/SATKEP" has no ending of its own and becomes
  // "run.dat/SATKEP.OMM". The ending is compared in capitals, so "satkep.dat" gives "satkep.OMM".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    std::string ending = elementFilePath.substr(dot);
    for (char& c : ending) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ending == ".DAT") return elementFilePath.substr(0, dot) + ".OMM";
  }
  return elementFilePath + ".OMM";
}

orbit::ElementSet recordElements(const WholeSet& set) {
  orbit::ElementSet e;
  e.name = set.name;
  const auto epoch = epochOfText(set.epoch);
  // An epoch that cannot be parsed leaves the year and day at their defaults. Sets from
  // readWholeSets have passed this same parser already.
  if (epoch) {
    // The record holds the year's last two digits: 2026 becomes 26.
    e.epochYear = static_cast<float>(epoch->first % 100);
    // Rounded to the 8 decimals of a two-line set, as the importer stores it.
    e.epochDay = std::round(epoch->second * 1e8) / 1e8;
  }
  e.inclination = static_cast<float>(set.inclination);
  e.raan = static_cast<float>(set.raan);
  e.eccentricity = static_cast<float>(set.eccentricity);
  e.argPerigee = static_cast<float>(set.argPerigee);
  e.meanAnomaly = static_cast<float>(set.meanAnomaly);
  e.meanMotion = set.meanMotion;
  e.epochOrbit = static_cast<float>(set.revAtEpoch);
  return e;
}

// The result points into `sets`, so it holds only while that vector lives and is not changed.
const WholeSet* wholeSetOfRecord(const orbit::ElementSet& record, const std::vector<WholeSet>& sets,
                                 std::size_t preferred) {
  const auto matches = [&](const WholeSet& s) {
    // Both through the record's own encoding, so the comparison is of stored values.
    const orbit::ElementSet a = decodeElementRecord(encodeElementRecord(recordElements(s)));
    // Exact equality works only because the set was rounded the same way as the record; a raw
    // double inclination would rarely equal its stored value. Name and revolution number are not
    // compared.
    return a.epochYear == record.epochYear && a.epochDay == record.epochDay &&
           a.inclination == record.inclination && a.raan == record.raan &&
           a.eccentricity == record.eccentricity && a.argPerigee == record.argPerigee &&
           a.meanAnomaly == record.meanAnomaly && a.meanMotion == record.meanMotion;
  };
  // Trying the slot's own index first lets two slots with equal elements each keep their own set.
  // `preferred` may lie past the end when there are fewer sets than slots.
  if (preferred < sets.size() && matches(sets[preferred])) return &sets[preferred];
  for (const WholeSet& s : sets) {
    if (matches(s)) return &s;
  }
  return nullptr;
}

// Unlike recordElements this keeps the four-digit year and the unrounded day, so it must start
// from the set and not from the record.
orbit::sgp4::Elements sgp4Elements(const WholeSet& set) {
  orbit::sgp4::Elements e;
  const auto epoch = epochOfText(set.epoch);
  if (epoch) {
    e.epochYear = epoch->first;
    e.epochDay = epoch->second;
  }
  e.meanMotion = set.meanMotion;
  e.eccentricity = set.eccentricity;
  e.inclination = set.inclination;
  e.raan = set.raan;
  e.argPerigee = set.argPerigee;
  e.meanAnomaly = set.meanAnomaly;
  e.bstar = set.bstar;
  e.ndot = set.ndot;
  e.nddot = set.nddot;
  e.catalogue = set.catalogue;
  return e;
}

// The drag terms and the catalogue number are not in the record, so they keep the defaults of
// Elements. Widening to double adds no precision to the stored floats.
orbit::sgp4::Elements sgp4ElementsOfRecord(const orbit::ElementSet& record) {
  orbit::sgp4::Elements e;
  e.epochYear = fourDigitYear(record.epochYear);
  e.epochDay = record.epochDay;
  e.meanMotion = record.meanMotion;
  e.eccentricity = static_cast<double>(record.eccentricity);
  e.inclination = static_cast<double>(record.inclination);
  e.raan = static_cast<double>(record.raan);
  e.argPerigee = static_cast<double>(record.argPerigee);
  e.meanAnomaly = static_cast<double>(record.meanAnomaly);
  return e;
}

}  // namespace elements
