/*
 * Draws on the 640 by 200 graphics screen through a Console and then reads back the screen that
 * the headless platform was last given. The fixture switches to graphics mode before each test, so
 * drawing starts on an empty picture. Results are checked as single pixels, as a count of lit bits
 * or as raw bytes of the interleaved buffer, and calls that must fail are turned into their error
 * number by failureCode.
 */
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/font8x8.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "support/data_files.hpp"
#include "support/failure_code.hpp"

namespace console {
namespace {

using support::failureCode;

// The interleaved layout: even scan lines from byte 0, odd ones from 8192, 80 bytes a line.
TEST(GraphicsByte, EvenAndOddLinesLieInTheirHalves) {
  struct Row {
    int x, y;
    std::size_t byte;
  };
  // Two neighbouring lines of the same half lie 80 bytes apart and a byte holds eight pixels. For
  // 9, 3 that gives 8192 + 1 * 80 + 1 = 8273, and for 320, 100 it gives 50 * 80 + 40 = 4040.
  const Row rows[] = {
      {0, 0, 0},    {7, 0, 0},        {8, 0, 1},         {0, 1, 8192},
      {9, 3, 8273}, {639, 198, 7999}, {639, 199, 16191}, {320, 100, 4040},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.x) + ", " + std::to_string(row.y));
    EXPECT_EQ(graphicsByte(row.x, row.y), row.byte);
  }
}

class Graphics : public ::testing::Test {
 protected:
  HeadlessPlatform platform;
  Console con{platform};
  void SetUp() override { con.setGraphicsMode(); }
  bool lit(int x, int y) { return platform.lastScreen().pixel(x, y); }
  // Counts over the whole buffer, so a stray pixel anywhere changes the result.
  int litCount() {
    int n = 0;
    for (auto b : platform.lastScreen().graphics) n += __builtin_popcount(b);
    return n;
  }
  std::vector<std::uint8_t> image(int length, std::uint8_t fill) {
    return support::pictureFile(length, fill, static_cast<std::size_t>(length));
  }
};

TEST_F(Graphics, ModeSetsLitColour10AndClearsOnlyOnChange) {
  const Screen& s = platform.lastScreen();
  EXPECT_EQ(s.mode, ScreenMode::graphics);
  EXPECT_EQ(s.graphicsColour, 10);
  con.drawLine(0, 0, 10, 0);
  // The line drawn in between would vanish if a repeated call cleared the screen again.
  con.setGraphicsMode();
  EXPECT_TRUE(lit(5, 0));
}

TEST_F(Graphics, LinesIncludeBothEnds) {
  con.drawLine(4, 0, 4, 4);
  con.drawLine(0, 2, 8, 2);
  // The lines cross at 4, 2, and that shared pixel counts once.
  EXPECT_EQ(litCount(), 5 + 9 - 1);
  EXPECT_TRUE(lit(4, 0));
  EXPECT_TRUE(lit(4, 4));
  EXPECT_TRUE(lit(0, 2));
  EXPECT_TRUE(lit(8, 2));
  con.clearScreen();
  con.drawLine(10, 10, 13, 11);
  EXPECT_TRUE(lit(10, 10));
  EXPECT_TRUE(lit(13, 11));
  EXPECT_EQ(litCount(), 4);
  con.drawLine(630, 199, 700, 250);  // clipped at the edge
  EXPECT_TRUE(lit(630, 199));
}

TEST_F(Graphics, OddLinesLieFromByte8192) {
  con.drawLine(0, 1, 7, 1);
  EXPECT_EQ(platform.lastScreen().graphics[8192], 0xFF);
  EXPECT_EQ(platform.lastScreen().graphics[0], 0x00);
  con.drawLine(8, 2, 8, 2);
  EXPECT_EQ(platform.lastScreen().graphics[81], 0x80);
}

TEST_F(Graphics, CircleIsFlattenedBy5Over12) {
  con.drawCircle(100, 100, 24);  // vertical radius 10
  EXPECT_TRUE(lit(124, 100));
  EXPECT_TRUE(lit(76, 100));
  EXPECT_TRUE(lit(100, 110));
  EXPECT_TRUE(lit(100, 90));
  EXPECT_FALSE(lit(100, 111));
  EXPECT_FALSE(lit(100, 100));
  con.clearScreen();
  // 2 * 5 / 12 is below 1, yet the ring must still reach one row up and down, or it would collapse
  // into a line through its centre.
  con.drawCircle(320, 100, 2);  // the station circle: a small closed ring
  EXPECT_TRUE(lit(322, 100));
  EXPECT_TRUE(lit(318, 100));
  EXPECT_TRUE(lit(320, 101));
  EXPECT_TRUE(lit(320, 99));
  EXPECT_FALSE(lit(320, 100));
}

TEST_F(Graphics, PutBlockActions) {
  // The screen holds 1100 in row 0 of x 0..3; the block is 1010.
  con.drawLine(0, 0, 1, 0);
  Block block{4, 1, {1, 0, 1, 0}};
  struct Row {
    PutAction action;
    std::vector<bool> expected;
  };
  // Pixel by pixel, 1100 XOR 1010 gives 0110, OR gives 1110 and AND gives 1000; pset copies the
  // block and preset copies its inverse, 0101.
  const Row rows[] = {
      {PutAction::xorPut, {false, true, true, false}},
      {PutAction::pset, {true, false, true, false}},
      {PutAction::preset, {false, true, false, true}},
      {PutAction::orPut, {true, true, true, false}},
      {PutAction::andPut, {true, false, false, false}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.action));
    // Each action changes the row, so 1100 is put back first.
    con.putBlock(0, 0, Block{4, 1, {1, 1, 0, 0}}, PutAction::pset);
    con.putBlock(0, 0, block, r.action);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(lit(x, 0), r.expected[static_cast<std::size_t>(x)]) << x;
  }
}

