#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/failure.hpp"

namespace numbers {

/// The three kinds of number: integer (16 bits), single (binary32), double (binary64).
enum class Kind { integer, single, dbl };

/// A value of one kind. `value` holds it exactly (every int16 and float is a double).
struct Number {
  Kind kind = Kind::single;
  double value = 0;

  static Number integer(std::int16_t v) { return {Kind::integer, static_cast<double>(v)}; }
  static Number single(float v) { return {Kind::single, static_cast<double>(v)}; }
  static Number dbl(double v) { return {Kind::dbl, v}; }
};

/// Free form: sign character (blank or "-") and the number, no trailing blank.
/// formatFree(0.5f) is " .5"; formatFree(12345678.0f) is " 1.234568E+07".
std::string formatFree(const Number& n);
std::string formatFree(std::int16_t v);
std::string formatFree(float v);
std::string formatFree(double v);
/// formatFree appended to `out`, for callers that reuse one buffer.
void appendFree(std::string& out, const Number& n);

/// The text of one value in one field of "#", "." and a leading "+": formatField("###.#", 99.96)
/// is "100.0". Fails with code 5 for a field of more than 24 positions.
std::string formatField(std::string_view field, const Number& n);
/// formatField appended to `out`.
void appendField(std::string& out, std::string_view field, const Number& n);

/// A format text with its values, as the console and the report write it: literal text,
/// fields in order, the format restarted when more values than fields are given, literal
/// text after the last used field written up to the next field or the end. Fails with 5
/// for a format without a field or with any field of more than 24 positions, before
/// anything is written; with no values it gives the text before the first field.
/// A non-finite value fails with 6 (so does one in formatFree).
std::string formatValues(std::string_view format, std::span<const Number> values);
/// formatValues appended to `out`: a report can format every row into one reused buffer.
void appendValues(std::string& out, std::string_view format, std::span<const Number> values);

namespace detail {
/// One numeric field of a format text: [start, end) and its shape.
struct FieldShape {
  std::size_t start = std::string_view::npos;
  std::size_t end = 0;
  int before = 0;    // positions before the point, the "+" included
  int decimals = 0;  // "#" after the point
  bool plus = false;
};
}  // namespace detail

/// A format text read once, for a caller that writes many values through it (the report's
/// rows): append gives what appendValues gives. Fails with 5 as formatValues does.
class FormatText {
 public:
  explicit FormatText(std::string_view format);
  void append(std::string& out, std::span<const Number> values) const;
  std::string_view text() const { return text_; }

 private:
  std::string text_;
  std::vector<detail::FieldShape> fields_;
};

/// Result of reading a number: the value in the requested kind and the position in the text
/// where reading stopped (the first character not taken). Blanks before and inside the
/// number are taken, blanks after it are not: "12 abc" ends at 2, "1 2" at 3.
struct ReadResult {
  Number number;
  std::size_t end = 0;
};

// number := [sign] digits ["." digits] [("E"|"D") [sign] digits] ["%"|"#"|"!"]
//         | "&" ["H"|"O"] digits
/// Reads a number from the start of `text`; blanks, tabs and line feeds are skipped.
/// An exponent letter counts only after a digit ("E5" reads nothing, "1E" reads 1).
/// Fails with code 6 on overflow, never reads past the end of `text`.
ReadResult readNumberText(std::string_view text, Kind kind);

/// The number a whole text gives in C's own notation (strtod's: blanks before it, decimal
/// or hexadecimal digits, an exponent), for command-line values and fields of text files;
/// nothing when anything follows the number, when there is none, or when it is not finite
/// or beyond the double range: readWholeNumber("1e3") is 1000, readWholeNumber("5 ") none.
/// It is not the typed reading of readNumberText: "1 2", "&H10" and "1D3" are refused.
std::optional<double> readWholeNumber(std::string_view text);

/// readWholeNumber of a text that starts with no blank, within [low, high]:
/// readNumberIn("180", 0, 360) is 180, readNumberIn(" 5", 0, 90) none.
std::optional<double> readNumberIn(std::string_view text, double low, double high);

/// The largest whole number not above x, in the kind of x.
float floorValue(float x);
double floorValue(double x);

/// The nearest single to x; fails with 6 when x lies beyond the single range.
float toSingle(double x);

/// The integer nearest to x, halves away from zero; fails with 6 outside -32768..32767.
std::int16_t roundToInteger(double x);

}  // namespace numbers
