// The sky panel and the next passes beside the realtime screen, on a larger headless
// terminal: the pass list and the plot's texts against orbitdesk-passes run on the same
// files, the satellite's place against its own table row, the countdowns, the room a panel
// needs, the classic screen left as it is, and the alert's tunes.

#include "realtime/sky_panel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/instant.hpp"
#include "platforms/terminal/terminal_view.hpp"
#include "realtime/pass_alert.hpp"
#include "realtime_fixture.hpp"
#include "support/record_files.hpp"

namespace realtime {
namespace {

using console::HeadlessPlatform;
using testing::RealtimeRun;
using testing::workedSet;

constexpr int kLeft = 82;  // the panel's first column: one blank after the screen

// The satellites of these tests: the worked set and copies turned about the axis, so
// that their passes come at different times.
std::vector<orbit::ElementSet> satellites() {
  std::vector<orbit::ElementSet> sets;
  const char* names[] = {"WORKED", "EAST", "LATER", "HIGH"};
  const float raan[] = {150.0f, 190.0f, 120.0f, 160.0f};
  const float anomaly[] = {280.0f, 40.0f, 200.0f, 100.0f};
  for (int k = 0; k < 4; ++k) {
    orbit::ElementSet set = workedSet(names[k]);
    set.raan = raan[k];
    set.meanAnomaly = anomaly[k];
    if (k == 3) set.meanMotion = 12.0;
    sets.push_back(set);
  }
  return sets;
}

// One pass as orbitdesk-passes writes it in CSV.
struct ToolPass {
  std::string name;
  orbit::UtcSeconds aos = 0, highest = 0, los = 0;
  double aosAzimuth = 0, highestElevation = 0, losAzimuth = 0;
  long duration = 0;
};

// orbitdesk-passes on the run's files from `start` for two days.
std::vector<ToolPass> toolPasses(const RealtimeRun& run, orbit::UtcSeconds start,
                                 const std::string& extra = "") {
  const std::string dir = run.headless.directory();
  const std::string command = std::string(ORBITDESK_PASSES) + " --csv --days 2 --start " +
                              orbit::isoText(start) + " --elements " + dir + "SATKEP.DAT" +
                              " --station " + dir + "SATGRD.DAT " + extra + " 2>/dev/null";
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  std::vector<ToolPass> list;
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    if (f.size() != 8) continue;
    list.push_back(ToolPass{f[0], *orbit::parseIsoText(f[1]), *orbit::parseIsoText(f[3]),
                            *orbit::parseIsoText(f[5]), std::stod(f[2]), std::stod(f[4]),
                            std::stod(f[6]), std::stol(f[7])});
  }
  return list;
}

// The first pass of each satellite that has not ended at `now`, in the tool's order (AOS).
std::vector<ToolPass> nextOfEach(const std::vector<ToolPass>& list, orbit::UtcSeconds now) {
  std::vector<ToolPass> out;
  for (const ToolPass& p : list) {
    if (p.los < now) continue;
    bool seen = false;
    for (const ToolPass& q : out) seen = seen || q.name == p.name;
    if (!seen) out.push_back(p);
  }
  return out;
}

std::string hms(orbit::UtcSeconds t) {
  return orbit::clockTimeText(t);
}

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A panel text read back from a grid.
std::string text(const console::PanelGrid& grid, int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length; ++c) out += console::encodeUtf8(grid.at(row, c).ch);
  return out;
}

// The last grid presented with the panel on it (the end of the mode clears it), and the
// clock second it was drawn for.
struct Shown {
  const console::PanelGrid* grid = nullptr;
  orbit::UtcSeconds now = 0;
  std::int64_t micros = 0;
};
Shown lastShown(const RealtimeRun& run, std::int64_t beforeMicros = INT64_MAX) {
  Shown shown;
  for (const auto& frame : run.recorder.panelFrames()) {
    if (frame.micros > beforeMicros) break;
    if (text(frame.grid, 1, kLeft, 3) != "SKY") continue;
    shown.grid = &frame.grid;
    shown.micros = frame.micros;
    shown.now =
        static_cast<orbit::UtcSeconds>(std::llround(static_cast<double>(frame.micros) / 1e6));
  }
  return shown;
}

