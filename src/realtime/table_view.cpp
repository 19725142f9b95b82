/*
 * Draws the table view and the map's bottom data line on the console at fixed rows and columns.
 * buildTableScreen lays down the fixed texts; writeTableRow then overwrites only the date, the
 * time and one satellite's row at each call, with the colour from rowColour and the name's place
 * from nameColumn. writeMapDataLine uses the same name and number columns on row 25. Nothing is
 * stored here: the console holds the cursor and the colours, so the drawing functions place the
 * cursor before they print.
 */
#include "realtime/table_view.hpp"

#include <string>

namespace realtime {

namespace colour = console::colour;

namespace {

constexpr std::string_view kTitle = "   REALTIME SATELLITE TRACKING    ";
constexpr std::string_view kKeyHelp =
    "F9  GRAPHIC <-> TABLE    F10 SINGLE SATELLITE in GRAPH  ESC for EXIT";
constexpr int kHeaderRow = 6;
constexpr int kNumbersColumn = 15;
// As wide as kRowFormat, which is 50 characters: from column 15 the blanks cover columns 15 to 64.
constexpr int kRowBlanks = 50;
constexpr int kMapDataRow = 25;
// Covers columns 1 to 68 and so ends just before the SELECTED mark.
constexpr int kMapDataBlanks = 68;

}  // namespace

RowColour rowColour(float elevation) {
  RowColour colour;
  // An elevation that is not a number fails this comparison and keeps the row cyan.
  if (elevation >= 0.0f) {
    colour.foreground = console::colour::lightRed;
    if (elevation > 0.0f && elevation < 1.0f) {
      colour.foreground = console::colour::lightRed + console::colour::blink;
      colour.beeps = true;
    }
  }
  return colour;
}

int nameColumn(std::size_t length) {
  // Converted before the subtraction, since 12 minus a larger unsigned length would wrap to a huge
  // number. For 10 letters the sum is 1 + 2 * 0.5 = 2. From 14 letters on the result falls below
  // column 1, so callers must keep names short.
  float l = static_cast<float>(length);
  return numbers::roundToInteger(static_cast<double>(1.0f + (12.0f - l) * 0.5f));
}

int tableRow(int i) {
  return i <= kOwnRows ? 8 + i : kSharedRow;
}

std::array<numbers::Number, 7> rowValues(const orbit::Look& fix) {
  return {numbers::Number::single(fix.azimuth),     numbers::Number::single(fix.elevation),
          numbers::Number::single(fix.range),       numbers::Number::single(fix.height),
          numbers::Number::single(fix.subLatitude), numbers::Number::single(fix.subWestLongitude),
          numbers::Number::single(fix.orbitNumber)};
}

void buildTableScreen(console::Console& con, const std::string& stationLabel) {
  con.setTextMode();
  con.setColors(colour::green, colour::black, colour::black);
  float l = static_cast<float>(stationLabel.size());
  // Half the label's length is taken from column 40: a label of 20 characters starts at column 30.
  con.setCursor(1, numbers::roundToInteger(static_cast<double>(40.0f - l * 0.5f)), false);
  con.print(stationLabel);
  con.setCursor(2, 24);
  con.print(kTitle);
  con.setCursor(3, 29);
  con.print("COORDINATES ON");
  con.setCursor(4, 34);
  con.print("AT");
  con.setCursor(4, 46);
  con.print("UTC");
  con.setCursor(25, 4);
  con.print(kKeyHelp);
  for (int k = 0; k < 3; ++k) {
    // The headers fill rows 6 to 8, directly above row 9 of the first satellite. Starting at
    // column 3 puts AZ, 12 characters further on, at column 15 over the numbers.
    con.setCursor(kHeaderRow + k, 3);
    con.print(kHeaderLines[static_cast<std::size_t>(k)]);
  }
}

void showNoSatellites(console::Console& con) {
  con.setColors(colour::cyan);
  con.setCursor(9, 3);
  con.print(kNoSatellites);
}

void writeTableRow(console::Console& con, const TableRow& row, const std::string& displayDate) {
  // The shared row 24 is written without line ends: a line end there would scroll the screen.
  bool lineEnds = row.row < kSharedRow;
  con.setColors(colour::cyan);
  con.setCursor(3, 44);
  con.print(displayDate);
  con.setCursor(4, 37);
  con.print(row.timeText);
  RowColour colour = rowColour(row.elevation);
  if (colour.foreground != console::colour::cyan) con.setColors(colour.foreground);
  if (colour.beeps) con.beep();
  con.setCursor(row.row, kNumbersColumn);
  // The old numbers go before the new ones are due, so a satellite that is not located does not
  // keep its last position on the screen.
  con.spaces(kRowBlanks);
  if (lineEnds) con.newLine();
  // Names of different lengths take turns on the shared row: the last one's letters go.
  if (!lineEnds) {
    con.setCursor(row.row, 1);
    con.spaces(kNumbersColumn - 1);
  }
  con.setCursor(row.row, nameColumn(row.name.size()));
  con.print(row.name);
  if (lineEnds) con.newLine();
  if (!row.located) return;  // the numbers stay blank
  con.setCursor(row.row, kNumbersColumn);
  con.printFormatted(kRowFormat, row.values, console::LineEnd::none);
}

void writeMapDataLine(console::Console& con, std::string_view name,
                      const std::optional<std::array<numbers::Number, 7>>& values) {
  // No colour is set here: the line appears in whatever colours the console has at the time.
  con.setCursor(kMapDataRow, 1);
  con.spaces(kMapDataBlanks);
  con.setCursor(kMapDataRow, nameColumn(name.size()));
  con.print(name);
  if (values) {
    con.setCursor(kMapDataRow, kNumbersColumn);
    con.printFormatted(kRowFormat, *values, console::LineEnd::none);
  }
  con.setCursor(20, 65);
  con.print(con.timeText());
}

}  // namespace realtime
