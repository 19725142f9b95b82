// Reads what the terminal's description and the terminal itself say about it. Kept apart
// from the rest of the platform: term.h defines macros with ordinary names.

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platforms/terminal/terminal_platform.hpp"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
// Capability macros that would take the names of our own fields.
#undef columns
#undef lines

namespace console::terminal {
namespace {

int positiveNumber(const char* text) {
  if (text == nullptr) return 0;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  return (end != text && *end == '\0' && value > 0 && value < 10000) ? static_cast<int>(value) : 0;
}

}  // namespace

TerminalTraits readTerminalTraits(int fd) {
  TerminalTraits traits;
  const char* type = std::getenv("TERM");
  traits.type = type != nullptr ? type : "";
  if (traits.type.empty()) return traits;
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) {
    // 1: a hardcopy terminal; 0: no entry, or one too generic to use; -1: no database.
    traits.described = error == 1;
    traits.hardcopy = error == 1;
    return traits;
  }
  traits.described = true;
  traits.hardcopy = tigetflag("hc") > 0;
  const char* cup = tigetstr("cup");
  traits.cursorAddressing = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  // The size as ncurses will take it: LINES and COLUMNS, the terminal's own report, the
  // terminfo entry.
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == 0) {
    traits.rows = size.ws_row;
    traits.columns = size.ws_col;
  }
  if (int n = positiveNumber(std::getenv("LINES")); n > 0) traits.rows = n;
  if (int n = positiveNumber(std::getenv("COLUMNS")); n > 0) traits.columns = n;
  if (traits.rows <= 0) traits.rows = std::max(tigetnum("lines"), 0);
  if (traits.columns <= 0) traits.columns = std::max(tigetnum("cols"), 0);
  del_curterm(cur_term);
  return traits;
}

}  // namespace console::terminal
