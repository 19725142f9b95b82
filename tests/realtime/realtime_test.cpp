// The realtime mode on the HeadlessPlatform: entry refusals, the step loop with its table
// rows, Escape, the F9/F10 event windows, the shared row, an empty table and the year end.

#include "realtime/realtime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "activity/years_note.hpp"
#include "realtime_fixture.hpp"
#include "support/end_notes.hpp"

namespace realtime {
namespace {

using activity::Next;
using console::HeadlessPlatform;
using console::ScreenMode;
using testing::Frame;
using testing::RealtimeRun;
using testing::utcMicros;
using testing::workedSet;

// The worked fix at 10 April 1987 14:20:00 through the row format.
const std::string kWorkedNumbers = "359    67    892      821   42.6    75.1     20002";

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

std::string cells(const console::Screen& screen, int row, int column, int length) {
  std::string out;
  for (int k = 0; k < length; ++k) out += static_cast<char>(screen.at(row, column + k).ch);
  return out;
}

TEST(RealtimeEntry, TableViewOfTheWorkedFix) {
  RealtimeRun run;
  run.writeElements({workedSet()});
  run.keyAt(100, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);

  const console::Screen& screen = run.con.screen();
  EXPECT_EQ(screen.mode, ScreenMode::text);
  EXPECT_EQ(cells(screen, 1, 33, 14), "ODK1 TESTFIELD");
  EXPECT_EQ(cells(screen, 3, 29, 25), "COORDINATES ON 10.04.1987");
  EXPECT_EQ(cells(screen, 4, 34, 15), "AT 14:20:00 UTC");
  EXPECT_EQ(cells(screen, 9, 1, 64), "   WORKED     " + kWorkedNumbers);
  EXPECT_EQ(screen.at(3, 44).foreground, 3);
  EXPECT_EQ(screen.at(4, 37).foreground, 3);
  for (int column : {4, 15, 64}) EXPECT_EQ(screen.at(9, column).foreground, 12);
  // Green on black all over, also where nothing is written.
  for (int row : {1, 9, 20, 25}) {
    for (int column : {1, 4, 80}) EXPECT_EQ(screen.at(row, column).background, 0) << row;
  }
  EXPECT_EQ(cells(screen, 25, 4, 2), "F9");
}

TEST(RealtimeEntry, SiderealRefusalForYearsOutsideTheTable) {
  for (int year : {1986, 2000}) {
    SCOPED_TRACE(year);
    RealtimeRun run(utcMicros(year, 6, 1, 12, 0, 0));
    run.writeElements({workedSet()});
    EXPECT_EQ(run.run(), Next::mainMenu);
    EXPECT_EQ(run.headless.row(1).substr(0, 65),
              "Requested and/or preceeding YEAR NOT in the SIDERAL TIMETABLES.  ");
    EXPECT_GE(run.elapsedMillis(), 1500);  // the pause of 6000 counts
    // No key event was set up: F9 is an ordinary key.
    run.headless.pushKey(HeadlessPlatform::f9());
    EXPECT_EQ(run.con.pollKey(), std::string("\0C", 2));
    // After the end, standard error names the way to today's satellites.
    EXPECT_EQ(support::notesAtEnd(run.con),
              std::vector<std::string>{std::string(activity::kClassicYearsNote)});
  }
}

TEST(RealtimeEntry, StaleElementSetBackToTheMenu) {
  RealtimeRun run;
  orbit::ElementSet old = workedSet("OLD");
  old.epochYear = 85;
  run.writeElements({workedSet(), old});
  EXPECT_EQ(run.run(), Next::mainMenu);
  EXPECT_EQ(run.headless.row(1).substr(0, 61),
            "ELEMENTS of SATELLITE OLD NOT FROM CURRENT or PRECEEDING YEAR");
  EXPECT_EQ(run.con.screen().mode, ScreenMode::graphics);
}

TEST(RealtimeLoop, EscapeLeavesAtOnceWithTheKeysOff) {
  RealtimeRun run;
  run.writeElements({workedSet("SAT1"), workedSet("SAT2")});
  run.keyAt(3200, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);
  EXPECT_LT(run.elapsedMillis(), 3200 + 30);
  EXPECT_EQ(cells(run.con.screen(), 4, 37, 8), "14:20:03");
  // The main menu gets F9 and F10 back as ordinary keys.
  run.headless.pushKey(HeadlessPlatform::f9());
  run.headless.pushKey(HeadlessPlatform::f10());
  EXPECT_EQ(run.con.pollKey(), std::string("\0C", 2));
  EXPECT_EQ(run.con.pollKey(), std::string("\0D", 2));
}

TEST(RealtimeLoop, EscapeDuringAMarkerPauseLeavesBeforeTheNextFix) {
  RealtimeRun run;
  run.writeElements({workedSet("SAT1"), workedSet("SAT2")});
  run.keyAt(100, HeadlessPlatform::f9());
  run.keyAt(3000, HeadlessPlatform::escape());  // during a marker's pauses
  EXPECT_EQ(run.run(), Next::mainMenu);
  EXPECT_EQ(run.con.screen().mode, ScreenMode::graphics);
  // The pauses of the plot under way end, and the next step's poll leaves: no further
  // plot (2000 + 800 counts) is begun.
  EXPECT_LT(run.elapsedMillis(), 3000 + 700);
}

TEST(RealtimeLoop, RowsFollowTheClockWithoutSpinning) {
  RealtimeRun run;
  std::vector<orbit::ElementSet> sets;
  for (int k = 1; k <= 20; ++k) sets.push_back(workedSet("S" + std::to_string(k)));
  run.writeElements(sets);
  run.keyAt(10'000, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);

  // The time on row 4 changes with the clock's second (rounded: at every half second),
  // within one rest slice, and every second is shown.
  std::string shown;
  int changes = 0;
  for (const Frame& frame : run.recorder.frames()) {
    if (frame.mode != ScreenMode::text || frame.row(4).substr(36, 8) == shown) continue;
    shown = frame.row(4).substr(36, 8);
    if (shown.find(':') == std::string::npos) continue;
    ++changes;
    std::int64_t intoSecond = (frame.micros - run.start) % 1'000'000;
    if (shown != "14:20:00") {
      EXPECT_GE(intoSecond, 500'000) << shown;
      EXPECT_LE(intoSecond, 500'000 + 30'000) << shown;
    }
  }
  EXPECT_EQ(changes, 11);  // 14:20:00 to 14:20:10
}

TEST(RealtimeLoop, SatellitesPastTheFifteenthShareRow24InTurn) {
  RealtimeRun run;
  std::vector<orbit::ElementSet> sets;
  for (int k = 1; k <= 20; ++k) sets.push_back(workedSet("S" + std::to_string(k)));
  run.writeElements(sets);
  run.keyAt(6000, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);

  std::set<std::string> onRow24;
  for (const Frame& frame : run.recorder.frames()) {
    if (frame.mode == ScreenMode::text) onRow24.insert(trimmed(frame.row(24).substr(0, 14)));
  }
  onRow24.erase("");
  EXPECT_EQ(onRow24, (std::set<std::string>{"S16", "S17", "S18", "S19", "S20"}));
  const console::Screen& screen = run.con.screen();
  for (int k = 1; k <= 15; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(trimmed(cells(screen, 8 + k, 1, 14)), "S" + std::to_string(k));
  }
  EXPECT_EQ(cells(screen, 25, 4, 68),
            "F9  GRAPHIC <-> TABLE    F10 SINGLE SATELLITE in GRAPH  ESC for EXIT");
  EXPECT_EQ(cells(screen, 1, 33, 14), "ODK1 TESTFIELD");
  EXPECT_EQ(cells(screen, 6, 3, 4), "NAME");
}

TEST(RealtimeLoop, SharedRowShowsEachNameWhole) {
  // Names of different lengths take row 24 in turn: no letters of the one before remain.
  RealtimeRun run;
  std::vector<orbit::ElementSet> sets;
  for (int k = 1; k <= 15; ++k) sets.push_back(workedSet("S" + std::to_string(k)));
  const std::vector<std::string> sharing = {"LONGNAME16", "B", "MIDDLE", "Z", "UOSAT-OSCA"};
  for (const std::string& name : sharing) sets.push_back(workedSet(name));
  run.writeElements(sets);
  run.keyAt(8000, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);

  std::set<std::string> onRow24;
  for (const Frame& frame : run.recorder.frames()) {
    if (frame.mode == ScreenMode::text) onRow24.insert(trimmed(frame.row(24).substr(0, 14)));
  }
  onRow24.erase("");
  EXPECT_EQ(onRow24, std::set<std::string>(sharing.begin(), sharing.end()));
}

TEST(RealtimeLoop, EmptyTableSaysWhyAndEscapeStillWorks) {
  RealtimeRun run;
  run.writeElements({});
  run.keyAt(2000, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);
  EXPECT_LT(run.elapsedMillis(), 2000 + 300);
  const console::Screen& screen = run.con.screen();
  EXPECT_EQ(cells(screen, 9, 3, 32), "NO SATELLITES IN FILE SATKEP.DAT");
  EXPECT_EQ(cells(screen, 25, 4, 2), "F9");
}

// The time on row 4 and row 9 when the worked set, run from `start`, is left by Escape
// after `millis`.
std::pair<std::string, std::string> shownAtEscape(std::int64_t start, std::int64_t millis) {
  RealtimeRun run(start);
  run.writeElements({workedSet()});
  run.keyAt(millis, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);
  return {cells(run.con.screen(), 4, 37, 8), cells(run.con.screen(), 9, 1, 64)};
}

TEST(RealtimeLoop, EachFixUsesTheClockYearPastNewYear) {
  RealtimeRun run(utcMicros(1987, 12, 31, 23, 59, 58));
  run.writeElements({workedSet()});
  run.keyAt(4000, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);
  const console::Screen& screen = run.con.screen();
  EXPECT_EQ(cells(screen, 3, 44, 10), "31.12.1987");  // the display date stays
  EXPECT_EQ(cells(screen, 4, 37, 8), "00:00:02");

  // A run begun in the new year shows the same row at the same instant.
  EXPECT_EQ(shownAtEscape(utcMicros(1988, 1, 1, 0, 0, 0), 2000),
            std::make_pair(std::string("00:00:02"), cells(screen, 9, 1, 64)));
  // A fix on the entry's year would be the one of 1 January 1987, which shows otherwise.
  const auto [time, row] = shownAtEscape(utcMicros(1987, 1, 1, 0, 0, 0), 2000);
  EXPECT_EQ(time, "00:00:02");
  EXPECT_NE(row, cells(screen, 9, 1, 64));
}

// --- F9 and F10 ------------------------------------------------------------------------

// The map view's bottom lines after the first plot, cell by cell: the worked fix on row 25
// and the clock in the gap of the row-20 caption, all light green on black.
TEST(RealtimeKeys, MapDataLineOfTheWorkedFixCellByCell) {
  // A second early: the first step shows the table, the next one the map at 14:20:00.
  RealtimeRun run(utcMicros(1987, 4, 10, 14, 19, 59));
  run.writeElements({workedSet()});
  run.keyAt(100, HeadlessPlatform::f9());
  run.keyAt(1500, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);

  const console::Screen& screen = run.con.screen();
  ASSERT_EQ(screen.mode, ScreenMode::graphics);
  const struct {
    int row;
    std::string text;
  } lines[] = {
      // "Calculated for" at 2, the label at 24-37, the date at 51, the clock at 65-72.
      {20, " Calculated for" + std::string(8, ' ') + "ODK1 TESTFIELD" + std::string(10, ' ') +
               "on 10.04.1987 at 14:20:00 h-UTC  "},
      {25, "   WORKED     " + kWorkedNumbers + std::string(16, ' ')},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.row);
    ASSERT_EQ(line.text.size(), 80u);
    for (int column = 1; column <= 80; ++column) {
      SCOPED_TRACE(column);
      const console::Cell& cell = screen.at(line.row, column);
      EXPECT_EQ(cell.ch, static_cast<std::uint8_t>(line.text[std::size_t(column - 1)]));
      EXPECT_EQ(cell.foreground, 10);
      EXPECT_EQ(cell.background, 0);
    }
  }
}

TEST(RealtimeKeys, PressesBeforeTheFirstWindowAreDropped) {
  RealtimeRun run;
  run.writeElements({workedSet("SAT1"), workedSet("SAT2")});
  run.headless.pushKey(HeadlessPlatform::f9());
  run.headless.pushKey(HeadlessPlatform::f10());
  run.keyAt(3000, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);
  // From the table screen on, the view never changes.
  const std::vector<Frame>& frames = run.recorder.frames();
  auto firstTable = std::find_if(frames.begin(), frames.end(), [](const Frame& f) {
    return f.mode == ScreenMode::text && f.row(2).find("REALTIME") != std::string::npos;
  });
  ASSERT_NE(firstTable, frames.end());
  EXPECT_TRUE(std::all_of(firstTable, frames.end(),
                          [](const Frame& f) { return f.mode == ScreenMode::text; }));
}

TEST(RealtimeKeys, F9ActsFirstAndF10InTheNextWindow) {
  RealtimeRun run;
  run.writeElements({workedSet("SAT1"), workedSet("SAT2")});
  run.keyAt(100, HeadlessPlatform::f9());
  run.keyAt(100, HeadlessPlatform::f10());
  run.textAt(10'000, "SAT2\r");
  run.keyAt(15'000, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);

  // F10 came in the next window, in the map view: SAT1's line was shown first, then the
  // question was asked at SAT2's step, and the choice holds.
  const std::vector<Frame>& frames = run.recorder.frames();
  auto question = std::find_if(frames.begin(), frames.end(), [](const Frame& f) {
    return f.row(25).substr(0, 19) == "WHICH SATELLITE ?? ";
  });
  ASSERT_NE(question, frames.end());
  EXPECT_TRUE(std::any_of(frames.begin(), question, [](const Frame& f) {
    return f.mode == ScreenMode::graphics && trimmed(f.row(25).substr(0, 14)) == "SAT1";
  }));
  const console::Screen& screen = run.con.screen();
  EXPECT_EQ(screen.mode, ScreenMode::graphics);
  EXPECT_EQ(cells(screen, 25, 1, 14), "    SAT2      ");
  EXPECT_EQ(cells(screen, 25, 69, 8), "SELECTED");
  // After the answer only SAT2 writes the bottom line.
  for (const Frame& frame : frames) {
    if (frame.micros - run.start > 10'000'000) {
      EXPECT_EQ(frame.row(25).find("SAT1"), std::string::npos);
    }
  }
}

TEST(RealtimeKeys, ChosenNameIsComparedOnTenCharactersWithCase) {
  struct Case {
    const char* answer;
    std::set<std::string> shown;  // names on the bottom line after the answer
  };
  const Case cases[] = {
      {"LONGNAME16XYZ", {"LONGNAME16"}},  // cut after ten characters
      {"longname16", {}},                 // lower case does not match
      {"NOSUCH", {}},                     // no satellite: the line stays blank
      {"SAT1", {"SAT1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    RealtimeRun run;
    run.writeElements({workedSet("SAT1"), workedSet("LONGNAME16")});
    run.keyAt(100, HeadlessPlatform::f9());
    run.keyAt(3000, HeadlessPlatform::f10());
    run.textAt(6000, std::string(c.answer) + "\r");
    run.keyAt(15'000, HeadlessPlatform::escape());
    EXPECT_EQ(run.run(), Next::mainMenu);

    std::set<std::string> shown;
    bool selected = false;
    for (const Frame& frame : run.recorder.frames()) {
      if (frame.micros - run.start < 7'000'000) continue;
      shown.insert(trimmed(frame.row(25).substr(0, 14)));
      selected |= frame.row(25).substr(68, 8) == "SELECTED";
    }
    shown.erase("");
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(selected, !c.shown.empty());
  }
}

TEST(RealtimeKeys, ThreeF9PressesBetweenWindowsSwitchOnce) {
  RealtimeRun run;
  run.writeElements({workedSet("SAT1"), workedSet("SAT2")});
  for (int k = 0; k < 3; ++k) run.keyAt(100, HeadlessPlatform::f9());
  run.keyAt(6000, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);

  const std::vector<Frame>& frames = run.recorder.frames();
  auto firstMap = std::find_if(frames.begin(), frames.end(), [](const Frame& f) {
    return f.mode == ScreenMode::graphics && f.row(1).find("<F9>=TABLE") != std::string::npos;
  });
  ASSERT_NE(firstMap, frames.end());
  EXPECT_TRUE(std::all_of(firstMap, frames.end(),
                          [](const Frame& f) { return f.mode == ScreenMode::graphics; }));
}

TEST(RealtimeKeys, F10InTheTableViewCancelsTheChoice) {
  RealtimeRun run;
  run.writeElements({workedSet("SAT1"), workedSet("SAT2")});
  run.keyAt(100, HeadlessPlatform::f9());      // map
  run.keyAt(3000, HeadlessPlatform::f10());    // the question ...
  run.textAt(10'000, "SAT2\r");                // ... answered
  run.keyAt(12'000, HeadlessPlatform::f9());   // table
  run.keyAt(15'000, HeadlessPlatform::f10());  // cancels without a question
  run.keyAt(18'000, HeadlessPlatform::f9());   // map again
  run.keyAt(25'000, HeadlessPlatform::escape());
  EXPECT_EQ(run.run(), Next::mainMenu);

  int questions = 0;
  bool asking = false;
  std::set<std::string> shownLast;
  bool selectedLast = false;
  for (const Frame& frame : run.recorder.frames()) {
    bool now = frame.row(25).substr(0, 17) == "WHICH SATELLITE ?";
    if (now && !asking) ++questions;
    asking = now;
    if (frame.micros - run.start > 19'500'000 && frame.mode == ScreenMode::graphics) {
      shownLast.insert(trimmed(frame.row(25).substr(0, 14)));
      selectedLast |= frame.row(25).find("SELECTED") != std::string::npos;
    }
  }
  shownLast.erase("");
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(shownLast, (std::set<std::string>{"SAT1", "SAT2"}));
  EXPECT_FALSE(selectedLast);
}

}  // namespace
}  // namespace realtime
