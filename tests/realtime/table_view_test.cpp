// The table view's pieces on a bare console: colours by elevation, the centred names, the
// shared row and the fixed texts.

#include "realtime/table_view.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platforms/headless/headless_platform.hpp"
#include "support/screen_text.hpp"

namespace realtime {
namespace {

using console::HeadlessPlatform;

// The fractions make the rounding visible: azimuth 358.51 must show as 359, height 820.58 as 821,
// latitude 42.595 as 42.6, while elevation 67.11 and range 892.26 go down to 67 and 892.
std::array<numbers::Number, 7> sampleValues() {
  orbit::Look fix;
  fix.azimuth = 358.51f;
  fix.elevation = 67.11f;
  fix.range = 892.26f;
  fix.height = 820.58f;
  fix.subLatitude = 42.595f;
  fix.subWestLongitude = 75.098f;
  fix.orbitNumber = 20002.0f;
  return rowValues(fix);
}

// Exactly 50 characters, the length the tests read from column 15 on, so the gaps between the
// numbers are checked as well as the digits.
const std::string kSampleNumbers = "359    67    892      821   42.6    75.1     20002";

// Colour and beep by elevation: cyan below the horizon, light red from it on, blinking and
// beeping between 0 and 1 degree (both left out).
struct ElevationCase {
  float elevation;
  int foreground;
  bool beeps;
};
// Foreground 28 is light red 12 plus 16 for blinking. The values just beside 0 and 1 hold both
// limits strict: 0.01 and 0.99 beep, 0.0 and 1.0 do not.
const ElevationCase kElevationCases[] = {
    {-30.0f, 3, false}, {-5.0f, 3, false},   {-0.01f, 3, false}, {0.0f, 12, false},
    {0.01f, 28, true},  {0.5f, 28, true},    {0.99f, 28, true},  {1.0f, 12, false},
    {45.0f, 12, false}, {67.11f, 12, false},
};

// The start is (14 - length) / 2 with halves rounded up, which centres the name in columns 1 to
// 12. The odd lengths guard the rounding: 5 gives 4.5 and must become 5, where rounding to even
// would give 4.
TEST(NameColumn, CentresInTwelveColumns) {
  EXPECT_EQ(nameColumn(10), 2);
  EXPECT_EQ(nameColumn(9), 3);  // 2.5 goes up
  EXPECT_EQ(nameColumn(6), 4);
  EXPECT_EQ(nameColumn(5), 5);
  EXPECT_EQ(nameColumn(1), 7);
}

// Entry n sits on row n + 8 up to entry 15; later entries all land on row 24, which keeps them off
// the key line on row 25.
TEST(TableRowOf, FifteenOwnRowsThenTheSharedRow) {
  EXPECT_EQ(tableRow(1), 9);
  EXPECT_EQ(tableRow(15), 23);
  EXPECT_EQ(tableRow(16), 24);
  EXPECT_EQ(tableRow(20), 24);
}

class TableScreenTest : public ::testing::Test {
 protected:
  // Must stay declared before the console, which is constructed from it.
  HeadlessPlatform platform;
  console::Console con{platform};
  void SetUp() override { buildTableScreen(con, "ODK1 TESTFIELD"); }
  const console::Screen& screen() { return con.screen(); }
  std::string text(int row, int column, std::size_t length) {
    return support::screenText(screen(), row, column, static_cast<int>(length));
  }
};

TEST_F(TableScreenTest, FixedTextsInGreenOnBlack) {
  EXPECT_EQ(screen().mode, console::ScreenMode::text);
  EXPECT_EQ(text(1, 33, 14), "ODK1 TESTFIELD");
  EXPECT_EQ(text(2, 24, 34), "   REALTIME SATELLITE TRACKING    ");
  EXPECT_EQ(text(3, 29, 14), "COORDINATES ON");
  EXPECT_EQ(text(4, 34, 2), "AT");
  EXPECT_EQ(text(4, 46, 3), "UTC");
  EXPECT_EQ(text(6, 3, 62), "NAME  or    AZ    EL   Range   Height   LAT.   Long.    ORBIT ");
  EXPECT_EQ(text(7, 3, 61), "DESIGNATOR  dgr   dgr    KM      KM     dgr     dgr       No.");
  EXPECT_EQ(text(8, 3, 62), "----------  ---   ---  -----   ------  -----   -----    ------");
  EXPECT_EQ(text(25, 4, 68),
            "F9  GRAPHIC <-> TABLE    F10 SINGLE SATELLITE in GRAPH  ESC for EXIT");
  // Column 30 is the L of REALTIME, as the text starts at column 24 with three blanks.
  EXPECT_EQ(screen().at(2, 30).foreground, 2);
  EXPECT_EQ(screen().at(2, 30).background, 0);
  EXPECT_EQ(screen().border, 0);
  EXPECT_FALSE(screen().cursorVisible);
}

TEST_F(TableScreenTest, RowColoursAndBeepByElevation) {
  for (const ElevationCase& c : kElevationCases) {
    SCOPED_TRACE(c.elevation);
    const RowColour colour = rowColour(c.elevation);
    EXPECT_EQ(colour.foreground, c.foreground);
    EXPECT_EQ(colour.beeps, c.beeps);
    // Tones pile up over the loop, so without this the beep at 0.99 would still be found in the
    // silent case at 1.0.
    platform.clearTones();
    // The elevation passed here sets only colour and beep; the printed numbers stay those of the
    // sample, 67 included.
    writeTableRow(con, TableRow{9, "WORKED", "14:20:00", sampleValues(), c.elevation},
                  "10.04.1987");
    EXPECT_EQ(text(9, 4, 6), "WORKED");
    EXPECT_EQ(text(9, 15, 50), kSampleNumbers);
    EXPECT_EQ(screen().at(9, 4).foreground, c.foreground);
    EXPECT_EQ(screen().at(9, 15).foreground, c.foreground);
    // Date and time always in cyan.
    EXPECT_EQ(text(3, 44, 10), "10.04.1987");
    EXPECT_EQ(screen().at(3, 44).foreground, 3);
    EXPECT_EQ(text(4, 37, 8), "14:20:00");
    EXPECT_EQ(screen().at(4, 37).foreground, 3);
    bool beeped = false;
    for (const HeadlessPlatform::Tone& tone : platform.tones()) beeped |= tone.hz == 800.0;
    EXPECT_EQ(beeped, c.beeps);
  }
}

// A scroll would move the title, the headings and the key line up a row, so all three are read
// again after the write. The three-letter name starts at 5.5, rounded up to column 6.
TEST_F(TableScreenTest, SharedRowWritesWithoutScrolling) {
  writeTableRow(con, TableRow{24, "S17", "14:20:00", sampleValues(), -3.0f}, "10.04.1987");
  EXPECT_EQ(text(24, 6, 3), "S17");
  EXPECT_EQ(text(24, 15, 50), kSampleNumbers);
  EXPECT_EQ(text(1, 33, 14), "ODK1 TESTFIELD");
  EXPECT_EQ(text(6, 3, 4), "NAME");
  EXPECT_EQ(text(25, 4, 2), "F9");
}

}  // namespace
}  // namespace realtime
