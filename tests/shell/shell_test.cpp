/*
 * Drives the program's main loop on a simulated platform and checks the screen, the tones, the
 * clock and the way the run ends. A test puts the data files in place, queues key presses and
 * calls runProgram, then reads back what was left. A run stops either with ProgramEnd or when a
 * key is wanted and none is queued; the second freezes a screen so that it can be inspected. The
 * activities are replaced by small functions that record their call or throw a failure. Loops over
 * cases build a platform and console per case, because files, keys and clock belong to them.
 */
#include "shell/shell.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "support/data_files.hpp"
#include "support/screen_text.hpp"

namespace shell {
namespace {

using activity::Next;
using console::Console;
using console::HeadlessPlatform;
using console::Key;

using support::screenRow;

// The first line of the general report: location and code in free form, the code in the
// second print zone.
std::string reportLine(const std::string& location, const std::string& code) {
  // Pads to 15 characters, so the code lands in column 16: "1010" and "71" give a space, 1010, ten
  // spaces and 71. The location may have at most 14 characters, because the subtraction is
  // unsigned and would wrap for a longer one.
  std::string line = " " + location;
  line += std::string(15 - line.size(), ' ');
  return line + code;
}

// Runs the program on a headless platform with activities that only record their calls.
class ShellTest : public ::testing::Test {
 protected:
  // The lambdas capture this, so their results land in the fixture even when a test runs them on a
  // console of its own.
  ShellTest() {
    activities.prediction = [this](Console&) { return record("prediction"); };
    activities.realtime = [this](Console& c, const std::string& date) {
      realtimeDate = date;
      // Has the form MM-DD-YYYY HH:MM:SS, so the date starts at index 0, the hours and minutes at
      // 11 and the seconds at 17. The tests cut it at these places.
      realtimeClock = c.dateText() + " " + c.timeText();
      return record("realtime");
    };
    activities.elementEditor = [this](Console&) { return record("elements"); };
    activities.stationEditor = [this](Console&) { return record("station"); };
  }

  // Returning mainMenu sends the program back for another key, so one key string can visit several
  // activities in a single run.
  Next record(const std::string& what) {
    calls.push_back(what);
    return Next::mainMenu;
  }

  void writeDataFiles() { support::writeStartUpFiles(platform); }

  enum class Ending { programEnd, waitsForKey };
  // Turns the two expected exceptions into a value a test can compare. Any other exception passes
  // through and fails the test, so an unhandled console::Failure is not mistaken for a normal end.
  Ending run() {
    try {
      runProgram(con, activities);
    } catch (const console::ProgramEnd&) {
      return Ending::programEnd;
    } catch (const HeadlessPlatform::OutOfKeys&) {
      return Ending::waitsForKey;
    }
  }

  using Screen = console::Screen;
  const console::Cell& cell(int row, int column) { return con.screen().at(row, column); }
  std::string row(int r) { return screenRow(con.screen(), r); }
  // The column counts from 1. A length that reaches past column 80 is cut by substr, so a large
  // length means "to the end of the row".
  std::string text(int r, int column, std::size_t length) {
    return row(r).substr(static_cast<std::size_t>(column - 1), length);
  }
  // Every cell of the range has these colours.
  void expectColours(int row, int first, int last, int fg, int bg) {
    for (int c = first; c <= last; ++c) {
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(c));
      EXPECT_EQ(cell(row, c).foreground, fg);
      EXPECT_EQ(cell(row, c).background, bg);
    }
  }
  // Counts only the 800 Hz tones, which are the beeps of the prompt; notes of other pitches are
  // left out. The comparison adds 1 or 0.
  int beeps() {
    int n = 0;
    for (const auto& t : platform.tones()) n += t.hz == 800;
    return n;
  }

