#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/panels.hpp"
#include "orbit/time_base.hpp"
#include "realtime/pass_planner.hpp"
#include "realtime/views.hpp"

namespace realtime {

/// A dot of the sky plot: x to the right, y down, from the plot's top left dot.
struct SkyDot {
  int x = 0;
  int y = 0;
  bool operator==(const SkyDot&) const = default;
};

/// Where a direction lies on a polar plot of `radius` dots centred on (radius, radius):
/// the zenith in the centre, the horizon on the outer circle, north up and east right.
/// skyDot(90, 0, 24) is (48, 24); skyDot(0, 90, 24) is (24, 24).
SkyDot skyDot(float azimuth, float elevation, int radius);

/// "HH:MM:SS" of a span of seconds (hours past 99 are cut to 99).
std::string clockSpan(UtcSeconds seconds);

/// The sky panel right of the classic screen: the polar plot of the followed satellite's
/// current or next pass (the next satellite to rise, with none followed), its AOS, highest
/// point and LOS, the countdown to the next of them, the age of its element set, and below
/// it the current or next pass of every satellite sorted by AOS. Drawn whole after every
/// pass over the satellites, into the panel grid; left out where the terminal has no room.
class SkyPanel final : public RealtimeView {
 public:
  /// Seconds east of UTC of local time at an instant.
  using UtcOffset = std::function<long(UtcSeconds)>;

  SkyPanel(TrackerState& state, const PassPlanner& planner, orbit::YearSpan years,
           UtcOffset localOffset);

  void build() override {}
  void write(int i, const orbit::Look& look) override;
  /// Draws the panel for the clock's second and shows it; with none, only takes away a
  /// panel drawn before.
  void passDone(std::optional<std::int64_t> now) override;
  void end() override;

  // The panel's shape: a blank column after the screen, the plot with its labels, a blank
  // column, the texts; the pass list below the plot.
  static constexpr int kPlotColumns = 26;  // W, 24 braille cells, E
  static constexpr int kPlotRows = 14;     // N, 12 braille rows, S
  static constexpr int kTextColumns = 24;
  static constexpr int kWidth = 1 + kPlotColumns + 1 + kTextColumns;
  static constexpr int kRadius = 23;                  // dots from the centre to the horizon
  static constexpr int kListTop = 2 + kPlotRows + 1;  // the list's title row
  /// A set older than this is marked: 7 days for a low orbit, 14 for the others.
  static constexpr double kOldLowDays = 7;
  static constexpr double kOldOtherDays = 14;

 private:
  struct Now {
    bool known = false;
    float azimuth = 0;
    float elevation = 0;
  };
  void draw(UtcSeconds now);
  int shownEntry(UtcSeconds now) const;
  void drawPlot(console::PanelGrid& grid, int top, int left, int entry,
                const std::optional<passes::Pass>& pass);
  void drawTexts(console::PanelGrid& grid, int top, int left, int entry,
                 const std::optional<passes::Pass>& pass, UtcSeconds now);
  void drawList(console::PanelGrid& grid, int top, int left, int bottom, UtcSeconds now);

  TrackerState& s_;
  const PassPlanner& planner_;
  orbit::YearSpan years_;
  UtcOffset localOffset_;
  std::array<Now, elements::kElementSlots> now_{};
  // The track of the pass on the plot, kept while it is the one shown.
  int trackEntry_ = 0;
  UtcSeconds trackAos_ = 0;
  std::vector<TrackPoint> track_;
  bool drawn_ = false;  // something of the panel is on the grid
};

}  // namespace realtime
