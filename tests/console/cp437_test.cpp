/*
 * Checks the table from code page 437 bytes to Unicode and its UTF-8 form, by samples from the
 * whole range and by a sweep for duplicates.
 */
#include "console/cp437.hpp"

#include <gtest/gtest.h>

#include <set>

namespace console {
namespace {

TEST(Cp437, CodePointsOfTheCharactersTheProgramPrints) {
  struct Row {
    int byte;
    char32_t expected;
  };
  const Row rows[] = {
      {0, U' '},        {17, U'\u25C4'},  {196, U'\u2500'}, {217, U'\u2518'}, {32, U' '},
      {65, U'A'},       {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {176, U'\u2591'},
      {219, U'\u2588'}, {224, U'\u03B1'}, {248, U'\u00B0'}, {255, U'\u00A0'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.byte);
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(row.byte)), row.expected);
  }
}

// Byte 0 is left out because it maps to a space, as byte 32 does. A set drops duplicates, so 254
// entries mean that no two bytes share a character.
TEST(Cp437, EveryByteFrom1To254HasItsOwnCharacter) {
  std::set<char32_t> seen;
  for (int b = 1; b < 255; ++b) seen.insert(cp437ToUnicode(static_cast<std::uint8_t>(b)));
  EXPECT_EQ(seen.size(), 254u);
  for (int b = 32; b < 127; ++b)
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(b)), char32_t(b));
}

// The samples cover sequences of one, two and three bytes.
TEST(Cp437, Utf8Encoding) {
  EXPECT_EQ(cp437ToUtf8('A'), "A");
  EXPECT_EQ(cp437ToUtf8(0), " ");
  EXPECT_EQ(cp437ToUtf8(130), "\xC3\xA9");      // e acute
  EXPECT_EQ(cp437ToUtf8(17), "\xE2\x97\x84");   // left-pointing triangle
  EXPECT_EQ(cp437ToUtf8(217), "\xE2\x94\x98");  // lower-right corner
}

}  // namespace
}  // namespace console