TEST(SkyPanel, TheNextPassesAreThoseOfThePassListSortedByAos) {
  RealtimeRun run;
  run.headless.setTerminalSize(40, 160);
  run.writeElements(satellites());
  run.settings.localOffset = [](std::int64_t) { return 3600L; };
  run.keyAt(6000, HeadlessPlatform::escape());
  run.run();

  const Shown shown = lastShown(run);
  ASSERT_NE(shown.grid, nullptr);
  const console::PanelGrid& grid = *shown.grid;
  EXPECT_EQ(text(grid, SkyPanel::kListTop, kLeft, 11), "NEXT PASSES");
  EXPECT_EQ(text(grid, SkyPanel::kListTop + 1, kLeft, 51),
            "NAME       LOCAL    UTC      IN        MAX DURATION");

  const std::vector<ToolPass> expected =
      nextOfEach(toolPasses(run, run.start / 1000000), shown.now);
  ASSERT_EQ(expected.size(), 4u);
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const ToolPass& p = expected[k];
    SCOPED_TRACE(p.name);
    const int row = SkyPanel::kListTop + 2 + static_cast<int>(k);
    EXPECT_EQ(trimmed(text(grid, row, kLeft, 10)), p.name);
    EXPECT_EQ(text(grid, row, kLeft + 11, 8), hms(p.aos + 3600));
    EXPECT_EQ(text(grid, row, kLeft + 20, 8), hms(p.aos));
    EXPECT_EQ(text(grid, row, kLeft + 29, 8),
              p.aos > shown.now ? clockSpan(p.aos - shown.now) : "   up   ");
    EXPECT_NEAR(std::stod(text(grid, row, kLeft + 38, 4)), p.highestElevation, 0.051);
    EXPECT_EQ(text(grid, row, kLeft + 43, 8), clockSpan(p.duration));
  }
  EXPECT_EQ(trimmed(text(grid, SkyPanel::kListTop + 6, kLeft, 51)), "");

  // With none followed the plot shows the first of them.
  EXPECT_EQ(text(grid, 1, kLeft, 30), "SKY  " + expected[0].name + "  next to rise" +
                                          std::string(30 - 19 - expected[0].name.size(), ' '));
  // Leaving the mode takes the panel away.
  const console::PanelGrid& last = run.recorder.panelFrames().back().grid;
  EXPECT_EQ(text(last, 1, kLeft, 3), "   ");
}

TEST(SkyPanel, AMinimumElevationLeavesOutTheLowerPasses) {
  RealtimeRun run;
  run.headless.setTerminalSize(40, 160);
  run.writeElements(satellites());
  run.settings.minElevation = 20.0f;
  run.keyAt(6000, HeadlessPlatform::escape());
  run.run();

  const Shown shown = lastShown(run);
  ASSERT_NE(shown.grid, nullptr);
  EXPECT_EQ(text(*shown.grid, SkyPanel::kListTop, kLeft, 24), "NEXT PASSES  MAX >= 20.0");
  const std::vector<ToolPass> expected =
      nextOfEach(toolPasses(run, run.start / 1000000, "--min-elevation 20"), shown.now);
  ASSERT_FALSE(expected.empty());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(expected[k].name);
    const int row = SkyPanel::kListTop + 2 + static_cast<int>(k);
    EXPECT_EQ(trimmed(text(*shown.grid, row, kLeft, 10)), expected[k].name);
    EXPECT_EQ(text(*shown.grid, row, kLeft + 20, 8), hms(expected[k].aos));
    EXPECT_GE(expected[k].highestElevation, 20.0);
  }
}

