/*
 * Does the arithmetic of sizes and positions and builds text from them, without reading or writing
 * the terminal. layoutFor decides whether the screen fits, and panelRoomFor builds on its answer.
 * What resizeRequest returns must be kept for sizeToRestore, which compares it with the current
 * size.
 */
#include "platforms/terminal/terminal_layout.hpp"

#include <algorithm>

namespace console::terminal {

Layout layoutFor(int rows, int columns, bool panels) {
  Layout layout;
  layout.fits = rows >= kRows && columns >= kColumns;
  if (!layout.fits || panels) return layout;
  layout.top = (rows - kRows) / 2;
  layout.left = (columns - kColumns) / 2;
  // The frame needs a spare cell on every side: 27 x 82 gives top and left 1, but at 26 rows top
  // is 0 and the frame would start at row -1.
  layout.frame = rows >= kRows + 2 && columns >= kColumns + 2;
  return layout;
}

GridSize panelRoomFor(int rows, int columns, bool panels) {
  if (!panels || !layoutFor(rows, columns, true).fits) return {};
  if (rows == kRows && columns == kColumns) return {};
  return GridSize{rows, columns};
}

std::string tooSmallNotice(int rows, int columns) {
  std::string words = "Please enlarge the terminal to 80 x 25 (it is " + std::to_string(columns) +
                      " x " + std::to_string(rows) + " now). Ctrl-C ends the program.";
  if (columns < 1) return words;
  std::string out;
  std::size_t lineLength = 0;
  std::size_t start = 0;
  while (start < words.size()) {
    std::size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    std::string word = words.substr(start, end - start);
    start = end + 1;
    // The 1 is the joining space: at 10 columns, "Please" and "enlarge" need 6 + 1 + 7 = 14, so
    // the line breaks. A word wider than the line stays whole.
    if (lineLength > 0 && lineLength + 1 + word.size() > static_cast<std::size_t>(columns)) {
      out += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out += word;
    lineLength += word.size();
  }
  return out;
}

std::optional<Size> resizeRequest(Size current) {
  if (current.rows >= kRows && current.columns >= kColumns) return std::nullopt;
  return Size{std::max(current.rows, kRows), std::max(current.columns, kColumns)};
}

std::optional<Size> sizeToRestore(Size original, std::optional<Size> requested, Size current) {
  if (!requested || current != *requested || current == original) return std::nullopt;
  return original;
}

std::string windowSizeRequest(Size size) {
  return "\033[8;" + std::to_string(size.rows) + ";" + std::to_string(size.columns) + "t";
}

}  // namespace console::terminal
