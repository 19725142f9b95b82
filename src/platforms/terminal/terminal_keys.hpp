#pragma once

// The escape sequences of the usual VT220 and xterm keys, read where the terminal's terminfo
// entry does not name them (TERM=vt100 has no F9, Home or Delete): ncurses then hands over
// Escape and the rest of the sequence as characters, and this decoder joins them into the
// one PC key they stand for, so that a key never arrives as Escape plus text. Also the PC
// key of each key ncurses reports.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.hpp"

namespace console::terminal {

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

/// How long an Escape waits for the rest of a sequence before it counts as the Escape key.
inline constexpr std::int64_t kEscapeDelayMicros = 25000;

/// The PC key of a complete sequence given without its leading Escape ("[20~" is F9, "OA"
/// is Up, "[1;5D" is Ctrl-Left); nullopt for a sequence of no key the PC has.
std::optional<Key> keyOfSequence(std::string_view sequence);

/// Turns what the terminal reports, key by key, into PC keys, joining escape sequences.
class KeyDecoder {
 public:
  /// Takes one terminal key received at `nowMicros`; appends the PC keys it completes.
  void feed(const RawKey& raw, const KeyCodes& codes, std::int64_t nowMicros,
            std::vector<Key>& out);
  /// An Escape that nothing has followed for kEscapeDelayMicros becomes the Escape key; a
  /// sequence left unfinished that long is dropped.
  void expire(std::int64_t nowMicros, std::vector<Key>& out);
  /// When expire has something to do; nullopt while nothing waits.
  std::optional<std::int64_t> deadline() const;

 private:
  // Ends what waits because something else came: a lone Escape is the Escape key, a
  // sequence cut short is dropped.
  void flush(std::vector<Key>& out);

  std::string pending_;  // the Escape and what followed it; empty when nothing waits
  std::int64_t since_ = 0;
};

}  // namespace console::terminal
