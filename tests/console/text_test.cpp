/*
 * Pins down the console's text output: cursor movement, scrolling, wrapping, print zones, number
 * fitting, control characters, colours and mode changes. Each test drives a Console and reads the
 * result back from the HeadlessPlatform it draws on, as row strings or as single screen cells.
 * Rows and columns count from 1 on the console, but substr on a row counts from 0, so column 7 is
 * index 6. The last test covers shownText, which needs no console.
 */
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/shown_text.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "support/failure_code.hpp"

namespace console {
namespace {

using support::failureCode;

// The platform is declared before the console because the console is built on it.
class TextScreen : public ::testing::Test {
 protected:
  HeadlessPlatform platform;
  Console con{platform};
  std::string row(int r) { return platform.row(r); }
};

TEST_F(TextScreen, Row25NeverScrolls) {
  con.setCursor(1, 1);
  con.print("TOP");
  con.setCursor(25, 7);
  // 69 characters from column 7 fill columns 7 to 75, which leaves the cursor on 76 without a
  // wrap.
  con.print(std::string(69, 'X'));
  EXPECT_EQ(con.cursorRow(), 25);
  EXPECT_EQ(con.cursorColumn(), 76);
  EXPECT_EQ(row(1).substr(0, 3), "TOP");
  // A new line on row 25 scrolls rows 1 to 24 and leaves the cursor on row 24.
  con.newLine();
  EXPECT_EQ(con.cursorRow(), 24);
  EXPECT_EQ(con.cursorColumn(), 1);
  EXPECT_EQ(row(1).substr(0, 3), "   ");
  EXPECT_EQ(row(25).substr(6, 69), std::string(69, 'X'));
}

TEST_F(TextScreen, NewLineOnRow24Scrolls) {
  con.setCursor(2, 1);
  con.print("SECOND");
  con.setCursor(24, 1);
  con.printLine("LAST");
  EXPECT_EQ(con.cursorRow(), 24);
  // SECOND was written on row 2, so finding it on row 1 shows a scroll of exactly one row.
  EXPECT_EQ(row(1).substr(0, 6), "SECOND");
  EXPECT_EQ(row(23).substr(0, 4), "LAST");
  EXPECT_EQ(row(24), std::string(80, ' '));
}

TEST_F(TextScreen, ScrolledRowIsBlankInTheCurrentBackground) {
  con.setColors(14, 1, 0);
  con.setCursor(24, 1);
  con.newLine();
  EXPECT_EQ(platform.lastScreen().at(24, 80).background, 1);
}

TEST_F(TextScreen, WritingPastColumn80WrapsToTheNextRow) {
  con.setCursor(3, 75);
  // Output through a channel is not moved to a fresh row as a long print item is: ABCDEF fills
  // columns 75 to 80 and GH wraps.
  con.writeOutput(con.openOutput("SCRN:"), "ABCDEFGH");
  EXPECT_EQ(row(3).substr(74), "ABCDEF");
  EXPECT_EQ(row(4).substr(0, 2), "GH");
}

TEST_F(TextScreen, SetCursorChecksItsRange) {
  struct Row {
    int row, column, code;
  };
  // The third number is the expected failure code; 0 means the call succeeds.
  const Row rows[] = {{0, 1, 5}, {26, 1, 5}, {1, 81, 5}, {1, 0, 5}, {25, 80, 0}, {1, 1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.row) + "," + std::to_string(r.column));
    EXPECT_EQ(failureCode([&] { con.setCursor(r.row, r.column); }), r.code);
  }
  con.setCursor(10, 20);
  // A row or column that is not given keeps its value: first row 10 stays, then column 5 stays.
  con.setCursor(std::nullopt, 5);
  EXPECT_EQ(con.cursorRow(), 10);
  EXPECT_EQ(con.cursorColumn(), 5);
  con.setCursor(12);
  EXPECT_EQ(con.cursorColumn(), 5);
  con.setCursor(19, 20, false, 0, 7);
  EXPECT_FALSE(platform.lastScreen().cursorVisible);
}

TEST_F(TextScreen, PrintZones) {
  struct Row {
    int from, row, column;
  };
  // Zones are 14 columns wide and start at 1, 15, 29, 43 and 57. A cursor already on a start moves
  // to the next one, so 15 goes to 29, and from 57 on the next zone is column 1 of the next row.
  const Row rows[] = {{1, 5, 15},  {14, 5, 15}, {15, 5, 29}, {50, 5, 57},
                      {56, 5, 57}, {57, 6, 1},  {70, 6, 1},  {80, 6, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.from);
    con.setCursor(5, r.from);
    con.zone();
    EXPECT_EQ(con.cursorRow(), r.row);
    EXPECT_EQ(con.cursorColumn(), r.column);
  }
}

TEST_F(TextScreen, TabAndSpaces) {
  con.setCursor(5, 25);
  con.print("x");
  con.tab(20);  // beyond column 20: a new line, then 19 blanks
  EXPECT_EQ(con.cursorRow(), 6);
  EXPECT_EQ(con.cursorColumn(), 20);
  con.tab(20);  // exactly there: nothing written
  EXPECT_EQ(con.cursorColumn(), 20);
  con.setCursor(7, 1);
  // 83 modulo 80 leaves 3 blanks, so the cursor goes from column 1 to 4.
  con.spaces(83);  // taken modulo 80
  EXPECT_EQ(con.cursorColumn(), 4);
}

TEST_F(TextScreen, LongItemStartsANewLineUnlessAtColumn1) {
  con.setCursor(3, 75);
  con.print("SEVEN77");  // 7 characters, 6 columns left
  EXPECT_EQ(row(4).substr(0, 7), "SEVEN77");
  con.setCursor(8, 75);
  con.print("SIX666");  // fits exactly
  EXPECT_EQ(row(8).substr(74), "SIX666");
  con.setCursor(10, 1);
  con.print(std::string(100, 'L'));  // at column 1 it is written and wraps
  EXPECT_EQ(row(10), std::string(80, 'L'));
  // 80 of the 100 characters fill row 10 and the other 20 spill over; the blank after them shows
  // that nothing more was written.
  EXPECT_EQ(row(11).substr(0, 21), std::string(20, 'L') + " ");
}

TEST_F(TextScreen, NumbersAreFittedWithTheirTrailingBlank) {
  con.setCursor(2, 76);
  // Columns 76 to 80 hold just 5 characters, so the number goes to row 3 whole.
  con.print(Number::single(1234.5f));  // " 1234.5 " needs 8 columns
  EXPECT_EQ(row(3).substr(0, 8), " 1234.5 ");
  con.setCursor(5, 1);
  // A minus sign takes the place of the leading blank, while the trailing blank stays and
  // separates the X.
  con.print(Number::integer(-7));
  con.print("X");
  EXPECT_EQ(row(5).substr(0, 4), "-7 X");
}

TEST_F(TextScreen, PrintFormattedWritesTheFieldsAndTheLineEnd) {
  con.setCursor(4, 1);
  const Number values[] = {Number::dbl(132.5), Number::dbl(133.25)};
  con.printFormatted("   from ###.#######  to ###.#######", values, console::LineEnd::end);
  EXPECT_EQ(row(4).substr(0, 35), "   from 132.5000000  to 133.2500000");
  EXPECT_EQ(con.cursorRow(), 5);
  EXPECT_EQ(con.cursorColumn(), 1);
}

TEST_F(TextScreen, ControlCharacters) {
  con.setCursor(3, 10);
  // The literal is split because a hex escape takes every hex digit that follows, and B is one. A
  // stands in column 10, B in 12 after the move right, and two moves left from 13 put C in 11.
  con.print(
      "A\x1c"
      "B\x1d\x1d"
      "C");  // right, B, left twice, C over A's right neighbour
  EXPECT_EQ(row(3).substr(9, 3), "ACB");
  con.print("\r");
  EXPECT_EQ(con.cursorRow(), 4);
  con.print("\n");
  EXPECT_EQ(con.cursorRow(), 5);
  platform.clearTones();
  con.print("\a");
  ASSERT_EQ(platform.tones().size(), 1u);
  EXPECT_EQ(platform.tones()[0].hz, 800);
  con.print("\f");
  EXPECT_EQ(con.cursorRow(), 1);
  EXPECT_EQ(row(3), std::string(80, ' '));
}

TEST_F(TextScreen, ColoursApplyToLaterCharactersAndClearScreen) {
  con.setColors(14, 1, 0);
  con.clearScreen();
  const Screen& s = platform.lastScreen();
  EXPECT_EQ(s.at(25, 80).background, 1);
  EXPECT_EQ(s.at(25, 80).foreground, 14);
  // Only the foreground is given, so background 1 stays in force for the W.
  con.setColors(28);
  con.print("W");
  EXPECT_EQ(platform.lastScreen().at(1, 1).foreground, 28);
  EXPECT_EQ(platform.lastScreen().at(1, 1).background, 1);
  con.setColors(std::nullopt, std::nullopt, 1);
  EXPECT_EQ(platform.lastScreen().border, 1);
  EXPECT_EQ(failureCode([&] { con.setColors(32); }), 5);
  EXPECT_EQ(failureCode([&] { con.setColors(1, 8); }), 5);
}

TEST_F(TextScreen, ModesClearOnlyWhenTheyChange) {
  con.print("KEEP");
  con.setTextMode();
  EXPECT_EQ(row(1).substr(0, 4), "KEEP");
  con.setGraphicsMode();
  EXPECT_EQ(row(1).substr(0, 4), "    ");
  // In graphics mode this pair of colours is refused, though text mode accepts it.
  EXPECT_EQ(failureCode([&] { con.setColors(14, 1); }), 5);
  con.print("MAP");
  con.setGraphicsMode();
  EXPECT_EQ(row(1).substr(0, 3), "MAP");
  con.setTextMode();
  EXPECT_EQ(platform.lastScreen().mode, ScreenMode::text);
  EXPECT_EQ(row(1).substr(0, 3), "   ");
}

TEST_F(TextScreen, BackFromGraphicsTheTextScreenIsGreyOnBlack) {
  con.setColors(14, 1, 0);
  con.clearScreen();
  con.setGraphicsMode();
  con.setTextMode();
  // The mode change drops the yellow on blue set above, even for cells not written since.
  EXPECT_EQ(platform.lastScreen().at(25, 80).background, 0);
  con.print("X");
  EXPECT_EQ(platform.lastScreen().at(1, 1).foreground, 7);
  EXPECT_EQ(platform.lastScreen().at(1, 1).background, 0);
}

}  // namespace
}  // namespace console

namespace console {
namespace {

TEST(ShownText, CharactersThatWouldActStandAsQuestionMarks) {
  // Split after \x0c so that the digits 1 and 0 are not read as part of the escape.
  EXPECT_EQ(shownText(std::string("AO\x0c"
                                  "10\x07\x0d\x0a\x1c\x1d",
                                  10)),
            "AO?10?????");
  // The length 6 is given because the string starts with a zero byte, at which a plain C string
  // would end.
  EXPECT_EQ(shownText(std::string("\0\x01\xe9\x7f Z", 6)), std::string("\0\x01\xe9\x7f Z", 6));
}

}  // namespace
}  // namespace console
