/*
 * Draws a polar sky plot, the data of one pass and a list of coming passes, as text and braille
 * cells in the console's panel grid. While the tracker goes over the satellites each look is only
 * stored; drawing waits for passDone, which brings the clock's instant, or none when the panel has
 * to go. A draw clears its area, picks the satellite, asks the planner for its pass, fills in
 * plot, texts and list, and presents the grid at the end. The panel remembers whether it stands on
 * the grid, so taking it away twice does nothing.
 */
#include "realtime/sky_panel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace realtime {

namespace {

namespace colour = console::colour;

constexpr double kPi = 3.141592653589793;
// The braille part of the plot: 24 cells of 2 dots across, 12 rows of 4 dots down.
constexpr int kCellsAcross = SkyPanel::kPlotColumns - 2;
constexpr int kCellsDown = SkyPanel::kPlotRows - 2;
constexpr int kDotsAcross = 2 * kCellsAcross;
// Both sides come to 48 dots. A radius of 23 needs 47 (0 to 46), which leaves room for the shift
// by 1 in drawPlot.
constexpr int kDotsDown = 4 * kCellsDown;
// A mean motion above this many revolutions a day is a low orbit (shorter than 128 min).
constexpr double kLowOrbitMotion = 11.25;

// The plot's dots in three layers, drawn over one another: the circles, the track, the
// satellite. A cell takes the colour of the highest layer among its dots.
class BrailleCanvas {
 public:
  // The order is the drawing order, and render's colour table follows it; the last name is only
  // the count.
  enum Layer { circles, track, satellite, layers };

  void set(int x, int y, Layer layer) {
    // Dots outside are dropped, and drawPlot relies on it: the satellite's block at the east
    // horizon reaches x = 48, one past the last dot.
    if (x < 0 || y < 0 || x >= kDotsAcross || y >= kDotsDown) return;
    static constexpr unsigned kLeft[4] = {0x01, 0x02, 0x04, 0x40};
    static constexpr unsigned kRight[4] = {0x08, 0x10, 0x20, 0x80};
    // Braille numbers its bottom row apart (0x40 and 0x80), hence the two tables. Dot (47, 24)
    // falls in cell 6 * 24 + 23 = 167, right column, top row: bit 0x08.
    const std::size_t cell = static_cast<std::size_t>((y / 4) * kCellsAcross + x / 2);
    const auto dotRow = static_cast<std::size_t>(y % 4);
    bits_[layer][cell] |= x % 2 == 0 ? kLeft[dotRow] : kRight[dotRow];
  }

  void line(SkyDot a, SkyDot b, Layer layer) {
    // Bresenham, both ends included.
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    for (;;) {
      set(a.x, a.y, layer);
      if (a == b) return;
      const int twice = 2 * error;
      // Both tests use the error from before this step, so x and y can move together. From (0, 0)
      // to (3, 1) the dots are (0, 0), (1, 0), (2, 1) and (3, 1).
      if (twice >= dy) {
        error += dy;
        a.x += sx;
      }
      if (twice <= dx) {
        error += dx;
        a.y += sy;
      }
    }
  }

  void render(console::PanelGrid& grid, int top, int left) const {
    static constexpr int kColours[layers] = {colour::grey, colour::lightGreen, colour::yellow};
    for (int cy = 0; cy < kCellsDown; ++cy) {
      for (int cx = 0; cx < kCellsAcross; ++cx) {
        const std::size_t cell = static_cast<std::size_t>(cy * kCellsAcross + cx);
        unsigned bits = 0;
        int fg = colour::grey;
        for (int layer = 0; layer < layers; ++layer) {
          // A cell has one colour but keeps the dots of all layers: a circle dot 0x01 with a track
          // dot 0x08 gives U+2809 in light green.
          if (bits_[layer][cell] == 0) continue;
          bits |= bits_[layer][cell];
          fg = kColours[layer];
        }
        grid.put(top + cy, left + cx,
                 console::PanelCell{static_cast<char32_t>(0x2800 + bits),
                                    static_cast<std::uint8_t>(fg), colour::black});
      }
    }
  }

