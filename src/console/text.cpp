// The text screen: modes, cursor, colours, writing characters, printing and scrolling.

#include <algorithm>
#include <cstring>

#include "console/console_impl.hpp"
#include "console/font8x8.hpp"
#include "console/shown_text.hpp"

namespace console {

namespace {

// Zones start at columns 1, 15, 29, 43 and 57; the next start, 71, is already the limit below, so
// the last usable zone is 57 to 70.
constexpr int kZoneWidth = 14;
constexpr int kLastZoneLimit = 71;  // a zone at or beyond this column is a new line
constexpr int kScrollRows = 24;     // rows 1 to 24 scroll; row 25 never does

}  // namespace

Console::Console(Platform& platform) : impl_(std::make_unique<Impl>(platform)) {
  impl_->screen.cursorVisible = true;
  impl_->clear();
}

// After endProgram() the channel list is empty and this loop does nothing.
Console::~Console() {
  // Files still open when the console goes (the program ended by a signal or a failure
  // past every handler) are given back, and with them their locks.
  for (const Channel& c : impl_->channels) {
    // A negative handle means there is no open file. The handle is closed before its temporary is
    // removed, since some systems refuse to delete an open file.
    if (c.handle >= 0) impl_->platform.files().closeFile(c.handle);
    // An output file that never took its name is not left behind.
    if (!c.temporary.empty()) impl_->platform.files().removeFile(c.temporary);
  }
}

const Screen& Console::screen() const {
  return impl_->screen;
}

PanelGrid& Console::panels() {
  const GridSize room = impl_->platform.panelRoom();
  // A change of room replaces the whole grid, so panels drawn before it are lost and must be drawn
  // again. The reference returned stays the same object.
  if (room != impl_->panels.size()) impl_->panels = PanelGrid(room);
  return impl_->panels;
}

void Console::presentPanels() {
  impl_->platform.presentPanels(impl_->panels);
}

// --- Writing characters --------------------------------------------------------------------

void Console::Impl::drawCell(int row, int column) {
  // Text on the graphics screen is drawn into the pixel memory with our own font.
  const auto& g = glyph(screen.at(row, column).ch);
  for (int line = 0; line < 8; ++line) {
    int y = (row - 1) * 8 + line;
    screen.graphics[graphicsByte(0, y) + static_cast<std::size_t>(column - 1)] =
        g[static_cast<std::size_t>(line)];
  }
}

void Console::Impl::putChar(std::uint8_t ch) {
  // From beginFailureReport() on, characters are also collected here; endProgram() needs them when
  // leaving the graphics screen wipes the report.
  if (reportedFailure) reportText += static_cast<char>(ch);
  Cell& cell = screen.at(screen.cursorRow, screen.cursorColumn);
  cell.ch = ch;
  if (screen.mode == ScreenMode::graphics) {
    cell.foreground = screen.graphicsColour;
    cell.background = colour::black;
    drawCell(screen.cursorRow, screen.cursorColumn);
  } else {
    cell.foreground = static_cast<std::uint8_t>(foreground);
    cell.background = static_cast<std::uint8_t>(background);
  }
  // Column 80 wraps at once, so the cursor never stands beyond the row and screen.at() stays in
  // range.
  if (screen.cursorColumn < kColumns) {
    ++screen.cursorColumn;
  } else {
    newLine();
  }
}

void Console::Impl::scrollUp() {
  // The ranges overlap, but a forward copy is right because the destination lies before the
  // source.
  std::copy(screen.cells.begin() + kColumns, screen.cells.begin() + kScrollRows * kColumns,
            screen.cells.begin());
  Cell blank{32, static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background)};
  if (screen.mode == ScreenMode::graphics) blank = Cell{32, screen.graphicsColour, 0};
  std::fill(screen.cells.begin() + (kScrollRows - 1) * kColumns,
            screen.cells.begin() + kScrollRows * kColumns, blank);
  // Pixel lines 0 to 191 hold rows 1 to 24: each moves up by one character row.
  const int lastLine = kScrollRows * 8;
  for (int y = 0; y < lastLine; ++y) {
    std::uint8_t* to = screen.graphics.data() + graphicsByte(0, y);
    if (y + 8 < lastLine) {
      std::memcpy(to, screen.graphics.data() + graphicsByte(0, y + 8), 80);
    } else {
      std::memset(to, 0, 80);
    }
  }
}

void Console::Impl::newLine() {
  if (reportedFailure) reportText += '\n';
  screen.cursorColumn = 1;
  // From row 24 the text scrolls and the cursor stays there. From row 25 it also scrolls and the
  // cursor goes up to 24, so only setCursor() reaches row 25.
  if (screen.cursorRow >= kScrollRows) {
    scrollUp();
    screen.cursorRow = kScrollRows;
  } else {
    ++screen.cursorRow;
  }
}

void Console::Impl::clear() {
  // The collected report follows the screen: what is wiped here is no longer part of it.
  // endProgram() therefore builds its lost report before it clears.
  reportText.clear();
  Cell blank{32, static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background)};
  if (screen.mode == ScreenMode::graphics) blank = Cell{32, screen.graphicsColour, 0};
  screen.cells.fill(blank);
  screen.graphics.fill(0);
  screen.cursorRow = 1;
  screen.cursorColumn = 1;
}

std::string shownText(std::string_view text) {
  // The characters writeText acts on instead of showing them.
  std::string shown(text);
  for (char& c : shown) {
    // These cases must match the ones writeText() acts on; a control code added there needs one
    // here too.
    switch (c) {
      case 7:
      case 10:
      case 12:
      case 13:
      case 28:
      case 29:
        c = '?';
        break;
      default:
        break;
    }
  }
  return shown;
}

