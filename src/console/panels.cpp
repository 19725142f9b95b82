/*
 * Keeps a terminal-sized, row-major array of cells in which the classic screen's own cells stay
 * blank. Text passes from write through decodeUtf8 to put, where writable drops whatever falls on
 * the classic screen or off the terminal. Area clearing takes the same path, so callers need not
 * clip; encodeUtf8 turns a cell's character back into bytes.
 */
#include "console/panels.hpp"

#include <algorithm>
#include <string>

namespace console {

namespace {

const PanelCell kBlank{};

}  // namespace

// Negative sizes become 0 before the product, which would otherwise turn huge as size_t. cells_
// reads size_, so size_ must stay declared first.
PanelGrid::PanelGrid(GridSize terminal)
    : size_{std::max(terminal.rows, 0), std::max(terminal.columns, 0)},
      cells_(static_cast<std::size_t>(size_.rows) * static_cast<std::size_t>(size_.columns)) {}

// Overlaps below() in the corner: at 40 x 160 both hold rows 26-40 of columns 81-160.
PanelArea PanelGrid::right() const {
  return PanelArea{1, kColumns + 1, size_.rows, std::max(size_.columns - kColumns, 0)};
}

PanelArea PanelGrid::below() const {
  return PanelArea{kRows + 1, 1, std::max(size_.rows - kRows, 0), size_.columns};
}

bool PanelGrid::writable(int row, int column) const {
  if (row < 1 || column < 1 || row > size_.rows || column > size_.columns) return false;
  return row > kRows || column > kColumns;
}

const PanelCell& PanelGrid::at(int row, int column) const {
  // kBlank has static lifetime, so the returned reference stays valid.
  if (row < 1 || column < 1 || row > size_.rows || column > size_.columns) return kBlank;
  return cells_[static_cast<std::size_t>((row - 1) * size_.columns + (column - 1))];
}

void PanelGrid::put(int row, int column, PanelCell cell) {
  if (!writable(row, column)) return;
  cells_[static_cast<std::size_t>((row - 1) * size_.columns + (column - 1))] = cell;
}

int PanelGrid::write(int row, int column, std::string_view utf8, int foreground, int background) {
  for (char32_t ch : decodeUtf8(utf8)) {
    put(row, column,
        PanelCell{ch, static_cast<std::uint8_t>(foreground & 15),
                  static_cast<std::uint8_t>(background & 7)});
    // Dropped characters advance the column too, so the result can lie past the right edge.
    ++column;
  }
  return column;
}

void PanelGrid::clear(const PanelArea& area) {
  for (int row = area.top; row <= area.bottom(); ++row) {
    for (int column = area.left; column <= area.right(); ++column) put(row, column, kBlank);
  }
}

void PanelGrid::clear() {
  std::fill(cells_.begin(), cells_.end(), kBlank);
}

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    char32_t ch = extra == 0 ? byte : byte & (0x3F >> extra);
    // The last continuation byte, at i + extra, must lie inside the text; a stray 0x80-0xBF byte
    // fails both tests.
    bool whole = byte < 0x80 || (extra > 0 && i + static_cast<std::size_t>(extra) < text.size());
    for (int k = 1; whole && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      whole = (next & 0xC0) == 0x80;
      ch = (ch << 6) | (next & 0x3F);
    }
    if (!whole) {
      out += static_cast<char32_t>(byte);
      // Only one byte is skipped, so decoding resumes at the very next one.
      ++i;
      continue;
    }
    out += ch;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string encodeUtf8(char32_t ch) {
  std::string out;
  const auto c = static_cast<std::uint32_t>(ch);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2801 gives E2 A0 81.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace console
