#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours.hpp"
#include "console/screen.hpp"

// The panel grid: the cells a terminal larger than 80 x 25 has beside and below the classic
// screen, which the opt-in panels fill. The classic grid (Screen) never changes for them.
namespace console {

/// A size in character cells.
struct GridSize {
  int rows = 0;
  int columns = 0;
  bool operator==(const GridSize&) const = default;
};

/// One cell of a panel: a Unicode character (braille for plots) and its PC colours.
struct PanelCell {
  char32_t ch = U' ';
  std::uint8_t foreground = colour::white;  // 0..15
  std::uint8_t background = colour::black;  // 0..7
  bool operator==(const PanelCell&) const = default;
};

/// A rectangle of the grid, 1-based as the screen's rows and columns.
struct PanelArea {
  int top = 1;
  int left = 1;
  int rows = 0;
  int columns = 0;
  bool empty() const { return rows <= 0 || columns <= 0; }
  int bottom() const { return top + rows - 1; }
  int right() const { return left + columns - 1; }
};

/// The cells of the whole terminal, the classic screen at its top left (rows 1-25, columns
/// 1-80) and the spare area around it. Writes that fall on the classic screen or outside
/// the terminal are dropped, so a panel can never change the classic grid.
///
///   PanelGrid grid({40, 160});
///   grid.write(2, 90, "AOS 12:04:10", colour::yellow);
class PanelGrid {
 public:
  /// No spare area: nothing can be written.
  PanelGrid() = default;
  explicit PanelGrid(GridSize terminal);

  GridSize size() const { return size_; }
  int rows() const { return size_.rows; }
  int columns() const { return size_.columns; }
  /// Whether there is any cell outside the classic screen.
  bool hasSpare() const { return !right().empty() || !below().empty(); }
  /// The columns right of the screen, over the terminal's whole height.
  PanelArea right() const;
  /// The rows below the screen, over the terminal's whole width.
  PanelArea below() const;

  /// True for a cell of the terminal outside the classic screen.
  bool writable(int row, int column) const;
  /// The cell at row, column (1-based); a blank one outside the terminal.
  const PanelCell& at(int row, int column) const;
  void put(int row, int column, PanelCell cell);
  /// Writes UTF-8 text from row, column on, one cell a character; returns the column after
  /// it. Characters that do not land on a writable cell are dropped.
  int write(int row, int column, std::string_view utf8, int foreground,
            int background = colour::black);
  /// Blanks an area, or the whole grid.
  void clear(const PanelArea& area);
  void clear();

  bool operator==(const PanelGrid&) const = default;

 private:
  GridSize size_;
  std::vector<PanelCell> cells_;
};

/// The code points of a UTF-8 text; a malformed byte stands for itself.
std::u32string decodeUtf8(std::string_view text);
/// One code point as UTF-8.
std::string encodeUtf8(char32_t ch);

}  // namespace console