// The followed satellite's pass: its times and azimuths as the pass list gives them, the
// countdown before and during it, its track through the AOS and LOS directions, and the
// satellite where its table row says it is.
TEST(SkyPanel, TheFollowedPassWithItsTrackAndTheSatelliteNow) {
  // Where the pass of EAST lies, from the pass list on the same files.
  RealtimeRun probe;
  probe.writeElements(satellites());
  ToolPass pass;
  for (const ToolPass& p : toolPasses(probe, probe.start / 1000000)) {
    if (p.name == "EAST" && p.highestElevation > 20.0) {
      pass = p;
      break;
    }
  }
  ASSERT_FALSE(pass.name.empty());

  // The mode starts two minutes before AOS and runs until a minute after the highest point.
  RealtimeRun run((pass.aos - 120) * 1000000);
  run.headless.setTerminalSize(40, 160);
  run.writeElements(satellites());
  run.settings.follow = "EAST";
  run.keyAt((pass.highest - pass.aos + 180) * 1000, HeadlessPlatform::escape());
  run.run();

  // Before AOS.
  const Shown before = lastShown(run, (pass.aos - 60) * 1000000);
  ASSERT_NE(before.grid, nullptr);
  const console::PanelGrid& b = *before.grid;
  EXPECT_EQ(text(b, 1, kLeft, 19), "SKY  EAST  followed");
  const int texts = kLeft + SkyPanel::kPlotColumns + 1;
  auto azimuth = [](const console::PanelGrid& g, int row, int column) {
    return std::stod(text(g, row, column + 18, 3));
  };
  EXPECT_EQ(text(b, 3, texts, 18), "AOS  " + hms(pass.aos) + "  az ");
  EXPECT_NEAR(azimuth(b, 3, texts), pass.aosAzimuth, 0.51);
  EXPECT_EQ(text(b, 4, texts, 18), "MAX  " + hms(pass.highest) + "  az ");
  EXPECT_EQ(text(b, 5, texts, 15), "     elevation ");
  EXPECT_NEAR(std::stod(text(b, 5, texts + 15, 4)), pass.highestElevation, 0.051);
  EXPECT_EQ(text(b, 6, texts, 18), "LOS  " + hms(pass.los) + "  az ");
  EXPECT_NEAR(azimuth(b, 6, texts), pass.losAzimuth, 0.51);
  EXPECT_EQ(text(b, 8, texts, 15), "AOS in " + clockSpan(pass.aos - before.now));
  // The set's epoch is 1987 day 100.5, 10 April 12:00.
  const double age =
      static_cast<double>(before.now - testing::utcMicros(1987, 4, 10, 12, 0, 0) / 1000000) / 86400;
  char ageText[32];
  std::snprintf(ageText, sizeof ageText, "Set  %.1f days old", age);
  EXPECT_EQ(text(b, 12, texts, static_cast<int>(std::string(ageText).size())), ageText);

  // The track runs from the AOS direction to the LOS direction on the horizon circle.
  auto cellOf = [](float az, float el) {
    const SkyDot d = skyDot(az, el, SkyPanel::kRadius);
    return std::make_pair(2 + 1 + (d.y + 1) / 4, kLeft + 1 + (d.x + 1) / 2);
  };
  for (double az : {pass.aosAzimuth, pass.losAzimuth}) {
    SCOPED_TRACE(az);
    const auto [row, column] = cellOf(static_cast<float>(az), 0.0f);
    EXPECT_EQ(b.at(row, column).foreground, console::colour::lightGreen);
    EXPECT_NE(b.at(row, column).ch, U'\u2800');
  }

  // During the pass, after its highest point: the countdown to LOS, and the satellite where
  // the table's row of EAST (entry 2, row 10) shows it in the same second.
  const Shown during = lastShown(run, (pass.highest + 30) * 1000000);
  ASSERT_NE(during.grid, nullptr);
  ASSERT_GT(during.now, pass.highest);
  EXPECT_EQ(text(*during.grid, 8, texts, 15), "LOS in " + clockSpan(pass.los - during.now));
  const testing::Frame* table = nullptr;
  for (const testing::Frame& frame : run.recorder.frames()) {
    if (frame.micros <= during.micros) table = &frame;
  }
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->row(4).substr(36, 8), hms(during.now));
  const float az = std::stof(table->row(10).substr(14, 3));
  const float el = std::stof(table->row(10).substr(20, 3));
  ASSERT_GT(el, 0.0f);
  const auto [row, column] = cellOf(az, el);
  EXPECT_EQ(during.grid->at(row, column).foreground, console::colour::yellow);
  EXPECT_EQ(text(*during.grid, 10, texts, 8), "Now  az ");
  EXPECT_EQ(std::stoi(text(*during.grid, 10, texts + 8, 3)), static_cast<int>(az));
}

