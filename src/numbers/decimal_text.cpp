/*
 * Turns a float into text with one decimal: 2 gives "2.0".
 */
#include <cstdio>

#include "numbers/numbers.hpp"

namespace numbers {

std::string oneDecimal(float x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(x));
  return text;
}

}  // namespace numbers