  // Must stay ahead of con: members are built in this order and destroyed in reverse, and the
  // console is constructed on the platform.
  HeadlessPlatform platform;
  Console con{platform};
  Activities activities;
  std::vector<std::string> calls;
  std::string realtimeDate;
  std::string realtimeClock;
};

// --- The menu --------------------------------------------------------------------------------

TEST_F(ShellTest, MenuScreenCellByCell) {
  // Without the three files the start-up checks would end the program before the menu is drawn.
  writeDataFiles();
  ASSERT_EQ(run(), Ending::waitsForKey);
  const Screen& screen = con.screen();
  EXPECT_EQ(screen.mode, console::ScreenMode::text);
  EXPECT_EQ(screen.border, 0);

  // The text is expected from column 20 on, with its trailing blanks, because they carry the
  // line's colours too.
  struct Line {
    int row, fg, bg;
    std::string text;
  };
  const Line lines[] = {
      {3, 10, 4, "SELECT ONE of the FOLLOWING   "},
      {7, 14, 1, "(P) PREDICTION FOR ONE SATELLITE"},
      {9, 14, 1, "(R) REALTIME TRACKING with GRAPH or TABLE"},
      {11, 14, 1, "(E) CHANGE/ADD/DELETE SATELLITE ELEMENTS"},
      {13, 14, 1, "(G) ENTER/CHANGE GROUNDSTATION DATA"},
      {15, 12, 1, "(D) RETURN TO DOS"},
      {19, 10, 4, " SELECT    (P,R,E,G,D)--> "},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.text);
    EXPECT_EQ(text(line.row, 1, 19), std::string(19, ' '));
    EXPECT_EQ(text(line.row, 20, line.text.size()), line.text);
    // Looks at the rest of the row after the text. For the 30 characters of row 3 that is column
    // 50 onwards; npos means that nothing but blanks was found.
    EXPECT_EQ(text(line.row, 20 + static_cast<int>(line.text.size()), 80).find_first_not_of(' '),
              std::string::npos);
    // The last coloured column is 19 plus the length, so row 3 is red from column 20 to 49.
    expectColours(line.row, 20, 19 + static_cast<int>(line.text.size()), line.fg, line.bg);
    expectColours(line.row, 1, 19, 14, 1);
  }
  // Every other row above the banner is blank in yellow on blue.
  for (int r : {1, 2, 4, 5, 6, 8, 10, 12, 14, 16, 17, 18, 20, 21, 22}) {
    EXPECT_EQ(row(r), std::string(80, ' ')) << r;
    expectColours(r, 1, 80, 14, 1);
  }
  // The banner in blue on green at rows 23 to 25, columns 7 to 75.
  EXPECT_EQ(text(25, 7, 69), std::string(kCreditBanner[0]));
  EXPECT_EQ(text(23, 7, 69), std::string(kCreditBanner[1]));
  EXPECT_EQ(text(24, 7, 69), std::string(kCreditBanner[2]));
  // The 69 banner characters fill columns 7 to 75; the margins on both sides keep the menu's
  // yellow on blue.
  for (int r = 23; r <= 25; ++r) {
    expectColours(r, 7, 75, 1, 2);
    expectColours(r, 1, 6, 14, 1);
    expectColours(r, 76, 80, 14, 1);
  }
  EXPECT_FALSE(screen.cursorVisible);
  // The single beep belongs to the prompt; no key has been refused yet.
  EXPECT_EQ(beeps(), 1);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ShellTest, RefusedKeysBeepTwiceAndLeaveTheScreenAsItWas) {
  writeDataFiles();
  ASSERT_EQ(run(), Ending::waitsForKey);
  // A copy, taken before any key was pressed, to compare with the screen after the refusals.
  const console::Screen fresh = con.screen();

  // A second machine is used because the first run has already stopped in the middle of waiting
  // for a key.
  HeadlessPlatform second;
  Console con2{second};
  support::writeStartUpFiles(second);
  // Covers ordinary characters as well as function and extended keys, none of which is one of the
  // menu's letters.
  const Key refused[] = {
      {Key::Kind::ordinary, 'x'}, HeadlessPlatform::f9(),     HeadlessPlatform::f10(),
      HeadlessPlatform::escape(), HeadlessPlatform::enter(),  HeadlessPlatform::ext(72),
      {Key::Kind::ordinary, '1'}, {Key::Kind::ordinary, ' '},
  };
  for (const Key& key : refused) second.pushKey(key);
  EXPECT_THROW(runProgram(con2, activities), HeadlessPlatform::OutOfKeys);

  // The first prompt's beep, then two for every refused key: one for the refusal, one as
  // the prompt is written again, the second right after the first.
  std::vector<HeadlessPlatform::Tone> beepTones;
  for (const auto& t : second.tones()) {
    if (t.hz == 800) beepTones.push_back(t);
  }
  // Eight refused keys give 1 + 2 * 8 = 17 beeps.
  ASSERT_EQ(beepTones.size(), 1 + 2 * std::size(refused));
  // Index 0 is the first prompt's beep, so the pairs are 1 and 2, 3 and 4, up to 15 and 16. The
  // second of a pair may not overlap the first and must follow within 10000 units of the
  // platform's clock.
  for (std::size_t i = 1; i + 1 < beepTones.size(); i += 2) {
    EXPECT_GE(beepTones[i + 1].start, beepTones[i].start + beepTones[i].duration);
    EXPECT_LE(beepTones[i + 1].start, beepTones[i].start + beepTones[i].duration + 10000);
  }
  // The prompt is light green on red again and nothing else changed.
  EXPECT_EQ(con2.screen().at(19, 20).foreground, 10);
  EXPECT_EQ(con2.screen().at(19, 20).background, 4);
  // Compares the complete cell contents, so a stray character or colour anywhere on the screen
  // would show up here.
  EXPECT_EQ(con2.screen().cells, fresh.cells);
  EXPECT_EQ(con2.screen().border, 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ShellTest, EachChoiceInEitherCaseLeadsToItsActivityAndBackToTheMenu) {
  writeDataFiles();
  // R also answers the two clock questions with Enter.
  platform.pushText("PpR\r\rr\r\rEeGg");
  // After the last activity the program returns to the menu and finds no key, hence waitsForKey
  // and not an end.
  EXPECT_EQ(run(), Ending::waitsForKey);
  const std::vector<std::string> expected = {"prediction", "prediction", "realtime", "realtime",
                                             "elements",   "elements",   "station",  "station"};
  EXPECT_EQ(calls, expected);
  // Back at the menu, rebuilt from nothing.
  EXPECT_EQ(text(3, 20, 30), "SELECT ONE of the FOLLOWING   ");
  EXPECT_EQ(con.screen().mode, console::ScreenMode::text);
}

TEST_F(ShellTest, DEndsTheProgramAndLeavesTheMenuOnTheScreen) {
  // Each key gets a new platform because the run is over after D.
  for (const char* key : {"D", "d"}) {
    SCOPED_TRACE(key);
    HeadlessPlatform p;
    Console c{p};
    support::writeStartUpFiles(p);
    p.pushText(key);
    EXPECT_THROW(runProgram(c, activities), console::ProgramEnd);
    // substr counts from 0, so index 19 is screen column 20, where the menu texts begin.
    EXPECT_EQ(screenRow(c.screen(), 7).substr(19, 32), "(P) PREDICTION FOR ONE SATELLITE");
    EXPECT_EQ(screenRow(c.screen(), 19).substr(19, 26), " SELECT    (P,R,E,G,D)--> ");
    EXPECT_EQ(c.screen().mode, console::ScreenMode::text);
    EXPECT_GE(p.silences(), 1);
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(ShellTest, ElementEditorExitRepeatsTheStartUpChecks) {
  writeDataFiles();
  // Deletes a file that the first check had found. If startUp led straight to the menu, the loss
  // would go unnoticed and the run would wait for a key; the missing-file message proves that the
  // checks ran again.
  activities.elementEditor = [this](Console&) {
    std::filesystem::remove(std::filesystem::path(platform.directory()) / "SATGRD.DAT");
    return Next::startUp;
  };
  platform.pushText("E");
  ASSERT_EQ(run(), Ending::programEnd);
  EXPECT_EQ(row(1).substr(0, 31), "COULD NOT FIND FILE SATGRD.DAT ");
}

// --- Start-up checks ------------------------------------------------------------------------

TEST_F(ShellTest, MissingFileNamesOnlyTheFirstAndStops) {
  // The flags say which of the three files exist for the case.
  struct Case {
    bool elements, station, map;
    std::string line;
  };
  // The order of the checks is SATKEP, SATGRD, SATMAP. In the second case SATKEP and SATMAP are
  // both absent and only SATKEP is named; in the third SATGRD hides the absent SATMAP in the same
  // way.
  const Case cases[] = {
      {false, true, true, "COULD NOT FIND FILE SATKEP.DAT "},
      {false, true, false, "COULD NOT FIND FILE SATKEP.DAT "},
      {true, false, false, "COULD NOT FIND FILE SATGRD.DAT "},
      {true, true, false, "COULD NOT FIND FILE SATMAP.DAT "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    HeadlessPlatform p;
    Console con2{p};
    support::writeStartUpFiles(p, c.elements, c.station, c.map);
    EXPECT_THROW(runProgram(con2, activities), console::ProgramEnd);
    // Compares all 80 columns, so a second file name after the first would be caught.
    EXPECT_EQ(screenRow(con2.screen(), 1), c.line + std::string(80 - c.line.size(), ' '));
    EXPECT_EQ(screenRow(con2.screen(), 2).substr(0, 56),
              "FILES SATKEP,SATGRD and SATMAP MUST BE IN DEFAULT DRIVE ");
    EXPECT_EQ(screenRow(con2.screen(), 3), std::string(80, ' '));
    EXPECT_EQ(screenRow(con2.screen(), 4).substr(0, 18),
              "STOP in line " + std::to_string(kLocStop) + " ");
    for (int row = 5; row <= 25; ++row)
      EXPECT_EQ(screenRow(con2.screen(), row), std::string(80, ' ')) << row;

    // The tune, in full, before the stop notice.
    std::vector<double> hz;
    std::int64_t end = 0;
    for (const auto& t : p.tones()) {
      // Entries of 0 Hz carry no pitch and are left out, so that only the notes are compared.
      if (t.hz > 0) hz.push_back(t.hz);
      end = std::max(end, t.start + t.duration);
    }
    // The pitches are given as whole numbers, which is why the comparison below allows 1.5 Hz
    // either way. The size is asserted first, so the loop cannot run past the end of this list.
    const std::vector<double> expected = {392, 440, 392, 349, 330, 294, 262};
    ASSERT_EQ(hz.size(), expected.size());
    for (std::size_t i = 0; i < hz.size(); ++i) EXPECT_NEAR(hz[i], expected[i], 1.5) << i;
    EXPECT_GE(p.now() - HeadlessPlatform::kDefaultStart, 4000000);  // it was let finish
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(ShellTest, EmptyDataFilesPassTheChecks) {
  // The files exist but hold no bytes. Reaching the menu shows that start-up asks only whether
  // they are there and leaves their contents to the activities.
  platform.writeFile("SATKEP.DAT", {});
  platform.writeFile("SATGRD.DAT", {});
  platform.writeFile("SATMAP.DAT", {});
  EXPECT_EQ(run(), Ending::waitsForKey);
  EXPECT_EQ(text(3, 20, 30), "SELECT ONE of the FOLLOWING   ");
}

TEST_F(ShellTest, AnotherFailureDuringTheChecksTakesTheGeneralReport) {
  // A drive that is not ready (71) while the element file is checked.
  con.setCursor(1, 1);
  // Calls the handler directly, without runProgram. It has to tell a missing file from any other
  // failure: here the code is 71, so it takes the general report, and it still ends with
  // ProgramEnd.
  EXPECT_THROW(missingFileHandler(
                   con, console::Failure{numbers::FailureCode::diskNotReady, kLocCheckElementFile}),
               console::ProgramEnd);
  // The location constant is printed as 1010. The 15 padded columns, two digits and one blank make
  // up the 18 characters compared.
  EXPECT_EQ(row(1).substr(0, 18), reportLine("1010", "71") + " ");
  EXPECT_EQ(row(2), std::string(80, ' '));
  EXPECT_EQ(row(3).substr(0, 17), "STOP in line 1900");
  EXPECT_EQ(row(1).find("COULD NOT"), std::string::npos);
  // The tune belongs to the missing-file message alone.
  EXPECT_TRUE(platform.tones().empty());
}

// --- Failure exits -----------------------------------------------------------------------------

TEST_F(ShellTest, ReportFailurePrintsLocationAndCodeInPrintZones) {
  writeDataFiles();
  // The return type has to be spelled out: the body only throws, so it would otherwise be deduced
  // as void and not fit an activity that returns Next.
  activities.stationEditor = [](Console&) -> Next {
    throw console::Failure{numbers::FailureCode::illegalFunctionCall, 7350};
  };
  platform.pushText("G");
  ASSERT_EQ(run(), Ending::programEnd);
  // The report starts where the cursor stood: the line after the menu prompt.
  EXPECT_EQ(row(20).substr(0, 18), reportLine("7350", "5") + "  ");
  // The blank row separates the report on row 20 from the stop notice on row 22.
  EXPECT_EQ(row(21).substr(0, 30), std::string(30, ' '));
  EXPECT_EQ(row(22).substr(0, 18), "STOP in line 1900 ");
}

TEST_F(ShellTest, FailureWithoutLocationNamesTheStepThatRan) {
  writeDataFiles();
  // Location 0 in a failure stands for "not given". The report then falls back on the last step
  // announced to the console, so 4321 appears although the failure itself does not carry it.
  activities.stationEditor = [](Console& c) -> Next {
    c.step(4321);
    throw console::Failure{numbers::FailureCode::overflow, 0};
  };
  platform.pushText("G");
  ASSERT_EQ(run(), Ending::programEnd);
  EXPECT_EQ(row(20).substr(0, 17), reportLine("4321", "6") + " ");
}

TEST_F(ShellTest, FailureWithoutHandlerEndsWithItsMessage) {
  writeDataFiles();
  activities.prediction = [](Console& c) -> Next {
    c.resetProgramState();  // the prediction dialog removes the handler
    c.step(6100);
    throw console::Failure{numbers::FailureCode::divisionByZero, 0};
  };
  platform.pushText("P");
  ASSERT_EQ(run(), Ending::programEnd);
  bool found = false;
  // Searches every row because the test does not fix where the message stands. rfind with position
  // 0 matches only at the start of a row, so the text must begin in column 1.
  for (int r = 1; r <= 25; ++r) {
    found = found || row(r).rfind("Division by zero in line 6100", 0) == 0;
  }
  EXPECT_TRUE(found);
}

// The operating system learns whether the program ended by choice or through a failure.
TEST_F(ShellTest, FailureEndsGiveANonZeroExitStatus) {
  struct Case {
    const char* what;
    bool mapFile;
    std::string keys;
    int status;
  };
  // Covers the four ways to end: by choice, in the start-up checks, through the report and without
  // a handler. The missing-file case needs no key, since it ends before the menu.
  const Case cases[] = {
      {"D", true, "D", 0},
      {"missing file", false, "", 1},
      {"general report", true, "G", 1},
      {"no handler", true, "P", 1},
  };
  // Works on a copy, so the fixture's own activities stay as they were.
  Activities failing = activities;
  failing.stationEditor = [](Console&) -> Next {
    throw console::Failure{numbers::FailureCode::illegalFunctionCall, 7350};
  };
  failing.prediction = [](Console& c) -> Next {
    c.resetProgramState();
    throw console::Failure{numbers::FailureCode::divisionByZero, 6100};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPlatform p;
    Console con2{p};
    support::writeStartUpFiles(p, true, true, c.mapFile);
    p.pushText(c.keys);
    // A value that no case expects, so it cannot pass for a real exit status.
    int status = -1;
    try {
      runProgram(con2, failing);
    } catch (const console::ProgramEnd& end) {
      status = end.exitStatus;
    }
    EXPECT_EQ(status, c.status);
  }
}

// --- Credit screens ------------------------------------------------------------------------------

TEST_F(ShellTest, BannerLinesAreExactly69CharactersAndNothingScrolls) {
  // The length must match columns 7 to 75, which are 69 cells. A line break inside the text would
  // move the cursor and spoil the block.
  for (std::string_view line : kCreditBanner) {
    EXPECT_EQ(line.size(), 69u) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string_view::npos);
  }
  EXPECT_NE(kCreditBanner[0].find("orbitdesk"), std::string_view::npos);
  // The name may be split between the second and third entries, so they are joined before the
  // search.
  EXPECT_NE((std::string(kCreditBanner[1]) + std::string(kCreditBanner[2]))
                .find("the orbitdesk developers"),
            std::string::npos);
  // Puts a mark in the top row first. Writing to row 25 is where a screen could scroll, and TOP
  // would then have left row 1.
  con.setColors(14, 1, 0);
  con.clearScreen();
  con.setCursor(1, 1);
  con.print("TOP");
  drawCreditBanner(con, activity::BannerColours::blueOnGreen);
  EXPECT_EQ(row(1).substr(0, 3), "TOP");
  // The third entry, on row 24, is drawn last: 69 characters from column 7 leave the cursor in
  // column 76.
  EXPECT_EQ(con.cursorRow(), 24);
  EXPECT_EQ(con.cursorColumn(), 76);
  expectColours(25, 7, 75, 1, 2);
}

TEST_F(ShellTest, PredictionCreditScreenHasItsTwelveLinesAndTheBanner) {
  writeDataFiles();
  // The checks run inside the activity, while the credit screen is still up; once it returns, the
  // menu is drawn over it.
  activities.prediction = [this](Console&) {
    const Screen& s = con.screen();
    EXPECT_EQ(s.mode, console::ScreenMode::text);
    EXPECT_EQ(s.border, 0);
    struct Expected {
      int row;
      std::size_t length;
      std::size_t indent;
    };
    // The length is the column of the last non-blank character and the indent counts the blanks
    // before the first. Row 1 therefore runs from column 2 to 53.
    const Expected lines[] = {{1, 53, 1}, {2, 45, 0}, {6, 67, 0}, {10, 65, 0}};
    for (const Expected& e : lines) {
      std::string line = row(e.row);
      SCOPED_TRACE(line);
      EXPECT_EQ(line.find_last_not_of(' ') + 1, e.length);
      EXPECT_EQ(line.find_first_not_of(' '), e.indent);
    }
    // An index of 38 is column 39.
    for (int r : {7, 8}) EXPECT_EQ(row(r).find_first_not_of(' '), 38u);
    EXPECT_EQ(row(11).find_first_not_of(' '), 35u);
    for (int r : {5, 9, 12}) EXPECT_EQ(row(r), std::string(80, ' '));
    EXPECT_EQ(row(25).substr(6, 69), std::string(kCreditBanner[0]));
    expectColours(1, 1, 80, 14, 1);
    expectColours(23, 7, 75, 1, 2);
    return record("prediction");
  };
  platform.pushText("P");
  EXPECT_EQ(run(), Ending::waitsForKey);
  // Proves that the activity ran. Without this, the checks inside it could be skipped and the test
  // would still pass.
  EXPECT_EQ(calls, std::vector<std::string>{"prediction"});
}

TEST_F(ShellTest, RealtimeCreditScreenAndTheDateQuestion) {
  writeDataFiles();
  platform.pushText("R");
  ASSERT_EQ(run(), Ending::waitsForKey);  // waits at the date question
  const Screen& s = con.screen();
  EXPECT_EQ(s.mode, console::ScreenMode::graphics);
  struct Placed {
    int row, column;
    std::size_t length;
  };
  // Columns count from 1. The first entry starts at index 16 and its last character is in column
  // 62, since 16 + 46 = 62.
  const Placed lines[] = {{2, 17, 46}, {4, 22, 35}, {5, 27, 20},  {6, 27, 21},
                          {8, 21, 37}, {9, 27, 24}, {10, 27, 24}, {11, 27, 24}};
  for (const Placed& p : lines) {
    std::string line = row(p.row);
    SCOPED_TRACE(line);
    EXPECT_EQ(line.find_first_not_of(' '), static_cast<std::size_t>(p.column - 1));
    EXPECT_EQ(line.find_last_not_of(' ') + 1, static_cast<std::size_t>(p.column - 1) + p.length);
  }
  EXPECT_NE(row(2).find("ORBITDESK"), std::string::npos);
  EXPECT_EQ(text(25, 7, 69), std::string(kCreditBanner[0]));
  EXPECT_EQ(text(23, 7, 69), std::string(kCreditBanner[1]));
  EXPECT_EQ(text(24, 7, 69), std::string(kCreditBanner[2]));
  // The clock of the headless platform: 10 April 1987, 14:20:00 UTC.
  EXPECT_EQ(text(15, 30, 22), "UTC DATE  = 10.04.1987");
  EXPECT_EQ(text(16, 30, 20), "UTC TIME  = 14:20:00");
  EXPECT_EQ(text(20, 3, 47), "ENTER NEW UTC-DATE       (DD-MM-YY)?..  or  \x11\xC4\xD9");
  // The question fills columns 3 to 49 and five blanks follow, so the answer is typed from column
  // 55, where the cursor waits.
  EXPECT_EQ(text(20, 50, 5), "     ");
  EXPECT_EQ(con.cursorRow(), 20);
  EXPECT_EQ(con.cursorColumn(), 55);
}

TEST_F(ShellTest, TimeQuestionCoversTheDateQuestionAndErasesTheAnswer) {
  writeDataFiles();
  // The date is answered and the keys then run out, which stops the run one question later than in
  // the test above.
  platform.pushText("R24-12-88\r");
  ASSERT_EQ(run(), Ending::waitsForKey);  // waits at the time question
  EXPECT_EQ(text(20, 3, 47), "ENTER NEW UTC-TIME  (HH:MM:SS)?..  or       \x11\xC4\xD9");
  // The typed date stood from column 55 to 62. The time question is 47 characters long like the
  // date question, so it covers that text but not the answer, which has to be erased separately.
  EXPECT_EQ(text(20, 50, 30), std::string(30, ' '));
  EXPECT_EQ(text(15, 30, 22), "UTC DATE  = 10.04.1987");  // not shown anew
  EXPECT_EQ(con.cursorColumn(), 55);
}

TEST_F(ShellTest, ClockAnswersSetTheClock) {
  struct Case {
    std::string date, time;
    std::string expectedDate;  // MM-DD-YYYY
    std::string expectedTime;  // HH:MM (seconds move on with the waits)
    std::string display;
  };
  // An empty answer keeps that half of the clock. Either separator shown is accepted, a lone 7
  // becomes 07:00, and 99 is read as 1999 with the default span of years.
  const Case cases[] = {
      {"24-12-88", "", "12-24-1988", "14:20", "24.12.1988"},
      {"24/12/88", "", "12-24-1988", "14:20", "24.12.1988"},
      {"24-12-1988", "", "12-24-1988", "14:20", "24.12.1988"},
      {"", "12:30", "04-10-1987", "12:30", "10.04.1987"},
      {"", "12.30", "04-10-1987", "12:30", "10.04.1987"},
      {"", "7", "04-10-1987", "07:00", "10.04.1987"},
      {"", "", "04-10-1987", "14:20", "10.04.1987"},
      {"01-01-99", "23:59:30", "01-01-1999", "23:59", "01.01.1999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date + " / " + c.time);
    HeadlessPlatform p;
    Console con2{p};
    support::writeStartUpFiles(p);
    // The first Enter closes the date answer and the second the time answer, also when both are
    // empty.
    p.pushText("R" + c.date + "\r" + c.time + "\r");
    // Emptied for each case, so that a realtime activity that was not reached cannot pass with the
    // previous case's clock.
    realtimeClock.clear();
    EXPECT_THROW(runProgram(con2, activities), HeadlessPlatform::OutOfKeys);
    EXPECT_EQ(realtimeDate, c.display);
    EXPECT_EQ(realtimeClock.substr(0, 10), c.expectedDate);
    EXPECT_EQ(realtimeClock.substr(11, 5), c.expectedTime);
    // Seconds are checked only for the longer times: 23:59:30 has 8 characters and must give 30,
    // while 12:30 must give 00. With an empty answer the old clock simply runs on.
    if (c.time.size() > 2) {
      EXPECT_EQ(realtimeClock.substr(17, 2), c.time.size() == 8 ? "30" : "00");
    }
  }
}

TEST_F(ShellTest, ExtendedYearsReadTwoDigitYearsFrom1986To2085) {
  const struct {
    std::string date;
    std::string expectedDate;
  } cases[] = {
      {"24-12-26", "12-24-2026"}, {"24-12-88", "12-24-1988"}, {"01-01-00", "01-01-2000"},
      {"31-12-85", "12-31-2085"}, {"01-01-86", "01-01-1986"}, {"24-12-2026", "12-24-2026"},
      {"", "04-10-1987"},  // Enter keeps the clock
  };
  // Set before the loop, so it holds for all cases. The turning point is 86: 86 becomes 1986 and
  // 85 becomes 2085, while a year typed in four digits is taken as it stands.
  activities.clockYears = orbit::YearSpan::extended;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    HeadlessPlatform p;
    Console con2{p};
    support::writeStartUpFiles(p);
    p.pushText("R" + c.date + "\r\r");
    realtimeClock.clear();
    EXPECT_THROW(runProgram(con2, activities), HeadlessPlatform::OutOfKeys);
    EXPECT_EQ(realtimeClock.substr(0, 10), c.expectedDate);
    // Rebuilds DD.MM.YYYY from MM-DD-YYYY: 12-24-2026 is expected on the display as 24.12.2026.
    EXPECT_EQ(realtimeDate, c.expectedDate.substr(3, 2) + "." + c.expectedDate.substr(0, 2) + "." +
                                c.expectedDate.substr(6, 4));
  }
}

TEST_F(ShellTest, RefusedDateEndsThroughTheReportWithCode5) {
  // Points are refused in a date, though a time may use them, and so are a day and month of one
  // digit.
  for (const char* answer : {"24.12.88", "5-3-88"}) {
    SCOPED_TRACE(answer);
    HeadlessPlatform p;
    Console con2{p};
    support::writeStartUpFiles(p);
    p.pushText(std::string("R") + answer + "\r");
    EXPECT_THROW(runProgram(con2, activities), console::ProgramEnd);
    // The whole answer with its Enter was read before the refusal.
    EXPECT_FALSE(p.keysLeft());
    EXPECT_EQ(con2.dateText(), "04-10-1987");  // the clock is unchanged
  }
  EXPECT_TRUE(calls.empty());

  // The failure itself, as the report receives it.
  platform.pushText("24.12.88\r");
  // The clock screen is called directly here, so the handler that the test wants in force has to
  // be set by hand.
  con.setFailureHandler(console::FailureHandler::report);
  try {
    runClockScreen(con);
    // Reached only if the call returns normally; without it an accepted date would let the test
    // pass.
    ADD_FAILURE() << "the date was accepted";
  } catch (const console::Failure& f) {
    EXPECT_EQ(numbers::codeNumber(f.code), 5);
    // The failure may leave its location at 0, in which case the console's current step supplies
    // it. Either way the result must be the date step.
    EXPECT_EQ(f.location == 0 ? con.currentLocation() : f.location, kLocSetDate);
  }
}

TEST_F(ShellTest, RefusedTimeFailsWithCode5) {
  for (const char* answer : {"12 30", "25:00:00"}) {
    SCOPED_TRACE(answer);
    HeadlessPlatform p;
    Console con2{p};
    // The leading Enter keeps the date and leads on to the time question. No data files are
    // needed, because the start-up checks are not part of this call.
    p.pushText(std::string("\r") + answer + "\r");
    try {
      runClockScreen(con2);
      ADD_FAILURE() << "the time was accepted";
    } catch (const console::Failure& f) {
      EXPECT_EQ(numbers::codeNumber(f.code), 5);
      EXPECT_EQ(f.location == 0 ? con2.currentLocation() : f.location, kLocSetTime);
    }
  }
}

// Ending clears the map screen, and with it a failure report written there; the report
// then travels with the end of the program, so the terminal can still tell it. A report on
// the text screen stays on the final screen and travels with nothing.
TEST_F(ShellTest, AFailureReportClearedByTheEndIsKeptForTheTerminal) {
  const std::string setDate = std::to_string(kLocSetDate);
  const std::string setTime = std::to_string(kLocSetTime);
  // The leading line break produces the empty line between the report and the stop notice.
  const std::string stop = "\nSTOP in line " + std::to_string(kLocStop) + "\n";
  struct Case {
    const char* keys;
    std::string lost;
  };
  // The kept text is the report line, an empty line, the stop notice and a closing sentence with
  // the program's name. The location tells which question refused the answer: the first two cases
  // fail at the date, the third at the time.
  const Case cases[] = {
      {"R31.12.99\r", reportLine(setDate, "5") + "\n" + stop +
                          "orbitdesk: Illegal function call in line " + setDate + "\n"},
      {"R1-1-98\r", reportLine(setDate, "5") + "\n" + stop +
                        "orbitdesk: Illegal function call in line " + setDate + "\n"},
      {"R\r25:00\r", reportLine(setTime, "5") + "\n" + stop +
                         "orbitdesk: Illegal function call in line " + setTime + "\n"},
      {"G", ""},  // the station editor fails on the text screen
  };
  activities.stationEditor = [](Console&) -> Next {
    throw console::Failure{numbers::FailureCode::illegalFunctionCall, 7350};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessPlatform p;
    Console con2{p};
    support::writeStartUpFiles(p);
    p.pushText(c.keys);
    // Differs from the empty text that the last case expects, so "no report lost" cannot be
    // confused with "never ended".
    std::string lost = "(no end)";
    try {
      runProgram(con2, activities);
    } catch (const console::ProgramEnd& end) {
      lost = end.lostReport;
    }
    EXPECT_EQ(lost, c.lost);
  }
}

TEST(ClockTexts, DisplayDateAndDateAnswerPieces) {
  EXPECT_EQ(displayDate("03-07-1988"), "07.03.1988");
  EXPECT_EQ(displayDate("12-24-1988"), "24.12.1988");
  struct Row {
    const char* answer;
    const char* clock;
  };
  // The rows fit one rule: characters 4 to 6, then the first three, then the last two. "24-12-88"
  // gives "12-", "24-" and "88"; "5-3-88" gives "-88", "5-3" and "88", which is no date. Short
  // answers yield overlapping pieces, so "1234" becomes "4", "123" and "34".
  const Row rows[] = {
      {"24-12-88", "12-24-88"}, {"24/12/88", "12/24/88"}, {"24-12-1988", "12-24-88"},
      {"24.12.88", "12.24.88"}, {"5-3-88", "-885-388"},   {"1", "11"},
      {"12", "1212"},           {"123", "12323"},         {"1234", "412334"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    EXPECT_EQ(clockDateFromAnswer(row.answer), row.clock);
  }
}

}  // namespace
}  // namespace shell
