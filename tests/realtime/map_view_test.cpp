// The map view on the headless console: the projection, the markers and their trails, the
// saved and restored picture, the screen texts and the picture file's failures.
#include "realtime/map_view.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/font8x8.hpp"
#include "orbit/propagator.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "support/data_files.hpp"

namespace {

using realtime::MapView;

// --- The projection ---------------------------------------------------------------------

TEST(MapPoint, WorkedExamples) {
  // A full turn is 628 pixels and west longitude grows to the left, so x is 477 less 157/90 of a
  // pixel a degree, plus 628 when that falls left of 6. For 300 degrees: 477 - 523.3 + 628 =
  // 581.7, so 582. 270 and 270.01 lie on either side of the seam and land at opposite edges.
  const struct {
    float westLongitude;
    int x;
  } longitudes[] = {{0.0f, 477},    {90.0f, 320},  {180.0f, 163}, {270.0f, 6},
                    {270.01f, 634}, {300.0f, 582}, {360.0f, 477}};
  for (const auto& row : longitudes) {
    SCOPED_TRACE(row.westLongitude);
    EXPECT_EQ(MapView::mapPoint(row.westLongitude, 0.0f), std::make_pair(row.x, 67));
  }
  // y is 67 less 64/90 of a pixel a degree, north upwards: 45 degrees gives 67 - 32 = 35.
  const struct {
    float latitude;
    int y;
  } latitudes[] = {{90.0f, 3}, {45.0f, 35}, {0.0f, 67}, {-90.0f, 131}};
  for (const auto& row : latitudes) {
    SCOPED_TRACE(row.latitude);
    EXPECT_EQ(MapView::mapPoint(0.0f, row.latitude).second, row.y);
  }
}

// Values the formulas do not cover are brought into their range, so a marker around the
// point stays on the screen.
TEST(MapPoint, OutOfRangeValuesLandOnTheMap) {
  // Longitude wraps by whole turns, also by more than one (-370 ends at 350), while latitude is
  // clamped at the poles: 95 gives the y of 90.
  EXPECT_EQ(MapView::mapPoint(-10.0f, 0.0f), MapView::mapPoint(350.0f, 0.0f));
  EXPECT_EQ(MapView::mapPoint(-370.0f, 0.0f), MapView::mapPoint(350.0f, 0.0f));
  EXPECT_EQ(MapView::mapPoint(400.0f, 0.0f), MapView::mapPoint(40.0f, 0.0f));
  EXPECT_EQ(MapView::mapPoint(0.0f, 95.0f), std::make_pair(477, 3));
  EXPECT_EQ(MapView::mapPoint(0.0f, -100.0f), std::make_pair(477, 131));
}

// --- Screens ------------------------------------------------------------------------------

using Pixels = std::set<std::pair<int, int>>;

Pixels litIn(const console::Screen& screen, int x1, int y1, int x2, int y2) {
  Pixels lit;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (screen.pixel(x, y)) lit.insert({x, y});
    }
  }
  return lit;
}

