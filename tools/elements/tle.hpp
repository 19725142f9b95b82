#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "elements/whole_sets.hpp"
#include "orbit/model_types.hpp"

namespace elements_tool {

/// A problem with the user's input: the message says what is wrong and where.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// A fault of one element set in a text: where it stands ("file:line" or "file: element set
/// N") and what is wrong; the message is both, "where: fault".
struct SetError : InputError {
  SetError(const std::string& where, const std::string& fault, const char* between = ": ")
      : InputError(where + between + fault), where(where), fault(fault), between(between) {}
  std::string where;
  std::string fault;
  const char* between;  // ": ", or " " where the fault goes on a sentence of `where`
};

/// One two-line element set as read from a text, with where it came from.
struct TleSet {
  int line = 0;                         // line number of its first element line (1-based)
  std::string catalogue;                // catalogue number, columns 3-7, blanks trimmed
  orbit::ElementSet set;                // name: the name line (or the catalogue number), beacon 0
  std::optional<long> catalogueNumber;  // the catalogue number read, Alpha-5 included
  std::optional<elements::WholeSet> whole;  // the whole set, for SATKEP.OMM
};

/// An element set of a text that cannot be taken, with what could be read of it.
struct BadSet {
  int line = 0;                         // the line (or place in a JSON array) it starts at
  std::string name;                     // its name, when it has one
  std::string catalogue;                // its catalogue number as written, when readable
  std::optional<long> catalogueNumber;  // the catalogue number read, when readable
  std::string where, fault;             // as SetError gives them
  std::string message() const { return where + between + fault; }
  const char* between = ": ";
};

/// The element sets of a text: those read, and those that could not be.
struct ElementText {
  std::vector<TleSet> sets;
  std::vector<BadSet> bad;
};

/// The ranges every input form is held to, in degrees, revolutions per day and
/// revolutions; `above` and `below` make the low and the high end open.
struct ElementRange {
  double low, high;
  bool above = false, below = false;
  bool holds(double v) const {
    return (above ? v > low : v >= low) && (below ? v < high : v <= high);
  }
  std::string text() const;  // "from 0 to 180", "above 0 and up to 100", "from 0 to below 1"
};
inline constexpr ElementRange kInclinationRange{0, 180};
inline constexpr ElementRange kAngleRange{0, 360};  // node, argument of perigee, mean anomaly
inline constexpr ElementRange kMeanMotionRange{0, 100, true};
inline constexpr ElementRange kEccentricityRange{0, 1, false, true};
inline constexpr ElementRange kRevolutionRange{0, 9999999};
/// The epoch years an element file can hold: its two digits mean 1986 to 2085.
inline constexpr int kFirstEpochYear = 1986;
inline constexpr int kLastEpochYear = 2085;

/// A catalogue number of up to 9 digits, or an Alpha-5 number: a letter (A-Z without I and
/// O, standing for 10 to 33) and four digits, so "A0001" is 100001 and "Z9999" 339999.
/// Nothing for any other text.
std::optional<long> readCatalogueNumber(std::string_view text);

/// Reads every element set of a text in the two-line format, with or without name lines
/// (a name line of the three-line form may start with "0 ") and with 5-digit or Alpha-5
/// catalogue numbers. Older archive spellings are
/// taken as well: "+" signs and zero-padded fields. The two-digit epoch year is read as
/// the two-line form has it: 57-99 are 1957-1999, 00-56 are 2000-2056. A set with a bad or
/// missing line, a bad checksum, a value out of its range or an epoch outside 1986 to 2085
/// is a BadSet, and the reading goes on with the next set.
ElementText readTle(std::string_view text, const std::string& source);

/// The sets of readTle; throws the SetError of the first bad set.
std::vector<TleSet> parseTle(std::string_view text, const std::string& source);

/// The lines of a text without their line ends (LF, CR LF or a lone CR); a byte-order mark
/// at the start of the text is dropped.
std::vector<std::string> splitLines(std::string_view text);

/// The checksum of an element line: digits summed, each "-" counted as 1, modulo 10,
/// over the first 68 columns.
int tleChecksum(std::string_view line);

}  // namespace elements_tool
