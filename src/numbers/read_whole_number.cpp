// Numbers of command-line values and text files: the whole text, as C reads a number.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "numbers/numbers.hpp"

namespace numbers {

std::optional<double> readWholeNumber(std::string_view text) {
  const std::string copy(
      text);  // strtod stops at a NUL: the rest of such a text is left, so refused
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // errno: beyond the range, or a result too small to keep its digits (a subnormal)
  if (end == copy.c_str() || end != copy.c_str() + copy.size() || errno != 0 ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> readNumberIn(std::string_view text, double low, double high) {
  if (text.empty() || text.front() == ' ') return std::nullopt;
  const std::optional<double> value = readWholeNumber(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

}  // namespace numbers