// The position marker (a plus 9 wide and 5 high) and the trail mark (3 by 3) around (x, y).
Pixels marker(int x, int y) {
  Pixels p;
  for (int dx = -4; dx <= 4; ++dx) p.insert({x + dx, y});
  for (int dy = -2; dy <= 2; ++dy) p.insert({x, y + dy});
  return p;
}
Pixels trail(int x, int y) {
  return {{x - 1, y}, {x, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
}
Pixels unite(Pixels a, const Pixels& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// The text of a row on the graphics screen, read back from the pixels of its cells.
std::string graphicsRowText(const console::Screen& screen, int row) {
  // Rebuilds each 8 by 8 cell as glyph bytes, with the leftmost pixel in bit 0x80, and looks for
  // the character with exactly those bytes.
  std::string text;
  for (int column = 1; column <= console::kColumns; ++column) {
    std::array<std::uint8_t, 8> cell{};
    for (int line = 0; line < 8; ++line) {
      for (int bit = 0; bit < 8; ++bit) {
        if (screen.pixel((column - 1) * 8 + bit, (row - 1) * 8 + line)) {
          cell[static_cast<std::size_t>(line)] |= static_cast<std::uint8_t>(0x80 >> bit);
        }
      }
    }
    // A cell that matches no printable character reads as '?', so a stray pixel spoils the
    // comparison. Where glyphs are alike, the lowest code wins.
    char shown = '?';
    for (int ch = 32; ch < 127; ++ch) {
      if (console::glyph(static_cast<std::uint8_t>(ch)) == cell) {
        shown = static_cast<char>(ch);
        break;
      }
    }
    text += shown;
  }
  return text;
}

using support::pictureFile;

orbit::Look fixAt(float westLongitude, float latitude) {
  orbit::Look fix;
  fix.subWestLongitude = westLongitude;
  fix.subLatitude = latitude;
  return fix;
}

class MapViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The arguments are the declared picture length, the fill byte and the number of picture bytes
    // really present.
    writeFile("SATMAP.DAT", pictureFile(16384, 0x00, 16384));  // a blank map
    con.setGraphicsMode();
    con.clearScreen();
    view.prepareMarkerTiles();
    station.westLongitude = 0.0f;  // Greenwich, on the equator: circle around (477, 67)
    station.latitude = 0.0f;
    station.label = "DL1ABC Bremen";
  }

  void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    platform.writeFile(name, bytes);
  }

  const console::Screen& screen() const { return con.screen(); }
  Pixels mapPixels() const { return litIn(screen(), 0, 8, 639, 144); }

  // The table view in between: what the realtime loop does on F9 and back.
  void toTableAndBack() {
    // The picture has to be saved while it is still on the screen, before the mode change and the
    // clearing. The second buildMapScreen then puts it back instead of starting from the file.
    view.saveMapPicture();
    con.setTextMode();
    con.clearScreen();
    con.setGraphicsMode();
    con.clearScreen();
    view.buildMapScreen(station, "22.12.2026");
  }

  // The order of declaration matters: the console is built on the platform and the view on the
  // console.
  console::HeadlessPlatform platform;
  console::Console con{platform};
  MapView view{con};
  orbit::GroundStation station;
};

TEST_F(MapViewTest, PreparingTheTilesLeavesAClearedScreen) {
  EXPECT_TRUE(litIn(screen(), 0, 0, 639, 199).empty());
}

TEST_F(MapViewTest, ScreenTextsStandAtTheirRowsAndColumns) {
  view.buildMapScreen(station, "22.12.2026");
  const std::string row20 = graphicsRowText(screen(), 20);
  // "Calculated for" at 2-15, the label at 25-37, "on" at 48-49, the date at 51-60, "at"
  // at 62-63, the gap for the clock from 64 on and "h-UTC" after it.
  EXPECT_EQ(row20, " Calculated for" + std::string(9, ' ') + "DL1ABC Bremen" +
                       std::string(10, ' ') + "on 22.12.2026 at" + std::string(10, ' ') + "h-UTC" +
                       std::string(2, ' '));
  EXPECT_EQ(graphicsRowText(screen(), 1).substr(0, 9), "<ESC>=END");
  EXPECT_EQ(graphicsRowText(screen(), 1).substr(67, 10), "<F9>=TABLE");
  const std::string headers[] = {"NAME  or    AZ    EL   Range   Height   LAT.   Long.    ORBIT ",
                                 "DESIGNATOR  dgr   dgr    KM      KM     dgr     dgr       No.",
                                 "----------  ---   ---  -----   ------  -----   -----    ------"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(graphicsRowText(screen(), 22 + k),
              "  " + headers[k] + std::string(78 - headers[k].size(), ' '));
  }
  // The last header line has no line end: the cursor stays on row 24, after it.
  EXPECT_EQ(con.cursorRow(), 24);
  // The dashed line has 62 characters, so the cursor ends in column 3 + 62 = 65.
  EXPECT_EQ(con.cursorColumn(), 3 + static_cast<int>(headers[2].size()));
  EXPECT_TRUE(screen().cursorVisible);
}

TEST_F(MapViewTest, StationLabelIsCentredInTheCaptionGap) {
  // The gap is 31 columns wide from column 16, and half of the spare room goes in front: 13
  // characters give 16 + 18 / 2 = 25, and 3 give 16 + 28 / 2 = 30. A label of 31 fills it and
  // leaves one blank before "on".
  const struct {
    std::string label;
    int column;
  } rows[] = {{"DL1ABC Bremen", 25}, {"W1A", 30}, {std::string(31, 'X'), 16}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    station.label = row.label;
    con.clearScreen();
    // A new view makes each pass a first build, independent of the picture of the label before.
    MapView fresh{con};
    fresh.prepareMarkerTiles();
    fresh.buildMapScreen(station, "22.12.2026");
    EXPECT_EQ(graphicsRowText(screen(), 20)
                  .substr(static_cast<std::size_t>(row.column - 1), row.label.size()),
              row.label);
  }
}

