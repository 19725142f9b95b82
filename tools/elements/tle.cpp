#include "tle.hpp"

#include <charconv>
#include <cmath>
#include <optional>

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

bool isElementLine(const std::string& line, char number) {
  return line.size() >= 2 && line[0] == number && line[1] == ' ';
}

// Reads the fields of one element line; `where` prefixes every message.
class LineReader {
 public:
  LineReader(const std::string& line, std::string where) : line_(line), where_(std::move(where)) {}

  [[noreturn]] void fail(const std::string& what) const { throw InputError(where_ + ": " + what); }

  // Columns `first` to `last` (1-based, inclusive).
  std::string_view columns(std::size_t first, std::size_t last) const {
    return std::string_view(line_).substr(first - 1, last - first + 1);
  }

  // field := blanks ["+"|"-"] digits ["." digits] blanks   (a number of the given columns)
  double number(std::size_t first, std::size_t last, const char* what) const {
    std::string text = trimmed(columns(first, last));
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::fixed);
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
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
      fail(std::string(what) + " in columns " + std::to_string(first) + "-" + std::to_string(last) +
           " must be digits (a decimal point is implied): \"" + std::string(columns(first, last)) +
           "\"");
    }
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
    throw InputError(source + ":" + std::to_string(i) + ": line " + number +
                     " of the element set is missing after this line");
  }
  const std::string& line = lines[i];
  if (!isElementLine(line, number)) {
    throw InputError(where + ": expected line " + number + " of an element set (starting \"" +
                     number + " \"), found \"" + line + "\"");
  }
  const std::string body = line.substr(0, line.find_last_not_of(" \t") + 1);
  if (body.size() < kLineLength) {
    throw InputError(where + ": element line " + number + " has " + std::to_string(body.size()) +
                     " characters, 69 are needed");
  }
  const char stated = body[kLineLength - 1];
  if (stated < '0' || stated > '9') {
    throw InputError(where + ": column 69 must hold the checksum digit, found \"" +
                     std::string(1, stated) + "\"");
  }
  const int computed = tleChecksum(body);
  if (computed != stated - '0') {
    throw InputError(where + ": checksum error: the line gives " + std::string(1, stated) +
                     ", its columns 1-68 sum to " + std::to_string(computed));
  }
}

// A name line's text: blanks trimmed, a leading "0 " of the three-line form dropped.
std::string nameOf(const std::string& line) {
  std::string name = trimmed(line);
  if (name.size() > 2 && name[0] == '0' && name[1] == ' ') name = trimmed(name.substr(2));
  return name;
}

TleSet readSet(const std::vector<std::string>& lines, std::size_t first,
               const std::optional<std::string>& name, const std::string& source) {
  const LineReader one(lines[first], whereOf(source, first));
  const LineReader two(lines[first + 1], whereOf(source, first + 1));
  TleSet t;
  t.line = static_cast<int>(first + 1);
  t.catalogue = trimmed(one.columns(3, 7));
  t.catalogueNumber = readCatalogueNumber(t.catalogue);
  if (trimmed(two.columns(3, 7)) != t.catalogue) {
    two.fail("catalogue number " + trimmed(two.columns(3, 7)) + " differs from line 1's " +
             t.catalogue);
  }
  orbit::ElementSet& s = t.set;
  s.name = name.value_or(t.catalogue);
  const std::string year(one.columns(19, 20));
  if (year.find_first_not_of("0123456789") != std::string::npos) {
    one.fail("epoch year in columns 19-20 must be two digits: \"" + year + "\"");
  }
  s.epochYear = static_cast<float>(std::stoi(year));
  s.epochDay = one.number(21, 32, "epoch day");
  if (!(s.epochDay >= 1.0 && s.epochDay < 367.0)) {
    one.fail("epoch day " + trimmed(one.columns(21, 32)) + " is not a day of the year");
  }
  // Single-precision fields are read as the element editor reads a typed answer: the
  // decimal text to double precision, then rounded to single.
  s.inclination = static_cast<float>(two.number(9, 16, "inclination"));
  s.raan = static_cast<float>(two.number(18, 25, "right ascension of the node"));
  s.eccentricity = static_cast<float>(two.fraction(27, 33, "eccentricity"));
  s.argPerigee = static_cast<float>(two.number(35, 42, "argument of perigee"));
  s.meanAnomaly = static_cast<float>(two.number(44, 51, "mean anomaly"));
  s.meanMotion = two.number(53, 63, "mean motion");
  if (!(s.meanMotion > 0)) two.fail("mean motion must be more than 0 revolutions per day");
  s.epochOrbit = static_cast<float>(two.number(64, 68, "revolution number"));
  t.whole = wholeSetOfTle(lines[first], lines[first + 1], s.name);
  return t;
}

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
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
  if (digitsOnly(text) && text.size() <= 9) return std::stol(std::string(text));
  if (text.size() != 5 || !digitsOnly(text.substr(1))) return std::nullopt;
  // The letters in order without I and O: A is 10, H 17, J 18, N 22, P 23, Z 33.
  constexpr std::string_view kLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
  const auto letter = kLetters.find(text[0]);
  if (letter == std::string_view::npos) return std::nullopt;
  return static_cast<long>(letter + 10) * 10000 + std::stol(std::string(text.substr(1)));
}

int tleChecksum(std::string_view line) {
  int sum = 0;
  for (std::size_t i = 0; i < line.size() && i < kLineLength - 1; ++i) {
    if (line[i] >= '0' && line[i] <= '9') sum += line[i] - '0';
    if (line[i] == '-') sum += 1;
  }
  return sum % 10;
}

std::vector<TleSet> parseTle(std::string_view text, const std::string& source) {
  const std::vector<std::string> lines = splitLines(text);
  std::vector<TleSet> sets;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (trimmed(lines[i]).empty()) {
      ++i;
      continue;
    }
    std::optional<std::string> name;
    if (!isElementLine(lines[i], '1')) {
      if (isElementLine(lines[i], '2')) {
        throw InputError(whereOf(source, i) + ": line 2 of an element set without its line 1");
      }
      name = nameOf(lines[i]);
      ++i;
    }
    checkElementLine(lines, i, '1', source);
    checkElementLine(lines, i + 1, '2', source);
    sets.push_back(readSet(lines, i, name, source));
    i += 2;
  }
  return sets;
}

}  // namespace elements_tool
