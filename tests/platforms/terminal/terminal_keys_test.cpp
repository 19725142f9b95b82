#include "platforms/terminal/terminal_keys.hpp"

#include <gtest/gtest.h>

namespace console::terminal {
namespace {

Key extended(int c) {
  return Key{Key::Kind::extended, static_cast<std::uint8_t>(c)};
}
Key ordinary(int c) {
  return Key{Key::Kind::ordinary, static_cast<std::uint8_t>(c)};
}
const Key kEscapeKey = ordinary(27);

// ncurses' key codes as a terminal without F9 in its terminfo has them.
const KeyCodes kCodes{1009, 1010, 1072, 1080, 1075, 1077, 1071,
                      1079, 1073, 1081, 1082, 1083, 1008, 1013};

// Feeds the characters of `text` at `now`, as ncurses hands over an unnamed sequence.
void type(KeyDecoder& decoder, std::string_view text, std::int64_t now, std::vector<Key>& out) {
  for (char c : text)
    decoder.feed(RawKey{false, static_cast<unsigned char>(c), ""}, kCodes, now, out);
}

TEST(TerminalKeySequences, VtAndXtermSequencesBecomePcKeys) {
  struct Row {
    std::string_view sequence;
    std::optional<Key> expected;
  };
  const Row rows[] = {
      {"[20~", extended(67)},   {"[21~", extended(68)},   {"[11~", extended(59)},
      {"[15~", extended(63)},   {"[17~", extended(64)},   {"[23~", extended(133)},
      {"[24~", extended(134)},  {"OP", extended(59)},     {"OS", extended(62)},
      {"[1;2P", extended(59)},  {"[[A", extended(59)},    {"[[E", extended(63)},
      {"[A", extended(72)},     {"OB", extended(80)},     {"[C", extended(77)},
      {"OD", extended(75)},     {"[1~", extended(71)},    {"[7~", extended(71)},
      {"[H", extended(71)},     {"OH", extended(71)},     {"[4~", extended(79)},
      {"[8~", extended(79)},    {"[F", extended(79)},     {"[2~", extended(82)},
      {"[3~", extended(83)},    {"[5~", extended(73)},    {"[6~", extended(81)},
      {"[1;5D", extended(115)}, {"[1;5C", extended(116)}, {"[1;5H", extended(119)},
      {"[1;5F", extended(117)}, {"[4;5~", extended(117)}, {"O5D", extended(115)},
      {"[1;2D", extended(75)},  {"[Z", extended(15)},     {"OM", ordinary(13)},
      {"Op", ordinary('0')},    {"Oy", ordinary('9')},    {"On", ordinary('.')},
      {"Ok", ordinary('+')},    {"[22~", std::nullopt},   {"[99~", std::nullopt},
      {"[?1;2c", std::nullopt}, {"[G", std::nullopt},     {"Oz", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sequence);
    EXPECT_EQ(keyOfSequence(row.sequence), row.expected);
  }
}

TEST(TerminalKeyDecoder, ASequenceIsOneKeyAndNeverEscapePlusText) {
  KeyDecoder decoder;
  std::vector<Key> out;
  type(decoder, "a\x1b[20~b\x1bOA\x1b[1;5D", 1000, out);
  EXPECT_EQ(out, (std::vector<Key>{ordinary('a'), extended(67), ordinary('b'), extended(72),
                                   extended(115)}));
  EXPECT_FALSE(decoder.deadline());

  // A sequence of no PC key is dropped whole.
  out.clear();
  type(decoder, "\x1b[99~x", 1000, out);
  EXPECT_EQ(out, std::vector<Key>{ordinary('x')});

  // A sequence split over two reads is still one key.
  out.clear();
  type(decoder, "\x1b[2", 1000, out);
  EXPECT_TRUE(out.empty());
  type(decoder, "1~", 1000 + kEscapeDelayMicros - 1, out);
  EXPECT_EQ(out, std::vector<Key>{extended(68)});
}

TEST(TerminalKeyDecoder, ALoneEscapeIsEscapeAfterTheDelay) {
  KeyDecoder decoder;
  std::vector<Key> out;
  type(decoder, "\x1b", 5000, out);
  EXPECT_TRUE(out.empty());
  ASSERT_EQ(decoder.deadline(), 5000 + kEscapeDelayMicros);
  decoder.expire(5000 + kEscapeDelayMicros - 1, out);
  EXPECT_TRUE(out.empty());
  decoder.expire(5000 + kEscapeDelayMicros, out);
  EXPECT_EQ(out, std::vector<Key>{kEscapeKey});
  EXPECT_FALSE(decoder.deadline());

  // A key typed after the delay follows the Escape, it does not join it.
  out.clear();
  type(decoder, "\x1b", 0, out);
  type(decoder, "[", kEscapeDelayMicros, out);
  EXPECT_EQ(out, (std::vector<Key>{kEscapeKey, ordinary('[')}));

  // Escape followed at once by what begins no sequence: Escape, then that key.
  out.clear();
  type(decoder, "\x1bx\x1b\x1b", 0, out);
  decoder.feed(RawKey{false, 3, ""}, kCodes, 0, out);
  EXPECT_EQ(out, (std::vector<Key>{kEscapeKey, ordinary('x'), kEscapeKey, kEscapeKey,
                                   Key{Key::Kind::breakKey, 0}}));

  // A key that terminfo names ends a waiting Escape too; an unfinished sequence is dropped.
  out.clear();
  type(decoder, "\x1b", 0, out);
  decoder.feed(RawKey{true, 1009, "KEY_F(9)"}, kCodes, 0, out);
  type(decoder, "\x1b[1", 0, out);
  decoder.expire(kEscapeDelayMicros, out);
  EXPECT_EQ(out, (std::vector<Key>{kEscapeKey, extended(67)}));
}

}  // namespace
}  // namespace console::terminal
