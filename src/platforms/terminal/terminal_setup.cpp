/*
 * Turns facts the caller has gathered about the terminal, the locale and the drive settings into
 * decisions, without asking the system itself. A terminal refusal comes back as the text to show,
 * and nullopt means there is none. For drives nullopt is the refusal, while an empty string means
 * that no directory was given.
 */
#include "platforms/terminal/terminal_setup.hpp"

namespace console::terminal {

std::optional<std::string> terminalRefusal(const TerminalTraits& traits) {
  const std::string term = "orbitdesk: TERM=" + traits.type;
  if (traits.type.empty()) {
    return "orbitdesk: TERM is not set, so the terminal is unknown; set it to the terminal's "
           "type (such as xterm-256color)";
  }
  if (!traits.described) {
    return term +
           " has no terminfo entry here; set TERM to a known type (such as "
           "xterm-256color)";
  }
  if (traits.hardcopy || !traits.cursorAddressing) {
    return term +
           " cannot move the cursor; use a full-screen terminal (such as "
           "TERM=xterm-256color)";
  }
  if (traits.rows <= 0 || traits.columns <= 0) {
    return term +
           " does not tell its size; use a terminal window of at least 80 x 25, or "
           "set LINES and COLUMNS";
  }
  return std::nullopt;
}

CharsetDecision decideCharset(Charset chosen, const LocaleTraits& locale) {
  CharsetDecision d;
  if (chosen == Charset::ascii) return d;
  if (locale.utf8) {
    d.utf8 = true;
  } else if (locale.fallbackInstalled && (chosen == Charset::utf8 || locale.plain)) {
    // Only an explicit utf8 choice overrides a named locale that lacks UTF-8; otherwise the
    // fallback replaces just the plain C locale.
    d.utf8 = true;
    d.useFallback = true;
  } else {
    d.impossible = chosen == Charset::utf8;
  }
  return d;
}

std::string driveVariable(char drive) {
  char letter = (drive >= 'a' && drive <= 'z') ? static_cast<char>(drive - 'a' + 'A') : drive;
  return std::string("ORBITDESK_DRIVE_") + letter;
}

std::optional<std::string> driveDirectoryFor(char drive, const char* configured) {
  if (drive == '\0') return std::string();
  char letter = (drive >= 'a' && drive <= 'z') ? static_cast<char>(drive - 'a' + 'A') : drive;
  if (letter < 'A' || letter > 'F') return std::nullopt;
  if (configured == nullptr || *configured == '\0') return std::string();
  std::string path = configured;
  // The slash lets a file name be appended directly: data/c becomes data/c/. The path cannot be
  // empty here, so back() is valid.
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace console::terminal