 private:
  unsigned bits_[layers][kCellsAcross * kCellsDown] = {};
};

std::string hms(UtcSeconds t) {
  // The second modulo is needed because % keeps the sign of the dividend: -1 becomes 86399, shown
  // as 23:59:59.
  const UtcSeconds s = ((t % orbit::kDaySeconds) + orbit::kDaySeconds) % orbit::kDaySeconds;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  return text;
}

std::string formatted(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

int degrees(float value) {
  return static_cast<int>(std::lround(static_cast<double>(value)));
}

}  // namespace

SkyDot skyDot(float azimuth, float elevation, int radius) {
  // An elevation below the horizon lands on the outer circle, so a caller that must not show it
  // there has to test first. Azimuth 90, elevation 30, radius 23: r = 23 * 60 / 90 = 15.33, which
  // gives the dot (38, 23).
  const double e = std::clamp(static_cast<double>(elevation), 0.0, 90.0);
  const double r = static_cast<double>(radius) * (90.0 - e) / 90.0;
  const double a = static_cast<double>(azimuth) * kPi / 180.0;
  return SkyDot{static_cast<int>(std::lround(radius + r * std::sin(a))),
                static_cast<int>(std::lround(radius - r * std::cos(a)))};
}

std::string clockSpan(UtcSeconds seconds) {
  const UtcSeconds s = std::max<UtcSeconds>(seconds, 0);
  // Only the hours are capped, which keeps the text 8 characters wide for the list's columns: 100
  // h 5 min reads 99:05:00.
  const int hours = static_cast<int>(std::min<UtcSeconds>(s / 3600, 99));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, static_cast<int>(s / 60 % 60),
                static_cast<int>(s % 60));
  return text;
}

SkyPanel::SkyPanel(TrackerState& state, const PassPlanner& planner, orbit::YearSpan years,
                   UtcOffset localOffset)
    : s_(state), planner_(planner), years_(years), localOffset_(std::move(localOffset)) {}

void SkyPanel::write(int i, const orbit::Look& look) {
  // Entries count from 1, the array from 0. A look that was not propagated is stored too, so an
  // old place does not linger.
  now_[static_cast<std::size_t>(i - 1)] = Now{look.propagated, look.azimuth, look.elevation};
}

int SkyPanel::shownEntry(UtcSeconds now) const {
  if (const int followed = s_.followed.entry(s_.table); followed != 0) return followed;
  const std::vector<PlannedPass> list = planner_.upcoming(now);
  return list.empty() ? 0 : list.front().entry;
}

void SkyPanel::passDone(std::optional<std::int64_t> now) {
  if (now) {
    draw(*now);
  } else if (drawn_) {
    end();
  }
}

void SkyPanel::draw(UtcSeconds now) {
  console::PanelGrid& grid = s_.con.panels();
  const console::PanelArea area = grid.right();
  // The pass list is not counted here; drawList decides by itself whether it has room.
  const bool fits = area.columns >= kWidth && area.rows >= 1 + kPlotRows;
  if (!fits) {
    // No room (or none any more): nothing of the panel stays on the screen.
    if (drawn_) {
      grid.clear();
      s_.con.presentPanels();
      drawn_ = false;
    }
    return;
  }
  grid.clear(area);
  const int left = area.left + 1;
  // The entry is 0 with nothing followed and no pass planned; drawPlot and drawTexts test for that
  // before they index now_ with entry - 1.
  const int entry = shownEntry(now);
  const std::optional<passes::Pass> pass = planner_.next(entry, now);

  // The title: whose pass is shown and why.
  if (entry == 0) {
    grid.write(1, left, "SKY", colour::yellow);
  } else {
    const int after = grid.write(1, left, "SKY  " + s_.table.entry(entry).name, colour::yellow);
    grid.write(1, after, s_.followed.entry(s_.table) == entry ? "  followed" : "  next to rise",
               colour::cyan);
  }
  drawPlot(grid, 2, left, entry, pass);
  drawTexts(grid, 3, left + kPlotColumns + 1, entry, pass, now);
  drawList(grid, kListTop, left, area.bottom(), now);
  s_.con.presentPanels();
  drawn_ = true;
}

