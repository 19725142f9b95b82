/*
 * Turns screen cells into characters and colours that a terminal can show, keeping no state
 * between calls. cellView works from a cell's code page byte in text mode and from its pixels in
 * graphics mode, and leaves the colours as PC numbers, which attributesFor translates for the
 * terminal's colour count. finalScreenText goes over the text bytes alone, with sgrFor turning the
 * same attributes into escape sequences. asciiFor supplies the plain characters for code page
 * bytes wherever UTF-8 is off.
 */
#include "platforms/terminal/terminal_view.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "console/cp437.hpp"
#include "console/font8x8.hpp"
#include "console/panels.hpp"

namespace console::terminal {
namespace {

// ASCII stand-ins for the accented letters and signs 128-175 and the Greek letters and
// signs 224-255 of code page 437.
constexpr std::string_view kAscii128 = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--//!<>";
constexpr std::string_view kAscii224 = "aBGpSsutFTOd8fen=+><()/~o..vn2# ";
constexpr std::string_view kAsciiControl = " *******#o#*****><|!PS-|^v><L-^v";  // 0..31

static_assert(kAscii128.size() == 48 && kAscii224.size() == 32 && kAsciiControl.size() == 32);

// The 8 pixel rows of the graphics cell at row, column (1-based).
void cellPixels(const Screen& screen, int row, int column, std::uint8_t (&pixels)[8]) {
  for (int line = 0; line < 8; ++line) {
    int y = (row - 1) * 8 + line;
    pixels[line] = screen.graphics[graphicsByte((column - 1) * 8, y)];
  }
}

// The offset from U+2800 has one bit per dot: U+2847 leaves 0x47, four dots. A character below the
// braille block would wrap round to a huge offset.
int dotCount(char32_t braille) {
  int n = 0;
  for (unsigned bits = static_cast<unsigned>(braille - 0x2800); bits != 0; bits >>= 1)
    n += bits & 1;
  return n;
}

// SGR parameters for a PC colour pair, drawn as the live display draws it on a terminal of
// `colourCount` colours (8: bright colours in bold); "\033[0m" for the terminal's own
// colours (grey on black).
std::string sgrFor(const Cell& cell, int colourCount) {
  int fg = cell.foreground & 15;
  int bg = cell.background & 7;
  bool blink = cell.foreground >= 16;
  if (fg == 7 && bg == 0 && !blink) return "\033[0m";
  // The foreground goes in whole, not as fg, because attributesFor reads blinking from values of
  // 16 and up.
  Attributes a = attributesFor(cell.foreground, bg, colourCount);
  char colours[32] = "";
  if (a.foreground >= 0) {
    // Foreground 12 on background 1 gives ";91;44" with 16 colours, and ";31;44" plus bold with 8.
    std::snprintf(colours, sizeof colours, ";%d;%d",
                  a.foreground < 8 ? 30 + a.foreground : 90 + a.foreground - 8, 40 + a.background);
  }
  char buffer[48];
  // The leading 0 clears the previous cell's bold, blink and colours, so each sequence stands on
  // its own.
  std::snprintf(buffer, sizeof buffer, "\033[0%s%s%sm", a.bold ? ";1" : "", colours,
                a.blink ? ";5" : "");
  return buffer;
}

// The foreground is ignored, since a blank shows none of it; a coloured background keeps the row.
bool blankDefault(const Screen& screen, int row) {
  for (int column = 1; column <= kColumns; ++column) {
    const Cell& cell = screen.at(row, column);
    bool blankChar = cell.ch == 32 || cell.ch == 0 || cell.ch == 255;
    if (!blankChar || cell.background != 0) return false;
  }
  return true;
}

}  // namespace

char32_t panelCharacter(char32_t ch, bool utf8) {
  if (utf8 || ch < 128) return ch;
  if (ch >= 0x2800 && ch <= 0x28FF) {
    const int dots = dotCount(ch);
    return dots == 0 ? U' ' : dots <= 2 ? U'.' : dots <= 4 ? U':' : U'#';
  }
  if (auto byte = cp437FromUnicode(ch)) return static_cast<char32_t>(asciiFor(*byte));
  return U'?';
}

// PC colours hold blue in bit 0 and red in bit 2, ANSI the reverse, so 1 and 4 change places, as
// do 3 and 6. Bit 3, brightness, stays: 11 becomes 6 + 8 = 14.
int terminalColour(int pcColour) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pcColour & 7] + ((pcColour & 8) ? 8 : 0);
}

Attributes attributesFor(int foreground, int background, int colourCount) {
  Attributes a;
  a.blink = foreground >= 16;
  int fg = foreground & 15;
  int bg = background & 15;
  if (colourCount >= 16) {
    a.foreground = terminalColour(fg);
    a.background = terminalColour(bg);
  } else if (colourCount >= 8) {
    a.foreground = terminalColour(fg & 7);
    // A bright background loses its brightness here, as bold can only stand for a bright
    // foreground.
    a.background = terminalColour(bg & 7);
    a.bold = (fg & 8) != 0;
  } else {
    a.bold = (fg & 8) != 0;
    a.reverse = (bg & 7) != 0;
  }
  return a;
}

