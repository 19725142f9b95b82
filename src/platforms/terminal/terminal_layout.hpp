#pragma once

// Where the screen and the panels go in a terminal of a given size, and the size the
// terminal is asked to take.

#include <optional>
#include <string>

#include "console/panels.hpp"

namespace console::terminal {

/// Where the 80 x 25 screen goes in a terminal of `rows` x `columns`: centred, or with
/// `panels` at the top left, so that the panels have the room beside and below it.
struct Layout {
  bool fits = false;   // false: the terminal is too small, show the notice instead
  int top = 0;         // terminal row of screen row 1 (0-based)
  int left = 0;        // terminal column of screen column 1 (0-based)
  bool frame = false;  // a one-cell frame in the border colour fits around the screen
};
Layout layoutFor(int rows, int columns, bool panels = false);

/// The size the panel grid takes in a terminal of `rows` x `columns`: the whole terminal
/// when the panels are on and it has cells beside or below the screen, else 0 x 0.
GridSize panelRoomFor(int rows, int columns, bool panels);

/// The notice shown while the terminal is smaller than 80 x 25, wrapped to `columns`.
std::string tooSmallNotice(int rows, int columns);

/// A terminal's size in rows and columns.
struct Size {
  int rows = 0;
  int columns = 0;
  bool operator==(const Size&) const = default;
};

/// The size to ask a terminal of `current` size to take at start: each side at least the
/// screen's 80 x 25 and never less than it is now; nullopt when the screen fits already.
std::optional<Size> resizeRequest(Size current);

/// The size to give back at the end: the `original` one, when the terminal was asked to grow
/// and now has the `requested` size (it followed, and the user has not resized it since);
/// nullopt otherwise.
std::optional<Size> sizeToRestore(Size original, std::optional<Size> requested, Size current);

/// The window-size request that xterm-compatible terminals honour: CSI 8 ; rows ; columns t.
std::string windowSizeRequest(Size size);

}  // namespace console::terminal