TEST_F(MapViewTest, StationCircleSurroundsTheStation) {
  view.buildMapScreen(station, "22.12.2026");
  const Pixels circle = mapPixels();
  ASSERT_FALSE(circle.empty());
  for (const auto& [x, y] : circle) {
    EXPECT_LE(std::abs(x - 477), 2);
    EXPECT_LE(std::abs(y - 67), 2);
  }
  EXPECT_FALSE(screen().pixel(477, 67));  // a ring, not a dot
}

// A station longitude the editor stored outside 0..360 is drawn where it points to.
TEST_F(MapViewTest, StationOutsideTheLongitudeRangeIsDrawnWhereItPoints) {
  station.westLongitude = -90.0f;  // 90 degrees east: the left and right edges
  view.buildMapScreen(station, "22.12.2026");
  const Pixels circle = mapPixels();
  ASSERT_FALSE(circle.empty());
  // -90 wraps to 270, which is still left of the seam: the centre is (6, 67), and a circle around
  // x = 634 would fail.
  const auto [x, y] = MapView::mapPoint(270.0f, 0.0f);
  for (const auto& [px, py] : circle) {
    EXPECT_LE(std::abs(px - x), 2);
    EXPECT_LE(std::abs(py - y), 2);
  }
}

TEST_F(MapViewTest, FirstPlotDrawsTheMarkerAndTheNextLeavesATrail) {
  station.latitude = -80.0f;  // circle out of the way
  view.buildMapScreen(station, "22.12.2026");
  const Pixels circle = mapPixels();
  // The pauses run on the virtual clock, so the time can be compared exactly: 2800 counts of 250
  // us are 0.7 s.
  const auto t0 = platform.now();
  view.plotSatellite(1, fixAt(90.0f, 0.0f));  // (320, 67)
  // Both pauses: 2000 and 800 counts of 250 us.
  EXPECT_EQ(platform.now() - t0, (2000 + 800) * 250);
  EXPECT_EQ(mapPixels(), unite(circle, marker(320, 67)));

  view.plotSatellite(1, fixAt(180.0f, 45.0f));  // (163, 35)
  EXPECT_EQ(mapPixels(), unite(unite(circle, trail(320, 67)), marker(163, 35)));
}

TEST_F(MapViewTest, MarkerIsInvertedAgainstTheMapUnderIt) {
  writeFile("SATMAP.DAT", pictureFile(16384, 0xFF, 16384));  // all land
  view.buildMapScreen(station, "22.12.2026");
  view.plotSatellite(1, fixAt(90.0f, 45.0f));  // (320, 35)
  // On an all-lit map the marker shows as dark pixels, so the 9 by 5 box is searched for what is
  // not lit. Clearing the whole box would fail as well.
  const Pixels dark = [&] {
    Pixels all;
    for (int y = 33; y <= 37; ++y)
      for (int x = 316; x <= 324; ++x) all.insert({x, y});
    const Pixels lit = litIn(screen(), 316, 33, 324, 37);
    Pixels unlit;
    for (const auto& p : all)
      if (!lit.contains(p)) unlit.insert(p);
    return unlit;
  }();
  EXPECT_EQ(dark, marker(320, 35));
}

TEST_F(MapViewTest, OverlappingMarkerComesOutWhole) {
  station.latitude = -80.0f;
  view.buildMapScreen(station, "22.12.2026");
  const Pixels circle = mapPixels();
  view.plotSatellite(1, fixAt(90.0f, 0.0f));  // (320, 67)
  view.plotSatellite(1, fixAt(88.9f, 0.0f));  // (322, 67): the plusses overlap
  ASSERT_EQ(MapView::mapPoint(88.9f, 0.0f), std::make_pair(322, 67));
  EXPECT_EQ(mapPixels(), unite(unite(circle, trail(320, 67)), marker(322, 67)));
}

TEST_F(MapViewTest, SatellitesKeepTheirOwnMarkers) {
  station.latitude = -80.0f;
  view.buildMapScreen(station, "22.12.2026");
  const Pixels circle = mapPixels();
  view.plotSatellite(1, fixAt(90.0f, 0.0f));
  view.plotSatellite(2, fixAt(180.0f, 45.0f));
  view.plotSatellite(20, fixAt(270.0f, -90.0f));  // (6, 131): the tile reaches y = 133
  EXPECT_EQ(mapPixels(),
            unite(unite(unite(circle, marker(320, 67)), marker(163, 35)), marker(6, 131)));
  view.plotSatellite(2, fixAt(270.01f, 90.0f));  // (634, 3), right of the key label
  EXPECT_EQ(mapPixels(),
            unite(unite(unite(circle, marker(320, 67)), trail(163, 35)), marker(6, 131)));
  EXPECT_EQ(litIn(screen(), 620, 0, 639, 7), marker(634, 3));
}