TEST_F(Graphics, SaveAndPutBlockRoundTripAndCheckTheScreenEdges) {
  con.drawLine(4, 0, 4, 4);
  con.drawLine(0, 2, 8, 2);
  Block marker = con.saveBlock(0, 0, 8, 4);
  EXPECT_EQ(marker.width, 9);
  EXPECT_EQ(marker.height, 5);
  con.putBlock(0, 0, marker);  // XOR erases it
  EXPECT_EQ(litCount(), 0);
  // The last place that fits: 631 + 9 = 640 and 195 + 5 = 200. One step further right or down
  // fails with 5 instead of being clipped.
  con.putBlock(631, 195, marker);
  EXPECT_TRUE(lit(635, 195));
  EXPECT_EQ(failureCode([&] { con.putBlock(632, 0, marker); }), 5);
  EXPECT_EQ(failureCode([&] { con.putBlock(0, 196, marker); }), 5);
  EXPECT_EQ(failureCode([&] { con.putBlock(-1, 0, marker); }), 5);
  EXPECT_EQ(failureCode([&] { con.saveBlock(0, 0, 640, 4); }), 5);
  Block map = con.saveBlock(0, 0, 639, 144);
  EXPECT_EQ(map.pixels.size(), 640u * 145u);
}

TEST_F(Graphics, TextIsDrawnWithOurFontAndKeptInTheCells) {
  con.setCursor(25, 1);
  con.print("A");
  const Screen& s = platform.lastScreen();
  EXPECT_EQ(s.at(25, 1).ch, 'A');
  // Scan lines 192 to 199: the even ones from byte 80 * 96, the odd ones 8192 further on.
  const std::size_t firstByteOfLine[] = {7680, 15872, 7760, 15952, 7840, 16032, 7920, 16112};
  for (std::size_t line = 0; line < 8; ++line) {
    SCOPED_TRACE(line);
    // Column 1 starts on a byte boundary, so each glyph row is one unshifted byte.
    EXPECT_EQ(s.graphics[firstByteOfLine[line]], glyph('A')[line]);
  }
}

TEST_F(Graphics, ScrollingMovesThePixelsOfRows1To24) {
  con.setCursor(2, 1);
  con.print("Z");
  con.setCursor(25, 1);
  con.print("K");
  con.setCursor(24, 1);
  // Leaving row 24 moves rows 1 to 24 up by one and keeps row 25, where K must stay.
  con.newLine();
  const Screen& s = platform.lastScreen();
  EXPECT_EQ(s.at(1, 1).ch, 'Z');
  EXPECT_EQ(s.graphics[80 * 1], glyph('Z')[2]);  // line 2 of row 1 is now Z's third line
  EXPECT_EQ(s.at(25, 1).ch, 'K');
}

TEST_F(Graphics, LoadScreenImage) {
  platform.writeFile("SATMAP.DAT", image(16384, 0xAA));
  con.loadScreenImage("SATMAP.DAT");
  EXPECT_EQ(platform.lastScreen().graphics[0], 0xAA);
  EXPECT_EQ(platform.lastScreen().graphics[16383], 0xAA);
}

TEST_F(Graphics, ImageOf8000BytesFillsOnlyTheEvenLines) {
  // 8000 bytes are 100 lines of 80, which end before the odd half begins at 8192.
  platform.writeFile("HALF.DAT", image(8000, 0xFF));
  con.loadScreenImage("HALF.DAT");
  EXPECT_TRUE(lit(0, 0));
  EXPECT_TRUE(lit(639, 198));
  EXPECT_FALSE(lit(0, 1));
  EXPECT_FALSE(lit(639, 199));
}

TEST_F(Graphics, BadImagesFailAndLeaveTheScreen) {
  // This one lit pixel is the witness: a load that drew or cleared before it failed would change
  // the count.
  con.drawLine(0, 0, 0, 0);
  std::vector<std::uint8_t> badMarker = image(10, 0xFF);
  badMarker[0] = 0xFE;
  std::vector<std::uint8_t> shortData = image(100, 0xFF);
  shortData.resize(50);
  std::vector<std::uint8_t> shortHeader = {0xFD, 0, 0};
  // One byte more than the buffer holds.
  std::vector<std::uint8_t> tooLong = image(16385, 0xFF);
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int code;
  };
  const Row rows[] = {{"BAD.DAT", badMarker, 54},
                      {"SHORT.DAT", shortData, 62},
                      {"HEADER.DAT", shortHeader, 62},
                      {"EMPTY.DAT", {}, 62},
                      {"LONG.DAT", tooLong, 5}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    platform.writeFile(r.name, r.bytes);
    EXPECT_EQ(failureCode([&] { con.loadScreenImage(r.name); }), r.code);
    EXPECT_EQ(litCount(), 1);
  }
  EXPECT_EQ(failureCode([&] { con.loadScreenImage("NONE.DAT"); }), 53);
}

}  // namespace
}  // namespace console
