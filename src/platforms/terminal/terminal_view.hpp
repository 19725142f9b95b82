#pragma once

// How the terminal draws the cells: the characters and colours of the screen and the
// panels, as pure functions of the screen snapshot, the colour count and the character set,
// so that they are tested without a terminal. terminal_platform.cpp only carries them out.
// Beside it: terminal_layout (where things go), terminal_setup (the decisions at start),
// terminal_keys (the keys).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.hpp"
#include "platforms/terminal/terminal_charset.hpp"

namespace console::terminal {

/// What a panel cell shows: its character, or with `utf8` false a plain-ASCII stand-in
/// (braille as . : # by its dots, as the map; other characters through code page 437).
char32_t panelCharacter(char32_t ch, bool utf8);

/// How one PC colour pair is drawn on a terminal with `colourCount` colours: terminal
/// colour numbers (ANSI order: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
/// 7 white, 8-15 bright), -1 for none (a terminal without colours).
struct Attributes {
  int foreground = -1;
  int background = -1;
  bool bold = false;     // bright foreground on a terminal of 8 colours (or none)
  bool blink = false;    // foreground 16-31
  bool reverse = false;  // a terminal without colours: a coloured background as reverse
  bool operator==(const Attributes&) const = default;
};
Attributes attributesFor(int foreground, int background, int colourCount);

/// The terminal colour of a PC colour 0-15 (blue 1 is ANSI 4, red 4 is ANSI 1, ...).
int terminalColour(int pcColour);

/// What one screen cell shows: a character and the PC colours to draw it in.
struct CellView {
  char32_t ch = U' ';
  std::uint8_t foreground = colour::white;
  std::uint8_t background = colour::black;
  bool operator==(const CellView&) const = default;
};

/// The cell at `row`, `column` (1-based) of a screen. In text mode the code page 437 byte
/// as Unicode (NUL as a blank). In graphics mode the cell's character when its 8 x 8 pixels
/// are exactly that character's glyph, otherwise one braille character (a dot for every
/// 4 x 2 pixel block with a lit pixel), lit colour on black. With `utf8` false everything
/// is plain ASCII.
CellView cellView(const Screen& screen, int row, int column, bool utf8);

/// The braille character for the 8 x 8 pixels of a cell (rows top first, MSB leftmost).
char32_t brailleFor(const std::uint8_t (&pixels)[8]);

/// The code page 437 byte of a typed Unicode character, nullopt when it has none.
std::optional<std::uint8_t> cp437FromUnicode(char32_t ch);

/// A plain-ASCII stand-in for a code page 437 byte (box lines as - | +, blocks as #, ...).
char asciiFor(std::uint8_t ch);

/// The final text screen as text for the normal terminal: one line per row, with the
/// colours as ANSI sequences on a terminal of 8 or 16 colours drawn as the live display
/// draws them (8: bright colours in bold; the PC's grey on black as the terminal's own
/// colours), trailing blank rows in black left out.
std::string finalScreenText(const Screen& screen, bool utf8, int colourCount);

/// Whether a tone is the beep (800 Hz for 0.22 s), which rings the terminal bell where no
/// sound card opens; every other tone is then silent.
bool ringsBell(double hz, std::int64_t durationMicros);

/// Whether the terminal shows its cursor: on the text screen when the program shows it;
/// the map screen draws none of its own, but a line being typed shows it there too.
bool showsCursor(const Screen& screen);

}  // namespace console::terminal
