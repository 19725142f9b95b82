/*
 * Reads element sets in their two-line form, with or without a name line before each. readTle
 * walks the split lines by index; for each set checkElementLine must pass both element lines
 * before readSet cuts its fields out by column. A fault is thrown as a SetError and caught in the
 * same loop, which records a BadSet and resumes further on, so one damaged set does not end the
 * reading. parseTle is the strict form that turns the first bad set back into an exception.
 */
#include "tle.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "numbers/calendar.hpp"
#include "whole_set_input.hpp"

namespace elements_tool {
namespace {

constexpr std::size_t kLineLength = 69;

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

// The blank after the digit matters: a name such as "1ABC" is not taken for an element line.
bool isElementLine(const std::string& line, char number) {
  return line.size() >= 2 && line[0] == number && line[1] == ' ';
}

// Reads the fields of one element line; `where` prefixes every message.
class LineReader {
 public:
  // The line is held by reference and must outlive the reader, while `where` is owned.
  LineReader(const std::string& line, std::string where) : line_(line), where_(std::move(where)) {}

  [[noreturn]] void fail(const std::string& what) const { throw SetError(where_, what); }

  // Columns `first` to `last` (1-based, inclusive).
  std::string_view columns(std::size_t first, std::size_t last) const {
    // Needs a line of at least `first` - 1 characters, or substr throws std::out_of_range;
    // checkElementLine secures the 69 columns beforehand.
    return std::string_view(line_).substr(first - 1, last - first + 1);
  }

  // field := blanks ["+"|"-"] digits ["." digits] blanks   (a number of the given columns)
  double number(std::size_t first, std::size_t last, const char* what) const {
    std::string text = trimmed(columns(first, last));
    std::string_view digits = text;
    // from_chars takes a minus but no plus sign, so one plus is removed first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::fixed);
    // Comparing `end` refuses leftovers such as the second part of "12 34", and isfinite refuses
    // "inf" and "nan", which from_chars accepts. An empty field is an error, not 0.
    if (digits.empty() || digits.front() == '+' || error != std::errc{} ||
        end != digits.data() + digits.size() || !std::isfinite(value)) {
      fail(std::string(what) + " in columns " + std::to_string(first) + "-" + std::to_string(last) +
           " is not a number: \"" + std::string(columns(first, last)) + "\"");
    }
    return value;
  }

  // The eccentricity field: digits with the decimal point implied before them.
  double fraction(std::size_t first, std::size_t last, const char* what) const {
    const std::string text = trimmed(columns(first, last));
    // Signs and points are refused here because number() would accept them, and they would spoil
    // the count of digits.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
      fail(std::string(what) + " in columns " + std::to_string(first) + "-" + std::to_string(last) +
           " must be digits (a decimal point is implied): \"" + std::string(columns(first, last)) +
           "\"");
    }
    // Dividing by ten to the number of digits places the implied point: "0006703" is 6703 / 10^7 =
    // 0.0006703.
    return number(first, last, what) / std::pow(10.0, static_cast<double>(text.size()));
  }

