#pragma once

// What the terminal, the locale and the environment decide at start: whether the terminal
// can show the screen, the character set of the output, the drives' directories.

#include <optional>
#include <string>

#include "platforms/terminal/terminal_charset.hpp"

namespace console::terminal {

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

/// The directory a drive letter stands for: A-F (either case) and '\0' the current
/// directory ("") unless `configured` (the value of ORBITDESK_DRIVE_<LETTER>, may be null)
/// names one, which then ends in '/'; other letters are unknown (nullopt).
std::optional<std::string> driveDirectoryFor(char drive, const char* configured);

/// The environment variable that names the directory of a drive letter A-F.
std::string driveVariable(char drive);

}  // namespace console::terminal