void SkyPanel::drawPlot(console::PanelGrid& grid, int top, int left, int entry,
                        const std::optional<passes::Pass>& pass) {
  BrailleCanvas canvas;
  // Circles of elevation 0, 30 and 60 degrees.
  for (float elevation : {0.0f, 30.0f, 60.0f}) {
    // On the horizon circle 180 points share about 145 dots of circumference, so steps of 2
    // degrees leave no gaps.
    for (int step = 0; step < 360; step += 2) {
      const SkyDot d = skyDot(static_cast<float>(step), elevation, kRadius);
      canvas.set(d.x + 1, d.y + 1, BrailleCanvas::circles);
    }
  }
  // The pass from AOS to LOS, computed once for the pass shown.
  if (pass) {
    // The AOS is part of the key because the same satellite's following pass needs a new track.
    if (trackEntry_ != entry || trackAos_ != pass->aos.t) {
      trackEntry_ = entry;
      trackAos_ = pass->aos.t;
      track_ = planner_.track(entry, *pass, 120);
    }
    for (std::size_t k = 1; k < track_.size(); ++k) {
      SkyDot a = skyDot(track_[k - 1].azimuth, track_[k - 1].elevation, kRadius);
      SkyDot b = skyDot(track_[k].azimuth, track_[k].elevation, kRadius);
      canvas.line({a.x + 1, a.y + 1}, {b.x + 1, b.y + 1}, BrailleCanvas::track);
    }
  }
  // The satellite's place now, while it is above the horizon: a block of 3 x 3 dots.
  if (entry != 0) {
    const Now& now = now_[static_cast<std::size_t>(entry - 1)];
    // Without the elevation test skyDot would put a satellite that has set on the horizon circle.
    if (now.known && now.elevation >= 0.0f) {
      const SkyDot d = skyDot(now.azimuth, now.elevation, kRadius);
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx)
          canvas.set(d.x + 1 + dx, d.y + 1 + dy, BrailleCanvas::satellite);
      }
    }
  }
  canvas.render(grid, top + 1, left + 1);
  // The quarters, outside the horizon circle.
  grid.write(top, left + 1 + kCellsAcross / 2, "N", colour::brightWhite);
  // The plot's centre is dot (24, 24) after the shift, in cell column 12 and row 6, so the four
  // letters line up with it.
  grid.write(top + kPlotRows - 1, left + 1 + kCellsAcross / 2, "S", colour::brightWhite);
  grid.write(top + 1 + kCellsDown / 2, left, "W", colour::brightWhite);
  grid.write(top + 1 + kCellsDown / 2, left + kPlotColumns - 1, "E", colour::brightWhite);
}