void Console::Impl::writeText(std::string_view text) {
  for (char c : text) {
    auto ch = static_cast<std::uint8_t>(c);
    switch (ch) {
      case 7:
        beep();
        break;
      // Each of the two codes is a full new line, so a 13 followed by a 10 moves down twice.
      case 10:
      case 13:
        newLine();
        break;
      case 12:
        clear();
        break;
      case 28:
        // The cursor moves stop at the row's edges and leave the cells as they are.
        if (screen.cursorColumn < kColumns) ++screen.cursorColumn;
        break;
      case 29:
        if (screen.cursorColumn > 1) --screen.cursorColumn;
        break;
      default:
        putChar(ch);
    }
  }
}

void Console::Impl::writeItem(std::string_view text) {
  // Room counts the cursor's own column: at column 71 it is 10, so 11 characters start on a new
  // row. An item longer than 80 wraps in putChar().
  int room = kColumns + 1 - screen.cursorColumn;
  if (static_cast<int>(text.size()) > room && screen.cursorColumn != 1) newLine();
  writeText(text);
}

// --- Screen set-up -------------------------------------------------------------------------

void Console::setTextMode() {
  if (impl_->screen.mode != ScreenMode::text) {
    // A mode change starts the text screen afresh in the adapter's colours, light grey on
    // black, as the display itself does; colours set for an earlier text screen are gone.
    impl_->screen.mode = ScreenMode::text;
    // Mode and colours are set before clear(), which fills the blank cells from them.
    impl_->foreground = colour::white;
    impl_->background = colour::black;
    impl_->clear();
    impl_->changed();
  }
}

void Console::clearScreen() {
  impl_->clear();
  impl_->changed();
}

void Console::setCursor(std::optional<int> row, std::optional<int> column,
                        std::optional<bool> visible, std::optional<int> firstLine,
                        std::optional<int> lastLine) {
  // Every check comes before the first assignment, so a refused call leaves the cursor as it was.
  if (row && (*row < 1 || *row > kRows)) fail(FailureCode::illegalFunctionCall);
  if (column && (*column < 1 || *column > kColumns)) fail(FailureCode::illegalFunctionCall);
  if (firstLine && (*firstLine < 0 || *firstLine > 31)) fail(FailureCode::illegalFunctionCall);
  if (lastLine && (*lastLine < 0 || *lastLine > 31)) fail(FailureCode::illegalFunctionCall);
  Screen& s = impl_->screen;
  if (row) s.cursorRow = *row;
  if (column) s.cursorColumn = *column;
  if (visible) s.cursorVisible = *visible;
  impl_->changed();
}

int Console::cursorRow() const {
  return impl_->screen.cursorRow;
}
int Console::cursorColumn() const {
  return impl_->screen.cursorColumn;
}

void Console::setColors(std::optional<int> foreground, std::optional<int> background,
                        std::optional<int> border) {
  if (impl_->screen.mode == ScreenMode::graphics) fail(FailureCode::illegalFunctionCall);
  if (foreground && (*foreground < 0 || *foreground > 31)) fail(FailureCode::illegalFunctionCall);
  if (background && (*background < 0 || *background > 7)) fail(FailureCode::illegalFunctionCall);
  if (border && (*border < 0 || *border > 15)) fail(FailureCode::illegalFunctionCall);
  // The new colours apply to characters and blanks written from now on; cells already on the
  // screen keep theirs.
  if (foreground) impl_->foreground = *foreground;
  if (background) impl_->background = *background;
  if (border) {
    impl_->screen.border = static_cast<std::uint8_t>(*border);
    impl_->changed();
  }
}

// --- Printing ------------------------------------------------------------------------------

void Console::print(std::string_view text) {
  impl_->writeItem(text);
  impl_->changed();
}

void Console::zone() {
  Screen& s = impl_->screen;
  // Column 1 and column 14 both give 15, and column 15 gives 29. From column 57 on the result is
  // at least 71, which starts a new row.
  int next = ((s.cursorColumn - 1) / kZoneWidth + 1) * kZoneWidth + 1;
  if (next >= kLastZoneLimit) {
    impl_->newLine();
  } else {
    while (s.cursorColumn < next) impl_->putChar(' ');
  }
  impl_->changed();
}

void Console::newLine() {
  impl_->newLine();
  impl_->changed();
}

void Console::printLine(std::string_view text) {
  // Text that ends exactly in column 80 has already wrapped, so the new line after it leaves an
  // empty row.
  impl_->writeItem(text);
  impl_->newLine();
  impl_->changed();
}

void Console::tab(int column) {
  if (column < 1) column = 1;
  // Columns beyond 80 count round: 81 becomes 1 and 95 becomes 15.
  if (column > kColumns) column = (column - 1) % kColumns + 1;
  Screen& s = impl_->screen;
  // A column already passed is reached on the next row. The gap is filled with real blanks, which
  // overwrite what stood there.
  if (s.cursorColumn > column) impl_->newLine();
  while (s.cursorColumn < column) impl_->putChar(' ');
  impl_->changed();
}

void Console::spaces(int n) {
  if (n < 0) n = 0;
  // Whole rows drop out: 80 writes nothing and 85 writes 5 blanks.
  for (int i = 0; i < n % kColumns; ++i) impl_->putChar(' ');
  impl_->changed();
}

}  // namespace console