TEST_F(MapViewTest, ReturnFromTheTableRestoresMarkersAndTrailsWithoutASecondCircle) {
  view.buildMapScreen(station, "22.12.2026");
  view.plotSatellite(1, fixAt(90.0f, 0.0f));
  view.plotSatellite(1, fixAt(180.0f, 45.0f));
  const Pixels before = litIn(screen(), 0, 0, 639, 144);

  // The file is not read again, and a station that moved meanwhile gets no second
  // circle.
  writeFile("SATMAP.DAT", pictureFile(16384, 0xFF, 16384));
  // A second circle would stand around (320, 99), inside the compared area, and the all-lit file
  // would fill the map, so either would show.
  station.westLongitude = 90.0f;
  station.latitude = -45.0f;
  toTableAndBack();
  EXPECT_EQ(litIn(screen(), 0, 0, 639, 144), before);

  // The restored marker is moved as usual, and its trail stays.
  view.plotSatellite(1, fixAt(300.0f, 0.0f));  // (582, 67)
  const Pixels circle = litIn(screen(), 470, 60, 484, 74);
  EXPECT_EQ(litIn(screen(), 0, 8, 639, 144),
            unite(unite(unite(circle, trail(320, 67)), trail(163, 35)), marker(582, 67)));
}

TEST_F(MapViewTest, SatelliteFirstPlottedAfterAReturnRemovesNothing) {
  station.latitude = -80.0f;
  view.buildMapScreen(station, "22.12.2026");
  const Pixels circle = mapPixels();
  view.plotSatellite(1, fixAt(90.0f, 0.0f));
  toTableAndBack();
  // Satellite 2 has no earlier position, so no trail appears. The position of satellite 1 outlives
  // the return and turns into a trail at its next plot.
  view.plotSatellite(2, fixAt(180.0f, 45.0f));
  EXPECT_EQ(mapPixels(), unite(unite(circle, marker(320, 67)), marker(163, 35)));
  view.plotSatellite(1, fixAt(300.0f, 0.0f));
  EXPECT_EQ(mapPixels(),
            unite(unite(unite(circle, trail(320, 67)), marker(163, 35)), marker(582, 67)));
}

TEST_F(MapViewTest, PictureOf8000BytesFillsOnlyTheEvenScanLines) {
  // Graphics memory holds the even scan lines in its first 8192 bytes and the odd ones in the
  // second half, at 80 bytes a line. 8000 bytes are therefore 100 lines, the even ones from 0 to
  // 198.
  writeFile("SATMAP.DAT", pictureFile(8000, 0xFF, 8000));
  station.latitude = -80.0f;
  view.buildMapScreen(station, "22.12.2026");
  for (int y = 8; y < 140; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(screen().pixel(300, y), y % 2 == 0);
    EXPECT_EQ(screen().pixel(10, y), y % 2 == 0);
  }
}

TEST_F(MapViewTest, BadPictureFilesFail) {
  // The files differ from a good one in the first byte, in having 16000 of the 16384 declared
  // bytes, and in having no picture bytes after the header.
  const struct {
    const char* what;
    std::vector<std::uint8_t> file;
    int code;
  } rows[] = {
      {"bad marker byte",
       [] {
         auto f = pictureFile(16384, 0, 16384);
         f[0] = 0xFE;
         return f;
       }(),
       54},
      {"short file", pictureFile(16384, 0, 16000), 62},
      {"header only", pictureFile(16384, 0, 0), 62},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    writeFile("SATMAP.DAT", row.file);
    // A new view has to read the file, whereas one with a saved picture would restore that and
    // never meet the damage.
    MapView fresh{con};
    fresh.prepareMarkerTiles();
    try {
      fresh.buildMapScreen(station, "22.12.2026");
      ADD_FAILURE() << "no failure";
    } catch (const numbers::Failure& failure) {
      EXPECT_EQ(numbers::codeNumber(failure.code), row.code);
      // A location of 0 means the failure carries none of its own, so the console's current
      // location is taken instead.
      EXPECT_EQ(failure.location == 0 ? con.currentLocation() : failure.location,
                realtime::kLocMapViewPicture);
    }
  }
}

}  // namespace