// The panels use only the room beside the screen: the classic screen shows the same
// frames as in a terminal of 80 x 25, where nothing is presented at all, and a terminal
// too narrow for the plot gets no panel.
// A clock before the set's epoch (10 April 1987, 12:00) says when the epoch comes.
TEST(SkyPanel, ASetOfALaterEpochSaysWhenItsEpochComes) {
  RealtimeRun run(testing::utcMicros(1987, 4, 5, 12, 0, 0));
  run.headless.setTerminalSize(40, 160);
  run.writeElements(satellites());
  run.settings.follow = "EAST";
  run.keyAt(3000, HeadlessPlatform::escape());
  run.run();
  const Shown shown = lastShown(run);
  ASSERT_NE(shown.grid, nullptr);
  const int texts = kLeft + SkyPanel::kPlotColumns + 1;
  bool found = false;
  for (int row = 1; row <= shown.grid->rows(); ++row) {
    found = found || text(*shown.grid, row, texts, 22) == "Set  epoch in 5.0 days";
  }
  EXPECT_TRUE(found) << "no \"Set  epoch in 5.0 days\" beside the plot";
}

TEST(SkyPanel, TheClassicScreenIsTheSameBesideThePanels) {
  struct Size {
    int rows, columns;
    bool panel;
  };
  std::vector<std::vector<std::string>> screens;
  for (const Size& size :
       {Size{25, 80, false}, Size{40, 160, true}, Size{25, 132, true}, Size{40, 131, false}}) {
    SCOPED_TRACE(std::to_string(size.rows) + " x " + std::to_string(size.columns));
    RealtimeRun run;
    run.headless.setTerminalSize(size.rows, size.columns);
    run.writeElements(satellites());
    run.keyAt(1500, HeadlessPlatform::f9());
    run.keyAt(4000, HeadlessPlatform::escape());
    run.run();
    EXPECT_EQ(lastShown(run).grid != nullptr, size.panel);
    if (size.rows == 25 && size.columns == 80) {
      EXPECT_TRUE(run.recorder.panelFrames().empty());
    }
    std::vector<std::string> rows;
    for (const testing::Frame& frame : run.recorder.frames()) {
      rows.push_back(std::to_string(frame.micros));
      rows.insert(rows.end(), frame.rows.begin(), frame.rows.end());
    }
    screens.push_back(rows);
  }
  for (std::size_t k = 1; k < screens.size(); ++k) EXPECT_EQ(screens[k], screens[0]);
}

// The terminal's size as it changes while tracking: told once a pass through the hook.
class Resizer : public FollowHook {
 public:
  Resizer(HeadlessPlatform& platform, std::vector<console::GridSize> sizes)
      : platform_(platform), sizes_(std::move(sizes)) {}
  void follow(const FollowedFix&) override {
    if (pass_ < sizes_.size()) {
      platform_.setTerminalSize(sizes_[pass_].rows, sizes_[pass_].columns);
    }
    ++pass_;
  }
  void unfollow() override {}
  void leave() override {}

 private:
  HeadlessPlatform& platform_;
  std::vector<console::GridSize> sizes_;
  std::size_t pass_ = 0;
};

