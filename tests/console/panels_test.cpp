// The panel grid beside and below the screen: what it lets a panel write, and how the
// console hands it to the platform.

#include "console/panels.hpp"

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"

namespace console {
namespace {

TEST(PanelGrid, WritesLandOnlyOutsideTheClassicScreen) {
  PanelGrid grid({30, 100});
  EXPECT_TRUE(grid.hasSpare());
  // Right: columns 81-100 over all 30 rows; below: rows 26-30 over all 100 columns.
  EXPECT_EQ(grid.right().left, 81);
  EXPECT_EQ(grid.right().columns, 20);
  EXPECT_EQ(grid.right().rows, 30);
  EXPECT_EQ(grid.below().top, 26);
  EXPECT_EQ(grid.below().rows, 5);
  EXPECT_EQ(grid.below().columns, 100);

  // A text that starts on the screen loses the characters there, and the ones past the
  // terminal's edge.
  EXPECT_EQ(grid.write(3, 78, "ABCDE", colour::yellow, colour::blue), 83);
  EXPECT_EQ(grid.at(3, 80).ch, U' ');
  EXPECT_EQ(grid.at(3, 81).ch, U'D');
  EXPECT_EQ(grid.at(3, 81).foreground, colour::yellow);
  EXPECT_EQ(grid.at(3, 81).background, colour::blue);
  EXPECT_EQ(grid.at(3, 82).ch, U'E');
  grid.write(26, 99, "xyz", colour::white);
  EXPECT_EQ(grid.at(26, 99).ch, U'x');
  EXPECT_EQ(grid.at(26, 100).ch, U'y');
  EXPECT_EQ(grid.at(26, 101).ch, U' ');  // outside: a blank, nothing written
  grid.put(25, 80, PanelCell{U'#'});
  grid.put(0, 90, PanelCell{U'#'});
  EXPECT_EQ(grid.at(25, 80).ch, U' ');
  EXPECT_FALSE(grid.writable(25, 80));
  EXPECT_TRUE(grid.writable(25, 81));
  EXPECT_TRUE(grid.writable(26, 1));

  // UTF-8 is one cell a character; a clear blanks the area only.
  grid.write(1, 81, "\u28FF\u00B0N", colour::green);
  EXPECT_EQ(grid.at(1, 81).ch, U'\u28FF');
  EXPECT_EQ(grid.at(1, 82).ch, U'\u00B0');
  EXPECT_EQ(grid.at(1, 83).ch, U'N');
  grid.clear(PanelArea{1, 81, 1, 2});
  EXPECT_EQ(grid.at(1, 81).ch, U' ');
  EXPECT_EQ(grid.at(1, 83).ch, U'N');
  EXPECT_EQ(encodeUtf8(U'\u28FF'), "\u28FF");
  EXPECT_EQ(decodeUtf8("a\xff"), std::u32string(U"a\u00FF"));  // a stray byte stands for itself
}

TEST(PanelText, Utf8Encoding) {
  EXPECT_EQ(encodeUtf8(U'A'), "A");
  EXPECT_EQ(encodeUtf8(U'\u00E4'), "\xC3\xA4");
  EXPECT_EQ(encodeUtf8(U'\u2518'), "\xE2\x94\x98");
  EXPECT_EQ(encodeUtf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

TEST(PanelGrid, NoRoomMeansNothingToWrite) {
  for (GridSize size : {GridSize{0, 0}, GridSize{25, 80}}) {
    PanelGrid grid(size);
    EXPECT_FALSE(grid.hasSpare());
    grid.write(1, 81, "X", colour::white);
    EXPECT_EQ(grid.at(1, 81).ch, U' ');
  }
}

TEST(ConsolePanels, TheGridFollowsTheTerminalAndNeverTouchesTheScreen) {
  HeadlessPlatform platform;
  Console con(platform);
  con.print("CLASSIC");
  const Screen before = con.screen();
  // An 80 x 25 terminal has no room.
  EXPECT_FALSE(con.panels().hasSpare());

  platform.setTerminalSize(40, 160);
  PanelGrid& grid = con.panels();
  ASSERT_EQ(grid.size(), (GridSize{40, 160}));
  grid.write(1, 1, "on the screen", colour::white);
  grid.write(2, 90, "SKY", colour::yellow);
  con.presentPanels();
  EXPECT_EQ(platform.panelText(2, 90, 3), "SKY");
  EXPECT_EQ(platform.lastPanels().at(1, 1).ch, U' ');
  EXPECT_EQ(con.screen().cells, before.cells);

  // The same size keeps what was written; a new size starts blank.
  EXPECT_EQ(con.panels().at(2, 90).ch, U'S');
  platform.setTerminalSize(50, 200);
  EXPECT_EQ(con.panels().size(), (GridSize{50, 200}));
  EXPECT_EQ(con.panels().at(2, 90).ch, U' ');
}

}  // namespace
}  // namespace console
