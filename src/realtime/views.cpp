/*
 * Connects the tracker's shared state to the drawing of the two classic views. TableScreen chooses
 * the row and, on the shared row, whose turn it is; MapScreen marks positions and writes one
 * satellite's numbers at a time. F10 on the map only leaves a request in the followed state; the
 * next write asks the question, and the answer then filters the writes.
 */
#include "realtime/views.hpp"

#include "realtime/locations.hpp"
#include "realtime/table_view.hpp"

namespace realtime {

namespace {

constexpr int kBottomRow = 25;
constexpr int kBottomBlanks = 79;
constexpr int kSelectedColumn = 69;

}  // namespace

void TableScreen::build() {
  buildTableScreen(s_.con, s_.station.label);
}

void TableScreen::write(int i, const orbit::Look& look) {
  // Satellites past the 15th take the shared row in turn, one of them in each pass.
  if (i > kOwnRows) {
    // With 18 satellites three share the row: pass 0 shows entry 16, pass 1 entry 17, pass 2 entry
    // 18 and pass 3 entry 16 again. The divisor is at least 1 as long as i is no larger than the
    // table's count.
    const int sharing = s_.table.count - kOwnRows;
    if (i != kOwnRows + 1 + static_cast<int>(s_.pass % sharing)) return;
  }
  s_.con.step(kLocTableRow);
  const orbit::SatelliteEntry& entry = s_.table.entry(i);
  TableRow row{tableRow(i), entry.name, s_.fixTime, rowValues(look), look.elevation,
               look.propagated};
  writeTableRow(s_.con, row, s_.displayDate);
}

void MapScreen::build() {
  map_.buildMapScreen(s_.station, s_.displayDate);
}

void MapScreen::plot(int i, const orbit::Look& look) {
  // A look the model cannot give has no sub-satellite point to mark.
  if (!look.propagated) return;
  s_.con.step(kLocPlot);
  map_.plotSatellite(i, look);
}

void MapScreen::write(int i, const orbit::Look& look) {
  if (s_.followed.asking()) {
    s_.con.step(kLocQuestion);
    askSingleSatellite();
  }
  const orbit::SatelliteEntry& entry = s_.table.entry(i);
  if (s_.followed.chosen()) {
    // Leaves before anything is printed, so the bottom line stays as it is until the followed
    // satellite's turn comes.
    if (!s_.followed.matches(entry.name)) return;
    s_.con.setCursor(kBottomRow, kSelectedColumn);
    s_.con.print("SELECTED");
  }
  s_.con.step(kLocMapDataLine);
  writeMapDataLine(s_.con, entry.name,
                   look.propagated ? std::optional(rowValues(look)) : std::nullopt);
}

void MapScreen::askSingleSatellite() {
  console::Console& con = s_.con;
  con.setCursor(kBottomRow, 1);
  // Reaches past column 68, where writeMapDataLine stops, and so also wipes the SELECTED of an
  // earlier choice.
  con.spaces(kBottomBlanks);
  con.setCursor(kBottomRow, 1);
  std::string answer = con.readLine("WHICH SATELLITE ?", {.stayOnLine = true});
  if (answer.empty()) {
    s_.followed.cancel();
  } else {
    s_.followed.choose(answer);
  }
  con.setCursor(kBottomRow, 1);
  con.spaces(kBottomBlanks);
}

}  // namespace realtime
