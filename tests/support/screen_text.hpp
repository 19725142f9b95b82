#pragma once

#include <string>

#include "console/platform.hpp"

namespace support {

/// The code page 437 bytes of `length` cells of a screen row, from `column` on (both
/// 1-based): screenText(screen, 7, 20, 3) is "(P)" on the main menu.
inline std::string screenText(const console::Screen& screen, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += static_cast<char>(screen.at(row, c).ch);
  return text;
}

/// A whole row of a screen as its 80 bytes.
inline std::string screenRow(const console::Screen& screen, int row) {
  return screenText(screen, row, 1, console::kColumns);
}

}  // namespace support