// A terminal that grows gets the panel, one that shrinks below its room loses it whole, and
// one that grows again gets it back at the new size.
TEST(SkyPanel, AResizeRedrawsOrTakesThePanelAway) {
  RealtimeRun run;
  run.writeElements(satellites());
  Resizer resizer(run.headless, {{25, 80}, {40, 160}, {40, 160}, {40, 120}, {40, 120}, {50, 200}});
  run.settings.follow = "WORKED";
  run.settings.hook = &resizer;
  run.keyAt(7500, HeadlessPlatform::escape());
  run.run();

  std::vector<std::string> seen;  // the grid's size and whether the panel is on it
  for (const auto& frame : run.recorder.panelFrames()) {
    const std::string shown = std::to_string(frame.grid.rows()) + "x" +
                              std::to_string(frame.grid.columns()) +
                              (text(frame.grid, 1, kLeft, 3) == "SKY" ? " sky" : " blank");
    if (seen.empty() || seen.back() != shown) seen.push_back(shown);
  }
  const std::vector<std::string> expected = {"40x160 sky", "40x120 blank", "50x200 sky",
                                             "50x200 blank"};
  EXPECT_EQ(seen, expected);
}

TEST(SkyDotOf, NorthUpEastRightZenithInTheCentre) {
  struct Case {
    float azimuth, elevation;
    SkyDot dot;
  };
  const Case cases[] = {
      {0, 0, {24, 0}},   {90, 0, {48, 24}},  {180, 0, {24, 48}}, {270, 0, {0, 24}},
      {0, 90, {24, 24}}, {90, 45, {36, 24}}, {0, 60, {24, 16}},  {0, -5, {24, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.azimuth) + " " + std::to_string(c.elevation));
    EXPECT_EQ(skyDot(c.azimuth, c.elevation, 24), c.dot);
  }
  EXPECT_EQ(clockSpan(3 * 3600 + 25 * 60 + 7), "03:25:07");
  EXPECT_EQ(clockSpan(-5), "00:00:00");
  EXPECT_EQ(clockSpan(200 * 3600), "99:00:00");
}

// The alert's tunes: its three tunes at their moments for the followed satellite, and none
// for the other satellites' passes.
TEST(PassAlertTunes, BeforeAosAtAosAndAtLos) {
  RealtimeRun probe;
  probe.writeElements(satellites());
  const std::vector<ToolPass> list = toolPasses(probe, probe.start / 1000000);
  ToolPass pass;
  for (const ToolPass& p : list) {
    if (p.name == "LATER") {
      pass = p;
      break;
    }
  }
  ASSERT_FALSE(pass.name.empty());

  RealtimeRun run((pass.aos - 150) * 1000000);
  run.writeElements(satellites());
  run.settings.follow = "LATER";
  run.settings.aosAlertMinutes = 2;
  run.keyAt((pass.los - pass.aos + 160) * 1000, HeadlessPlatform::escape());
  run.run();

  // The tunes' first notes (the table's 800 Hz beeps left out), and when they start.
  struct Expected {
    orbit::UtcSeconds at;
    double hz;
  };
  const Expected expected[] = {{pass.aos - 120, 523.25}, {pass.aos, 659.26}, {pass.los, 783.99}};
  std::vector<HeadlessPlatform::Tone> firsts;
  std::int64_t lastEnd = 0;
  for (const HeadlessPlatform::Tone& tone : run.headless.tones()) {
    if (tone.hz == 800.0 || tone.hz == 0.0) continue;
    if (tone.start > lastEnd + 100000) firsts.push_back(tone);
    lastEnd = tone.start + tone.duration;
  }
  ASSERT_EQ(firsts.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(firsts[k].hz, expected[k].hz, 1.0);
    // The clock shows a second from half a second before it (it rounds).
    EXPECT_GE(firsts[k].start, expected[k].at * 1000000 - 500000);
    EXPECT_LT(firsts[k].start, (expected[k].at + 2) * 1000000);
  }
  // Each tune holds one note that rings the terminal bell where no sound card opens.
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    int bells = 0;
    for (const HeadlessPlatform::Tone& tone : run.headless.tones()) {
      const bool inTune = tone.start >= firsts[k].start && tone.start < firsts[k].start + 1000000;
      if (inTune && tone.hz != 800.0) bells += console::terminal::ringsBell(tone.hz, tone.duration);
    }
    EXPECT_EQ(bells, 1);
  }
}

}  // namespace
}  // namespace realtime
