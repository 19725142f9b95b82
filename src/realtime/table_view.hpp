#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "numbers/numbers.hpp"
#include "orbit/propagator.hpp"

namespace realtime {

/// The format of a satellite's numbers, in the table row and in the map data line.
inline constexpr std::string_view kRowFormat = "###   ###  #####    #####  ###.#   ###.#    ######";

/// The column headers over the satellites' numbers: in the table, and above the map's data
/// line.
inline constexpr std::array<std::string_view, 3> kHeaderLines{
    "NAME  or    AZ    EL   Range   Height   LAT.   Long.    ORBIT ",
    "DESIGNATOR  dgr   dgr    KM      KM     dgr     dgr       No.",
    "----------  ---   ---  -----   ------  -----   -----    ------"};

/// Satellites 1 to 15 have a table row of their own (rows 9 to 23); the others share row 24.
inline constexpr int kOwnRows = 15;
inline constexpr int kSharedRow = 24;

/// The colour of a satellite's row, by its elevation E: cyan below the horizon, light red
/// from E = 0 on, and blinking light red with a beep while 0 < E < 1.
struct RowColour {
  int foreground = console::colour::cyan;
  bool beeps = false;
};
RowColour rowColour(float elevation);

/// The column at which a name of `length` characters starts when centred in columns 1 to 12:
/// nameColumn(10) is 2, nameColumn(5) is 5, nameColumn(1) is 7.
int nameColumn(std::size_t length);

/// The screen row of entry i (from 1) in the table view: 8 + i up to 15, else the shared row.
int tableRow(int i);

/// The seven numbers of a fix in the order of kRowFormat: azimuth, elevation, range, height,
/// sub-satellite latitude and west longitude, orbit number.
std::array<numbers::Number, 7> rowValues(const orbit::Look& look);

/// The fixed texts of the table view in green on black; the cursor stays hidden.
void buildTableScreen(console::Console& con, const std::string& stationLabel);

/// The line that tells why nothing moves when the element file holds no satellite.
inline constexpr std::string_view kNoSatellites = "NO SATELLITES IN FILE SATKEP.DAT";
void showNoSatellites(console::Console& con);

/// What one row of the table shows.
struct TableRow {
  int row = 9;                // screen row, 9 to 24
  std::string_view name;      // the table name, 1 to 10 characters
  std::string_view timeText;  // the fix's time, HH:MM:SS
  std::array<numbers::Number, 7> values;
  float elevation = 0;  // degrees, decides the colour
  bool located = true;  // false: the model cannot give the satellite now; no numbers shown
};

/// The date and time lines and the row of one satellite, coloured by its elevation.
void writeTableRow(console::Console& con, const TableRow& row, const std::string& displayDate);

/// The bottom line of the map view: the name and numbers of one satellite on row 25, the
/// clock time read now on row 20 (a "SELECTED" at column 69 stays); without `values` (the
/// model cannot give the satellite now) the name alone.
void writeMapDataLine(console::Console& con, std::string_view name,
                      const std::optional<std::array<numbers::Number, 7>>& values);

}  // namespace realtime