 private:
  const std::string& line_;
  std::string where_;
};

std::string whereOf(const std::string& source, std::size_t index) {
  return source + ":" + std::to_string(index + 1);
}

// Checks the form of an element line: its number, its length and its checksum.
void checkElementLine(const std::vector<std::string>& lines, std::size_t i, char number,
                      const std::string& source) {
  const std::string where = whereOf(source, i);
  if (i >= lines.size()) {
    throw SetError(
        source + ":" + std::to_string(i),
        std::string("line ") + number + " of the element set is missing after this line");
  }
  const std::string& line = lines[i];
  if (!isElementLine(line, number)) {
    throw SetError(where, std::string("expected line ") + number +
                              " of an element set (starting \"" + number + " \"), found \"" + line +
                              "\"");
  }
  // Trailing blanks do not count towards the length, so a line padded to 69 is still too short. A
  // line longer than 69 passes.
  const std::string body = line.substr(0, line.find_last_not_of(" \t") + 1);
  if (body.size() < kLineLength) {
    throw SetError(where, std::string("element line ") + number + " has " +
                              std::to_string(body.size()) + " characters, 69 are needed");
  }
  const char stated = body[kLineLength - 1];
  if (stated < '0' || stated > '9') {
    throw SetError(
        where, "column 69 must hold the checksum digit, found \"" + std::string(1, stated) + "\"");
  }
  const int computed = tleChecksum(body);
  if (computed != stated - '0') {
    throw SetError(where, "checksum error: the line gives " + std::string(1, stated) +
                              ", its columns 1-68 sum to " + std::to_string(computed));
  }
}

// A name line's text: blanks trimmed, a leading "0 " of the three-line form dropped.
std::string nameOf(const std::string& line) {
  std::string name = trimmed(line);
  // "0 VANGUARD 1" becomes "VANGUARD 1", while a name that is just "0" stays.
  if (name.size() > 2 && name[0] == '0' && name[1] == ' ') name = trimmed(name.substr(2));
  return name;
}

// Both lines must have passed checkElementLine. Fields are checked in turn and the first fault
// throws, so a set is returned complete or not at all.
TleSet readSet(const std::vector<std::string>& lines, std::size_t first,
               const std::optional<std::string>& name, const std::string& source) {
  const LineReader one(lines[first], whereOf(source, first));
  const LineReader two(lines[first + 1], whereOf(source, first + 1));
  TleSet t;
  t.line = static_cast<int>(first + 1);
  t.catalogue = trimmed(one.columns(3, 7));
  t.catalogueNumber = readCatalogueNumber(t.catalogue);
  // The two numbers are compared as trimmed text, so they must be spelled alike in both lines.
  if (trimmed(two.columns(3, 7)) != t.catalogue) {
    two.fail("catalogue number " + trimmed(two.columns(3, 7)) + " differs from line 1's " +
             t.catalogue);
  }
  orbit::ElementSet& s = t.set;
  // A set without a name line goes by its catalogue number.
  s.name = name.value_or(t.catalogue);
  const std::string year(one.columns(19, 20));
  // Also refuses a blank in either column, so stoi below gets two digits and cannot throw.
  if (year.find_first_not_of("0123456789") != std::string::npos) {
    one.fail("epoch year in columns 19-20 must be two digits: \"" + year + "\"");
  }
  const int twoDigits = std::stoi(year);
  // 57 to 99 are read as 1957 to 1999 and 00 to 56 as 2000 to 2056. The element file reads its two
  // digits differently, with 00 to 85 as 2000 to 2085, so a set of 1980 stored there would come
  // back as 2080; the test below refuses it.
  const int calendarYear = twoDigits >= 57 ? 1900 + twoDigits : 2000 + twoDigits;
  if (calendarYear < kFirstEpochYear) {
    one.fail("epoch year " + std::to_string(calendarYear) + " (columns 19-20) is before " +
             std::to_string(kFirstEpochYear) + "; the element file holds epochs of " +
             std::to_string(kFirstEpochYear) + " to " + std::to_string(kLastEpochYear));
  }
  s.epochYear = static_cast<float>(twoDigits);
  s.epochDay = one.number(21, 32, "epoch day");
  const int daysInYear = numbers::gregorianLeapYear(calendarYear) ? 366 : 365;
  // The last day runs up to, but not including, the day count plus 1: 366.5 is valid in 2024 and
  // refused in 2023. The negated form would refuse a NaN too.
  if (!(s.epochDay >= 1.0 && s.epochDay < daysInYear + 1.0)) {
    one.fail("epoch day " + trimmed(one.columns(21, 32)) + " is not a day of " +
             std::to_string(calendarYear) + " (1 to below " + std::to_string(daysInYear + 1) + ")");
  }
  // Single-precision fields are read as the element editor reads a typed answer: the
  // decimal text to double precision, then rounded to single. Each is held to the range
  // every input form is held to.
  const auto field = [](const LineReader& reader, std::size_t first, std::size_t last,
                        const char* what, const ElementRange& range) {
    const double value = reader.number(first, last, what);
    if (!range.holds(value)) {
      reader.fail(std::string(what) + " " + trimmed(reader.columns(first, last)) + " in columns " +
                  std::to_string(first) + "-" + std::to_string(last) + " must be " + range.text());
    }
    return value;
  };
  s.inclination = static_cast<float>(field(two, 9, 16, "inclination", kInclinationRange));
  s.raan = static_cast<float>(field(two, 18, 25, "right ascension of the node", kAngleRange));
  const double e = two.fraction(27, 33, "eccentricity");
  if (!kEccentricityRange.holds(e)) two.fail("eccentricity must be " + kEccentricityRange.text());
  s.eccentricity = static_cast<float>(e);
  s.argPerigee = static_cast<float>(field(two, 35, 42, "argument of perigee", kAngleRange));
  s.meanAnomaly = static_cast<float>(field(two, 44, 51, "mean anomaly", kAngleRange));
  s.meanMotion = two.number(53, 63, "mean motion");
  // Kept apart from the range test so that zero and negative values get a plainer message.
  if (!(s.meanMotion > 0)) two.fail("mean motion must be more than 0 revolutions per day");
  if (!kMeanMotionRange.holds(s.meanMotion)) {
    two.fail("mean motion " + trimmed(two.columns(53, 63)) + " in columns 53-63 must be " +
             kMeanMotionRange.text() + " revolutions per day");
  }
  s.epochOrbit = static_cast<float>(field(two, 64, 68, "revolution number", kRevolutionRange));
  t.whole = wholeSetOfTle(lines[first], lines[first + 1], s.name);
  return t;
}

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
  // A UTF-8 byte order mark would otherwise stick to the first line and hide a leading "1 ".
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    // CR, LF and CR LF each end one line. Empty lines are kept, so index + 1 remains the line
    // number in the text; a line end at the very end adds no further line.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::optional<long> readCatalogueNumber(std::string_view text) {
  const auto digitsOnly = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Nine digits at most, so that stol cannot overflow even where long has 32 bits.
  if (digitsOnly(text) && text.size() <= 9) return std::stol(std::string(text));
  if (text.size() != 5 || !digitsOnly(text.substr(1))) return std::nullopt;
  // The letters in order without I and O: A is 10, H 17, J 18, N 22, P 23, Z 33.
  constexpr std::string_view kLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
  const auto letter = kLetters.find(text[0]);
  if (letter == std::string_view::npos) return std::nullopt;
  // "A0001" is 10 * 10000 + 1 = 100001, and "Z9999" is 339999, the highest this form reaches.
  // Lower-case letters are not found and give nothing.
  return static_cast<long>(letter + 10) * 10000 + std::stol(std::string(text.substr(1)));
}