void SkyPanel::drawTexts(console::PanelGrid& grid, int top, int left, int entry,
                         const std::optional<passes::Pass>& pass, UtcSeconds now) {
  int row = top;
  auto line = [&](const std::string& text, int fg) { grid.write(row++, left, text, fg); };
  if (entry == 0) {
    line(planner_.complete(now) ? "No pass within 48 h" : "Looking for passes", colour::cyan);
    return;
  }
  if (!pass) {
    // The order matters: a satellite that stays up has no pass either, and would otherwise be
    // reported as having none within 48 h.
    line(planner_.alwaysUp(entry) ? "Above the horizon"
         : planner_.complete(now) ? "No pass within 48 h"
                                  : "Looking for passes",
         colour::cyan);
  } else {
    auto at = [](const passes::PassPoint& p) {
      return hms(p.t) + "  az " + formatted("%3.0f", static_cast<double>(degrees(p.azimuth)));
    };
    line("AOS  " + at(pass->aos), colour::cyan);
    line("MAX  " + at(pass->highest), colour::cyan);
    line("     elevation " + formatted("%4.1f", static_cast<double>(pass->highest.elevation)),
         colour::cyan);
    line("LOS  " + at(pass->los), colour::cyan);
    ++row;
    // The countdown to the next of the three.
    if (now < pass->aos.t) {
      line("AOS in " + clockSpan(pass->aos.t - now), colour::yellow);
    } else if (now < pass->highest.t) {
      // At the very second of AOS this branch already runs, and at that of the highest point the
      // next one does.
      line("MAX in " + clockSpan(pass->highest.t - now), colour::lightRed);
    } else {
      line("LOS in " + clockSpan(pass->los.t - now), colour::lightRed);
    }
  }
  ++row;
  const Now& place = now_[static_cast<std::size_t>(entry - 1)];
  if (place.known) {
    line("Now  az " + formatted("%3.0f", static_cast<double>(degrees(place.azimuth))) + "  el " +
             formatted("%3.0f", static_cast<double>(degrees(place.elevation))),
         place.elevation >= 0.0f ? colour::lightRed : colour::cyan);
  }
  ++row;
  // The age of the element set against the clock.
  const orbit::SatelliteEntry& set = s_.table.entry(entry);
  double age = (static_cast<double>(now) - epochSeconds(set, years_)) /
               static_cast<double>(orbit::kDaySeconds);
  // Without this an age of -0.02 would also take the branch for a future epoch below and read
  // "epoch in 0.0 days".
  if (std::fabs(age) < 0.05) age = 0.0;  // no "-0.0"
  // The age must exceed the limit: exactly 7.0 days is not yet old for a low orbit, and a future
  // epoch, with its negative age, is not old either.
  const double limit = set.meanMotion > kLowOrbitMotion ? kOldLowDays : kOldOtherDays;
  const bool old = age > limit;
  // A clock before the epoch says when the epoch comes rather than a negative age.
  line(age < 0.0 ? "Set  epoch in " + formatted("%.1f", -age) + " days"
                 : "Set  " + formatted("%.1f", age) + " days old" + (old ? "  OLD" : ""),
       old ? colour::lightRed : colour::cyan);
}

void SkyPanel::drawList(console::PanelGrid& grid, int top, int left, int bottom, UtcSeconds now) {
  // The title, the header and at least one row must fit.
  if (bottom < top + 2) return;
  std::string title = "NEXT PASSES";
  if (planner_.minElevation() > 0.0f) {
    title += "  MAX >= " + formatted("%.1f", static_cast<double>(planner_.minElevation()));
  }
  grid.write(top, left, title, colour::yellow);
  char header[80];
  // The widths must match the rows' format below. They add up to 51 columns, which with the blank
  // column before them fill kWidth.
  std::snprintf(header, sizeof header, "%-10s %-8s %-8s %-8s %4s %s", "NAME", "LOCAL", "UTC", "IN",
                "MAX", "DURATION");
  grid.write(top + 1, left, header, colour::white);
  const std::vector<PlannedPass> list = planner_.upcoming(now);
  int row = top + 2;
  const int followed = s_.followed.entry(s_.table);
  for (const PlannedPass& p : list) {
    if (row > bottom) break;
    const passes::Pass& pass = p.pass;
    const bool up = pass.aos.t <= now;
    // The offset is asked for at AOS, not now, so a pass beyond a change of local time gets the
    // right one. With 7200, an AOS at 23:30:00 reads 01:30:00, as hms wraps at midnight. Without a
    // function, LOCAL equals UTC.
    const long offset = localOffset_ ? localOffset_(pass.aos.t) : 0;
    char text[80];
    // Names are cut to 10 characters and the "up" text is padded to 8, which keeps the columns
    // aligned.
    std::snprintf(text, sizeof text, "%-10.10s %s %s %s %4.1f %s",
                  s_.table.entry(p.entry).name.c_str(), hms(pass.aos.t + offset).c_str(),
                  hms(pass.aos.t).c_str(), up ? "   up   " : clockSpan(pass.aos.t - now).c_str(),
                  static_cast<double>(pass.highest.elevation), clockSpan(pass.duration()).c_str());
    grid.write(row++, left, text,
               p.entry == followed ? colour::yellow
               : up                ? colour::lightRed
                                   : colour::cyan);
  }
}

void SkyPanel::end() {
  // Both passDone and the tracker's exit come here, so a call with nothing drawn must leave the
  // grid alone. The stored track stays for a later draw.
  if (!drawn_) return;
  s_.con.panels().clear();
  s_.con.presentPanels();
  drawn_ = false;
}

}  // namespace realtime
