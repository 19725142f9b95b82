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

/// One two-line element set as read from a text, with where it came from.
struct TleSet {
  int line = 0;                         // line number of its first element line (1-based)
  std::string catalogue;                // catalogue number, columns 3-7, blanks trimmed
  orbit::ElementSet set;                // name: the name line (or the catalogue number), beacon 0
  std::optional<long> catalogueNumber;  // the catalogue number read, Alpha-5 included
  std::optional<elements::WholeSet> whole;  // the whole set, for SATKEP.OMM
};

/// A catalogue number of up to 9 digits, or an Alpha-5 number: a letter (A-Z without I and
/// O, standing for 10 to 33) and four digits, so "A0001" is 100001 and "Z9999" 339999.
/// Nothing for any other text.
std::optional<long> readCatalogueNumber(std::string_view text);

/// Reads every element set of a text in the two-line format, with or without name lines
/// (a name line of the three-line form may start with "0 ") and with 5-digit or Alpha-5
/// catalogue numbers. Older archive spellings are
/// taken as well: "+" signs and zero-padded fields. Throws InputError naming `source` and
/// the line for a bad line, a bad checksum or a missing line.
std::vector<TleSet> parseTle(std::string_view text, const std::string& source);

/// The lines of a text without their line ends (LF, CR LF or a lone CR); a byte-order mark
/// at the start of the text is dropped.
std::vector<std::string> splitLines(std::string_view text);

/// The checksum of an element line: digits summed, each "-" counted as 1, modulo 10,
/// over the first 68 columns.
int tleChecksum(std::string_view line);

}  // namespace elements_tool
