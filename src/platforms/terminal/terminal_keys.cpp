/*
 * Turns what ncurses reports into PC keys. KeyDecoder::feed gathers an Escape and the characters
 * after it in pending_ until a final character completes the sequence, which keyOfSequence then
 * splits into introducer, parameters and final. Input outside a sequence goes to decodeKey. The
 * time in since_ is that of the Escape and is not renewed by later characters, so one delay covers
 * the whole sequence. Without further input a waiting Escape comes out only when the caller runs
 * expire, at the time deadline gives.
 */
#include "platforms/terminal/terminal_keys.hpp"

#include "platforms/terminal/terminal_view.hpp"

namespace console::terminal {
namespace {

constexpr char kEscape = '\x1b';
// Longer than any key's sequence: something else, dropped.
constexpr std::size_t kLongestSequence = 16;

Key extended(int scan) {
  return Key{Key::Kind::extended, static_cast<std::uint8_t>(scan)};
}
Key ordinary(char c) {
  return Key{Key::Kind::ordinary, static_cast<std::uint8_t>(c)};
}

// The numbers of a parameter list "1;5" (an empty one stands for the default, 1).
std::vector<int> parameters(std::string_view text) {
  std::vector<int> numbers;
  if (text.empty()) return numbers;
  int value = 0;
  bool digits = false;
  for (char c : text) {
    if (c == ';') {
      // A place without digits counts as 1, so ";5" gives 1 and 5.
      numbers.push_back(digits ? value : 1);
      value = 0;
      digits = false;
    } else if (c >= '0' && c <= '9') {
      // Digits are ignored once the value reaches 1000, so it stays at 9999 or below and cannot
      // overflow.
      value = value < 1000 ? value * 10 + (c - '0') : value;
      digits = true;
    } else {
      return {};  // private markers and intermediates: no key of ours
    }
  }
  numbers.push_back(digits ? value : 1);
  return numbers;
}

// The key of a final letter shared by both forms: cursor keys, Home, End and F1-F4.
std::optional<Key> letterKey(char final, bool ctrl) {
  switch (final) {
    case 'A':
      return extended(scan::up);
    case 'B':
      return extended(scan::down);
    case 'C':
      return extended(ctrl ? scan::ctrlRight : scan::right);
    case 'D':
      return extended(ctrl ? scan::ctrlLeft : scan::left);
    case 'H':
      return extended(ctrl ? scan::ctrlHome : scan::home);
    case 'F':
      return extended(ctrl ? scan::ctrlEnd : scan::end);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      // The four letters follow each other, so 'R' is f1 + 2, which is F3.
      return extended(scan::f1 + (final - 'P'));
    default:
      return std::nullopt;
  }
}

// The key of "[n~" (VT220 editing and function keys).
std::optional<Key> tildeKey(int n, bool ctrl) {
  switch (n) {
    case 1:
    case 7:
      return extended(ctrl ? scan::ctrlHome : scan::home);
    case 2:
      return extended(scan::insert);
    case 3:
      return extended(scan::del);
    case 4:
    case 8:
      return extended(ctrl ? scan::ctrlEnd : scan::end);
    case 5:
      return extended(ctrl ? scan::ctrlPageUp : scan::pageUp);
    case 6:
      return extended(ctrl ? scan::ctrlPageDown : scan::pageDown);
    case 23:
      return extended(scan::f11);
    case 24:
      return extended(scan::f12);
    default:
      break;
  }
  if (n >= 11 && n <= 15) return extended(scan::f1 + (n - 11));  // F1-F5
  if (n >= 17 && n <= 21) return extended(scan::f6 + (n - 17));  // F6-F10
  return std::nullopt;
}

}  // namespace

// sequence := "[" parameters final | "[[" letter | "O" [parameters] final
// parameters := number {";" number}; the second number is the modifier (5: Ctrl)
std::optional<Key> keyOfSequence(std::string_view sequence) {
  if (sequence.size() < 2) return std::nullopt;
  const char introducer = sequence.front();
  const char final = sequence.back();
  // This form has to be taken first: its second bracket would reach parameters as a body and be
  // rejected.
  if (sequence.size() == 3 && sequence.substr(0, 2) == "[[") {
    // The Linux console's F1-F5.
    if (final >= 'A' && final <= 'E') return extended(scan::f1 + (final - 'A'));
    return std::nullopt;
  }
  std::string_view body = sequence.substr(1, sequence.size() - 2);
  std::vector<int> numbers = parameters(body);
  // An empty list from a body that is not empty means parameters refused it; "[A" has an empty
  // body and goes on.
  if (numbers.empty() && !body.empty()) return std::nullopt;
  // The modifier is 1 plus a mask: 1 Shift, 2 Alt, 4 Ctrl. The single number of an SS3 form
  // ("O5D") is a modifier too.
  int modifier = numbers.size() >= 2 ? numbers[1] : 1;
  if (introducer == 'O' && numbers.size() == 1) modifier = numbers[0];
  // Modifier 5 less 1 is 4, so Ctrl is set; 6 gives 5, Shift with Ctrl, and counts too. The lower
  // bound keeps out 0, since -1 has every bit set and would read as Ctrl.
  const bool ctrl = modifier >= 1 && ((modifier - 1) & 4) != 0;
  if (introducer == '[') {
    if (final == '~') return tildeKey(numbers.empty() ? 1 : numbers[0], ctrl);
    if (final == 'Z') return extended(scan::shiftTab);  // Shift-Tab
    return letterKey(final, ctrl);
  }
  if (introducer != 'O') return std::nullopt;
  // The keypad in application mode sends its keys' characters this way.
  constexpr std::string_view kKeypad = "jklmnopqrstuvwxy";
  constexpr std::string_view kKeypadChars = "*+,-./0123456789";
  // The two strings run in parallel: 'p' is at index 6 in the first, and index 6 in the second is
  // '0'.
  if (std::size_t at = kKeypad.find(final); at != std::string_view::npos) {
    return ordinary(kKeypadChars[at]);
  }
  if (final == 'M') return ordinary(13);
  if (final == 'X') return ordinary('=');
  return letterKey(final, ctrl);
}

void KeyDecoder::feed(const RawKey& raw, const KeyCodes& codes, std::int64_t nowMicros,
                      std::vector<Key>& out) {
  // Expiring first keeps a character that comes too late from being joined to an old Escape.
  expire(nowMicros, out);
  if (!pending_.empty()) {
    // A key code becomes -1, which fails the range test below, so it ends the waiting sequence and
    // is then decoded by itself.
    const int c = raw.isKeyCode ? -1 : raw.code;
    const bool linuxForm = pending_ == "\x1b[[";
    if (c >= 0x20 && c <= 0x7e) {
      const char ch = static_cast<char>(c);
      // Only '[' or 'O' may follow the Escape; with anything else the Escape counts as a key of
      // its own.
      if (pending_.size() == 1) {
        if (ch == '[' || ch == 'O') {
          pending_ += ch;
          return;
        }
      } else if (pending_ == "\x1b[" && ch == '[') {
        pending_ += ch;
        // Characters from 0x40 up are finals, those below are parameters. For "[20~" the digits
        // are gathered and '~' completes it: tildeKey gets 20 and returns f6 + 3, which is F9. An
        // unknown sequence is cleared without giving a key.
        return;
      } else if (ch >= 0x40) {
        pending_ += ch;
        if (auto key = keyOfSequence(std::string_view(pending_).substr(1))) out.push_back(*key);
        pending_.clear();
        return;
      } else if (!linuxForm && pending_.size() < kLongestSequence) {
        pending_ += ch;
        return;
      }
    }
    // What waited ends here, but the new input is still handled below: Escape followed at once by
    // 'a' gives both keys in that order, and a second Escape starts a new wait.
    flush(out);
  }
  if (!raw.isKeyCode && raw.code == kEscape) {
    pending_ = std::string(1, kEscape);
    since_ = nowMicros;
    return;
  }
  if (auto key = decodeKey(raw, codes)) out.push_back(*key);
}

void KeyDecoder::expire(std::int64_t nowMicros, std::vector<Key>& out) {
  if (!pending_.empty() && nowMicros - since_ >= kEscapeDelayMicros) flush(out);
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  // The same sum as in expire, so calling expire at exactly this time already ends the wait.
  return since_ + kEscapeDelayMicros;
}

void KeyDecoder::flush(std::vector<Key>& out) {
  // A size of 1 is the Escape alone; anything longer is a broken sequence and gives no key.
  if (pending_.size() == 1) out.push_back(ordinary(kEscape));
  pending_.clear();
}

std::optional<Key> decodeKey(const RawKey& raw, const KeyCodes& codes) {
  auto ordinary = [](int code) {
    return Key{Key::Kind::ordinary, static_cast<std::uint8_t>(code)};
  };
  auto extended = [](int scan) {
    return Key{Key::Kind::extended, static_cast<std::uint8_t>(scan)};
  };
  if (!raw.isKeyCode) {
    int c = raw.code;
    if (c == 3) return Key{Key::Kind::breakKey, 0};
    // Line feed and carriage return both become Enter, as 8 and 127 below both become Backspace.
    if (c == 10 || c == 13) return ordinary(13);
    if (c == 8 || c == 127) return ordinary(8);
    if (c >= 0 && c < 127) return ordinary(c);
    // Characters beyond ASCII are given their code page 437 byte; one that has none gives no key.
    if (auto b = cp437FromUnicode(static_cast<char32_t>(c))) return ordinary(*b);
    return std::nullopt;
  }
  int c = raw.code;
  if (c == codes.f9) return extended(scan::f9);
  if (c == codes.f10) return extended(scan::f10);
  if (c == codes.up) return extended(scan::up);
  if (c == codes.down) return extended(scan::down);
  if (c == codes.left) return extended(scan::left);
  if (c == codes.right) return extended(scan::right);
  if (c == codes.home) return extended(scan::home);
  if (c == codes.end) return extended(scan::end);
  if (c == codes.pageUp) return extended(scan::pageUp);
  if (c == codes.pageDown) return extended(scan::pageDown);
  if (c == codes.insert) return extended(scan::insert);
  if (c == codes.del) return extended(scan::del);
  if (c == codes.backspace) return ordinary(8);
  if (c == codes.enter) return ordinary(13);
  struct Named {
    std::string_view name;
    int scan;
  };
  // Keys without a field in KeyCodes are matched by name, since ncurses has no fixed code for
  // extended ones such as kLFT5. F9 and F10 are absent because their codes were compared above.
  static constexpr Named kNamed[] = {
      {"kLFT5", scan::ctrlLeft},  {"kRIT5", scan::ctrlRight},  // with Ctrl
      {"kEND5", scan::ctrlEnd},   {"kHOM5", scan::ctrlHome},  {"KEY_A1", scan::home},
      {"KEY_A3", scan::pageUp},  // keypad corners
      {"KEY_C1", scan::end},      {"KEY_C3", scan::pageDown}, {"KEY_F(1)", scan::f1},
      {"KEY_F(2)", scan::f1 + 1}, {"KEY_F(3)", scan::f1 + 2}, {"KEY_F(4)", scan::f1 + 3},
      {"KEY_F(5)", scan::f1 + 4}, {"KEY_F(6)", scan::f6},     {"KEY_F(7)", scan::f6 + 1},
      {"KEY_F(8)", scan::f6 + 2}, {"KEY_F(11)", scan::f11},   {"KEY_F(12)", scan::f12},
  };
  for (const Named& named : kNamed) {
    if (raw.name == named.name) return extended(named.scan);
  }
  return std::nullopt;
}

}  // namespace console::terminal
