#pragma once

// The terminal's decisions as pure functions of the values they depend on (terminal size,
// colour count, locale, the screen snapshot, the key the terminal reported), so that they
// are tested without a terminal. terminal_platform.cpp only carries them out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/platform.hpp"
#include "platforms/terminal/terminal_charset.hpp"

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

/// What a panel cell shows: its character, or with `utf8` false a plain-ASCII stand-in
/// (braille as . : # by its dots, as the map; other characters through code page 437).
char32_t panelCharacter(char32_t ch, bool utf8);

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

/// What the terminal's description and the terminal itself say about it at start.
struct TerminalTraits {
  std::string type;               // TERM, empty when unset
  bool described = false;         // terminfo has a usable entry for it
  bool hardcopy = false;          // it prints on paper
  bool cursorAddressing = false;  // it can move the cursor to a row and column
  int rows = 0;                   // its size, 0 when it does not tell
  int columns = 0;
};

/// The one line that refuses a terminal the screen cannot be shown on (no terminfo entry,
/// no cursor addressing, no known size), saying what it lacks and what to use instead;
/// nullopt for a usable terminal. A terminal that is only too small is usable: the program
/// asks it to grow and shows the enlarge notice meanwhile.
std::optional<std::string> terminalRefusal(const TerminalTraits& traits);

/// What the locale says about UTF-8 at start: its character set, whether it is the plain
/// C (or POSIX) locale, which is what an unset LANG gives, and whether a UTF-8 locale to
/// fall back on (C.UTF-8) is installed.
struct LocaleTraits {
  bool utf8 = false;
  bool plain = false;
  bool fallbackInstalled = false;
};

/// How the screen output is encoded.
struct CharsetDecision {
  bool utf8 = false;         // UTF-8 (braille map, box lines) rather than ASCII stand-ins
  bool useFallback = false;  // take the installed UTF-8 locale for the character set
  bool impossible = false;   // UTF-8 was forced, but no UTF-8 locale is there to give it
};

/// auto: UTF-8 when the locale is UTF-8, or when it is the plain C locale (nothing chosen)
/// and a UTF-8 locale is installed; ASCII for a locale that names another character set.
/// utf8 and ascii force it (utf8 through the installed locale when needed).
CharsetDecision decideCharset(Charset chosen, const LocaleTraits& locale);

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

/// A plain-ASCII stand-in for a code page 437 byte (box lines as - | +, blocks as #, ...).
char asciiFor(std::uint8_t ch);

/// The code page 437 byte of a typed Unicode character, nullopt when it has none.
std::optional<std::uint8_t> cp437FromUnicode(char32_t ch);

/// What the terminal reported: a character, or a key code with its terminfo name
/// (ncurses' keyname, e.g. "KEY_F(9)" or "kLFT5").
struct RawKey {
  bool isKeyCode = false;
  int code = 0;           // the character, or the key code
  std::string_view name;  // key name for key codes
};

/// Key codes of the ncurses keypad, passed in so that the decision stays pure.
struct KeyCodes {
  int f9, f10, up, down, left, right, home, end, pageUp, pageDown, insert, del, backspace, enter;
};

/// The PC key for a terminal key, nullopt for keys the PC keyboard has no use for.
std::optional<Key> decodeKey(const RawKey& raw, const KeyCodes& codes);

/// The final text screen as text for the normal terminal: one line per row, with the
/// colours as ANSI sequences on a terminal of 8 or 16 colours drawn as the live display
/// draws them (8: bright colours in bold; the PC's grey on black as the terminal's own
/// colours), trailing blank rows in black left out.
std::string finalScreenText(const Screen& screen, bool utf8, int colourCount);

/// The directory a drive letter stands for: A-F (either case) and '\0' the current
/// directory ("") unless `configured` (the value of ORBITDESK_DRIVE_<LETTER>, may be null)
/// names one, which then ends in '/'; other letters are unknown (nullopt).
std::optional<std::string> driveDirectoryFor(char drive, const char* configured);

/// The environment variable that names the directory of a drive letter A-F.
std::string driveVariable(char drive);

/// The program's failure code for an error of writing to the printer device: 27 out of
/// paper (ENOSPC), 25 device fault (EIO), 24 timeout (EAGAIN, EBUSY, ETIMEDOUT, ENODEV,
/// ENXIO), else 57.
int printerFailureCode(int error);

/// Whether a tone is the beep (800 Hz for 0.22 s), which rings the terminal bell where no
/// sound card opens; every other tone is then silent.
bool ringsBell(double hz, std::int64_t durationMicros);

/// Whether the terminal shows its cursor: on the text screen when the program shows it;
/// the map screen draws none of its own, but a line being typed shows it there too.
bool showsCursor(const Screen& screen);

/// Encodes one code point as UTF-8.
std::string utf8Of(char32_t ch);

}  // namespace console::terminal
