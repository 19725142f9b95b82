#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/colours.hpp"

// What the console shows and the keys it takes, as the activities and the platforms both
// see them.
namespace console {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kGraphicsBytes = 16384;

enum class ScreenMode { text, graphics };

/// The byte of the graphics memory that holds pixel (x, y), 0 <= x < 640, 0 <= y < 200:
/// even scan lines from byte 0, odd ones from 8192, 80 bytes a line. graphicsByte(9, 3) is
/// 8192 + 80 + 1.
inline constexpr std::size_t graphicsByte(int x, int y) {
  return 8192 * static_cast<std::size_t>(y % 2) + 80 * static_cast<std::size_t>(y / 2) +
         static_cast<std::size_t>(x / 8);
}

/// One character cell: a code page 437 byte and its colours.
struct Cell {
  std::uint8_t ch = 32;
  std::uint8_t foreground = colour::white;  // 0..31; 16..31 blink
  std::uint8_t background = colour::black;  // 0..7
  bool operator==(const Cell&) const = default;
};

/// Everything the program can see: what a platform shows.
struct Screen {
  ScreenMode mode = ScreenMode::text;
  std::array<Cell, kRows * kColumns> cells{};
  /// Graphics memory: even scan lines from byte 0, odd ones from 8192, 80 bytes a line,
  /// leftmost pixel in the most significant bit.
  std::array<std::uint8_t, kGraphicsBytes> graphics{};
  std::uint8_t border = 0;
  std::uint8_t graphicsColour =
      colour::lightGreen;  // colour of lit pixels and text in graphics mode
  int cursorRow = 1;       // 1..25
  int cursorColumn = 1;    // 1..80
  bool cursorVisible = false;
  bool lineInput = false;  // a typed line is being read: the cursor shows on any screen

  const Cell& at(int row, int column) const { return cells[(row - 1) * kColumns + (column - 1)]; }
  Cell& at(int row, int column) { return cells[(row - 1) * kColumns + (column - 1)]; }
  bool pixel(int x, int y) const { return (graphics[graphicsByte(x, y)] >> (7 - x % 8)) & 1; }
};

/// The scan codes of the extended keys. F1 to F10 are 59 to 68 in a row.
namespace scan {
inline constexpr std::uint8_t shiftTab = 15;
inline constexpr std::uint8_t f1 = 59;
inline constexpr std::uint8_t f6 = 64;
inline constexpr std::uint8_t f9 = 67;
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t pageUp = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t pageDown = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
inline constexpr std::uint8_t ctrlLeft = 115;
inline constexpr std::uint8_t ctrlRight = 116;
inline constexpr std::uint8_t ctrlEnd = 117;
inline constexpr std::uint8_t ctrlPageDown = 118;
inline constexpr std::uint8_t ctrlHome = 119;
inline constexpr std::uint8_t ctrlPageUp = 132;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
}  // namespace scan

/// A key as the PC keyboard gives it: an ordinary character, an extended key (code 0 and
/// one of the `scan` codes), or the Break key (Ctrl-C).
struct Key {
  enum class Kind { ordinary, extended, breakKey };
  Kind kind = Kind::ordinary;
  std::uint8_t code = 0;  // the character code, or the scan code of an extended key
  bool operator==(const Key&) const = default;
};

}  // namespace console