char32_t brailleFor(const std::uint8_t (&pixels)[8]) {
  // Dot bits of the braille block: left column dots 1, 2, 3, 7, right column 4, 5, 6, 8.
  static constexpr unsigned kLeft[4] = {0x01, 0x02, 0x04, 0x40};
  static constexpr unsigned kRight[4] = {0x08, 0x10, 0x20, 0x80};
  unsigned bits = 0;
  for (int dotRow = 0; dotRow < 4; ++dotRow) {
    // Two pixel rows merge into one dot row, and each half byte into one dot: a lone 0x80 in the
    // top row sets bit 0x01, giving U+2801.
    unsigned two = static_cast<unsigned>(pixels[2 * dotRow] | pixels[2 * dotRow + 1]);
    if (two & 0xF0) bits |= kLeft[dotRow];
    if (two & 0x0F) bits |= kRight[dotRow];
  }
  return static_cast<char32_t>(0x2800 + bits);
}

char asciiFor(std::uint8_t ch) {
  if (ch < 32) return kAsciiControl[ch];
  if (ch < 127) return static_cast<char>(ch);
  if (ch == 127) return '^';
  if (ch < 176) return kAscii128[ch - 128];
  if (ch < 179) return '#';
  // The tests run upwards, so 179 to 218 are left here: 186 gives '|', while corners and junctions
  // such as 201 give '+'.
  if (ch <= 218) {
    if (ch == 179 || ch == 186) return '|';
    if (ch == 196) return '-';
    if (ch == 205) return '=';
    return '+';
  }
  if (ch < 224) return '#';
  return kAscii224[ch - 224];
}

std::optional<std::uint8_t> cp437FromUnicode(char32_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<std::uint8_t>(ch);
  // Byte 0 is never an answer, and the lowest matching byte wins. The counter is an int because a
  // byte could not reach 256 to end the loop.
  for (int b = 1; b < 256; ++b) {
    if (cp437ToUnicode(static_cast<std::uint8_t>(b)) == ch) return static_cast<std::uint8_t>(b);
  }
  return std::nullopt;
}

CellView cellView(const Screen& screen, int row, int column, bool utf8) {
  const Cell& cell = screen.at(row, column);
  CellView view;
  if (screen.mode == ScreenMode::text) {
    view.ch = utf8 ? cp437ToUnicode(cell.ch) : static_cast<char32_t>(asciiFor(cell.ch));
    view.foreground = cell.foreground;
    view.background = cell.background;
    return view;
  }
  view.foreground = screen.graphicsColour;
  view.background = colour::black;
  std::uint8_t pixels[8];
  cellPixels(screen, row, column, pixels);
  // The cell's byte alone is not enough: graphics may have changed its pixels, so the character
  // counts only while all eight lines still match its glyph.
  const auto& shape = glyph(cell.ch);
  bool isGlyph = true;
  bool blank = true;
  for (int line = 0; line < 8; ++line) {
    isGlyph = isGlyph && pixels[line] == shape[line];
    blank = blank && pixels[line] == 0;
  }
  // Blank comes first, because the ASCII branch below would show a cell without dots as '.'.
  if (blank) {
    view.ch = U' ';
  } else if (isGlyph) {
    view.ch = utf8 ? cp437ToUnicode(cell.ch) : static_cast<char32_t>(asciiFor(cell.ch));
  } else {
    char32_t braille = brailleFor(pixels);
    if (utf8) {
      view.ch = braille;
    } else {
      int dots = dotCount(braille);
      view.ch = dots <= 2 ? U'.' : dots <= 4 ? U':' : U'#';
    }
  }
  return view;
}

bool ringsBell(double hz, std::int64_t durationMicros) {
  return hz >= 700 && hz <= 900 && durationMicros >= 150000 && durationMicros <= 300000;
}

bool showsCursor(const Screen& screen) {
  return screen.cursorVisible && (screen.mode == ScreenMode::text || screen.lineInput);
}

std::string finalScreenText(const Screen& screen, bool utf8, int colourCount) {
  bool colours = colourCount >= 8;
  int lastRow = 0;
  for (int row = 1; row <= kRows; ++row) {
    if (!blankDefault(screen, row)) lastRow = row;
  }
  std::string out;
  for (int row = 1; row <= lastRow; ++row) {
    std::string line;
    // Starts empty on each row, so the first cell always writes its colours again after the reset
    // that ended the row above.
    std::string current;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      if (colours) {
        std::string sgr = sgrFor(cell, colourCount);
        if (sgr != current) line += sgr;
        current = sgr;
      }
      line += utf8 ? cp437ToUtf8(cell.ch) : std::string(1, asciiFor(cell.ch));
    }
    if (colours) {
      // Trailing blanks stay in a coloured line, since they may show a background.
      line += "\033[0m";
    } else {
      // On a row of spaces the search gives npos, and npos + 1 is 0, so the whole line is erased.
      line.erase(line.find_last_not_of(' ') + 1);
    }
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace console::terminal
