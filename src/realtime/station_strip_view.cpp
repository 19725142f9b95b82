#include "realtime/station_strip_view.hpp"

#include <string>
#include <vector>

#include "console/colours.hpp"
#include "console/panels.hpp"

namespace realtime {

void StationStripView::passDone(std::optional<std::int64_t> now) {
  console::PanelGrid& grid = s_.con.panels();
  const console::PanelArea below = grid.below();
  const std::vector<std::string> rows =
      now && !below.empty() ? hook_.panelRows(below.columns) : std::vector<std::string>{};
  const int needed = kFirstRow - below.top + static_cast<int>(rows.size());
  if (rows.empty() || below.rows < needed) {
    // No room (or nothing to show): nothing of the strip stays on the screen.
    takeAway();
    return;
  }
  // Its rows over the whole width, the separating row with them.
  grid.clear(console::PanelArea{below.top, 1, needed, below.columns});
  int row = kFirstRow;
  for (const std::string& text : rows) {
    grid.write(row, 1, text, row == kFirstRow ? console::colour::yellow : console::colour::white);
    ++row;
  }
  s_.con.presentPanels();
  drawn_ = true;
}

void StationStripView::end() {
  takeAway();
}

void StationStripView::takeAway() {
  if (!drawn_) return;
  console::PanelGrid& grid = s_.con.panels();
  const console::PanelArea below = grid.below();
  if (!below.empty()) grid.clear(below);
  s_.con.presentPanels();
  drawn_ = false;
}

}  // namespace realtime