// Digits add their value, a minus adds 1 and other characters nothing; the sum stops before column
// 69, which holds the checksum itself. "1 -11" gives 1 + 1 + 1 + 1 = 4.
int tleChecksum(std::string_view line) {
  int sum = 0;
  for (std::size_t i = 0; i < line.size() && i < kLineLength - 1; ++i) {
    if (line[i] >= '0' && line[i] <= '9') sum += line[i] - '0';
    if (line[i] == '-') sum += 1;
  }
  return sum % 10;
}

std::string ElementRange::text() const {
  const auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return std::string(text);
  };
  // `above` excludes the low end and `below` the high end; with neither, both ends belong to the
  // range.
  if (above) return "above " + number(low) + " and up to " + number(high);
  if (below) return "from " + number(low) + " to below " + number(high);
  return "from " + number(low) + " to " + number(high);
}

ElementText readTle(std::string_view text, const std::string& source) {
  const std::vector<std::string> lines = splitLines(text);
  ElementText read;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (trimmed(lines[i]).empty()) {
      ++i;
      continue;
    }
    // `start` and `name` are set outside the try because the handler needs them after `i` has
    // moved on.
    const std::size_t start = i;
    std::optional<std::string> name;
    try {
      if (!isElementLine(lines[i], '1')) {
        if (isElementLine(lines[i], '2')) {
          ++i;
          throw SetError(whereOf(source, start), "line 2 of an element set without its line 1");
        }
        name = nameOf(lines[i]);
        ++i;
      }
      checkElementLine(lines, i, '1', source);
      checkElementLine(lines, i + 1, '2', source);
      read.sets.push_back(readSet(lines, i, name, source));
      i += 2;
    } catch (const SetError& e) {
      BadSet bad;
      bad.line = static_cast<int>(start + 1);
      bad.name = name.value_or("");
      bad.where = e.where;
      bad.fault = e.fault;
      // Go on after what belongs to the broken set: its line 1 and a line 2 after it, or
      // the line 2 after its name. Any other line in place of line 1 may begin the next set.
      if (i < lines.size() && isElementLine(lines[i], '1')) {
        // The line may be the very one refused for its length, so its size is tested before
        // columns 3-7 are cut out.
        bad.catalogue =
            lines[i].size() >= 7 ? trimmed(std::string_view(lines[i]).substr(2, 5)) : "";
        bad.catalogueNumber = readCatalogueNumber(bad.catalogue);
        ++i;
        if (i < lines.size() && isElementLine(lines[i], '2')) ++i;
      } else if (name && i < lines.size() && isElementLine(lines[i], '2')) {
        ++i;
      }
      if (bad.name.empty()) bad.name = bad.catalogue;
      read.bad.push_back(bad);
    }
  }
  return read;
}

std::vector<TleSet> parseTle(std::string_view text, const std::string& source) {
  ElementText read = readTle(text, source);
  if (!read.bad.empty()) throw SetError(read.bad.front().where, read.bad.front().fault);
  // `sets` is a member of a local, which a plain return would copy; the move hands the vector
  // over.
  return std::move(read.sets);
}

}  // namespace elements_tool
