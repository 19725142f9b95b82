#include "console/font8x8.hpp"

#include <gtest/gtest.h>

#include <set>

namespace console {
namespace {

bool blank(const std::array<std::uint8_t, 8>& g) {
  for (auto row : g)
    if (row != 0) return false;
  return true;
}

TEST(Font8x8, BlanksAreEmptyAndPrintableCharactersDistinct) {
  EXPECT_TRUE(blank(glyph(0)));
  EXPECT_TRUE(blank(glyph(32)));
  EXPECT_TRUE(blank(glyph(255)));
  std::set<std::array<std::uint8_t, 8>> seen;
  for (int ch = 33; ch < 127; ++ch) {
    SCOPED_TRACE(ch);
    EXPECT_FALSE(blank(glyph(static_cast<std::uint8_t>(ch))));
    seen.insert(glyph(static_cast<std::uint8_t>(ch)));
  }
  EXPECT_EQ(seen.size(), 94u);
}

TEST(Font8x8, EveryOtherByteHasAPicture) {
  for (int ch = 1; ch < 255; ++ch) {
    if (ch == 32) continue;
    SCOPED_TRACE(ch);
    EXPECT_FALSE(blank(glyph(static_cast<std::uint8_t>(ch))));
  }
}

TEST(Font8x8, EnterKeySymbolJoinsUp) {
  // 196 is a full-width line in row 3; 217 takes it from the left and turns up in column 3.
  EXPECT_EQ(glyph(196)[3], 0xFF);
  EXPECT_EQ(glyph(217)[3], 0xF0);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(glyph(217)[static_cast<std::size_t>(r)], 0x10);
  for (int r = 4; r < 8; ++r) EXPECT_EQ(glyph(217)[static_cast<std::size_t>(r)], 0);
  // The triangle points left: its tip in the left column, its base on the right.
  EXPECT_EQ(glyph(17)[3] & 0x80, 0x80);
  EXPECT_EQ(glyph(17)[0] & 0x80, 0);
}

TEST(Font8x8, CharactersLeaveAGapToTheirNeighbours) {
  // Column 0 and column 7 stay dark for letters and digits, so text stays readable.
  for (int ch = '0'; ch <= 'z'; ++ch) {
    if (!std::isalnum(ch)) continue;
    SCOPED_TRACE(ch);
    for (auto row : glyph(static_cast<std::uint8_t>(ch))) EXPECT_EQ(row & 0x81, 0);
  }
}

}  // namespace
}  // namespace console
