/*
 * Runs the ground station editor on a simulated platform and checks both the screen and the bytes
 * of SATGRD.DAT. A test seeds the file, queues the answers and lets the editor either finish or
 * stop for lack of keys, so that a question stays on the screen. Expected file contents are built
 * by encoding a record, and expected rows by laying out its formatted fields. The last tests make
 * the write fail and check that the old record survives.
 */
#include "station/station_editor.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "activity/credit_banner.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "station/station_file.hpp"
#include "station/station_record.hpp"
#include "support/disk_full_platform.hpp"
#include "support/screen_text.hpp"

namespace station {
namespace {

using console::HeadlessPlatform;

using support::DiskFullPlatform;

// The texts already have their full widths of 10 and 20 characters, as they come back from the
// file, so they can be compared without trimming.
StationRecord home() {
  StationRecord r;
  r.callsign = "DL1ABC    ";
  r.location = "MUNICH              ";
  r.heightM = 520;
  r.westLongitude = 348.4f;
  r.latitude = 48.15f;
  return r;
}

// Copies the encoded array into a vector, the type in which the platform returns a file.
std::vector<std::uint8_t> bytesOf(const StationRecord& r) {
  const StationBytes b = encodeStationRecord(r);
  return {b.begin(), b.end()};
}

// Brings the text to a full row of 80 columns; a longer one would be cut.
std::string padded(std::string s) {
  s.resize(80, ' ');
  return s;
}

// The answers of one pass, each ended by Enter.
std::string answers(const std::vector<std::string>& texts) {
  std::string keys;
  for (const std::string& t : texts) keys += t + "\r";
  return keys;
}

class StationEditor : public ::testing::Test {
 protected:
  DiskFullPlatform platform;
  // Held by pointer so that a test can replace the console and start with a new one while the
  // platform keeps its file and clock.
  std::unique_ptr<console::Console> con = std::make_unique<console::Console>(platform);

  void seed(const std::vector<std::uint8_t>& bytes) { platform.writeFile("SATGRD.DAT", bytes); }
  std::vector<std::uint8_t> stored() const { return platform.readFile("SATGRD.DAT"); }

  // For key strings that carry the editor to its end; if they are too short, OutOfKeys escapes and
  // fails the test.
  activity::Next runToEnd(const std::string& keys) {
    platform.pushText(keys);
    return runStationEditor(*con);
  }
  // For key strings that stop short on purpose. The exception leaves the screen as it was at the
  // question.
  void runUntilWaiting(const std::string& keys) {
    platform.pushText(keys);
    EXPECT_THROW(runStationEditor(*con), HeadlessPlatform::OutOfKeys);
  }

  std::string text(int row, int column, int length) const {
    return support::screenText(con->screen(), row, column, length);
  }
  std::string rowText(int row) const { return text(row, 1, 80); }
  int foreground(int row, int column) const { return con->screen().at(row, column).foreground; }
  int background(int row, int column) const { return con->screen().at(row, column).background; }

  // Rows 5 to 9 from column 22, as the record is shown.
  std::vector<std::string> shown() const {
    std::vector<std::string> rows;
    for (int r = 5; r <= 9; ++r) rows.push_back(text(r, 22, 59));
    return rows;
  }
};

std::vector<std::string> shownAs(const std::string& callsign, const std::string& location,
                                 const std::string& height, const std::string& longitude,
                                 const std::string& latitude) {
  // The width of 59 covers columns 22 to 80, the same range that shown() reads, so leftovers to
  // the right of a value are noticed.
  auto cut = [](std::string s) {
    s.resize(59, ' ');
    return s;
  };
  return {cut("CALLSIGN                   : " + callsign),
          cut("LOCATION                   : " + location),
          cut("HEIGHT above sealevel      :  " + height),
          cut("WESTERN LONGITUDE (dgrs)   : " + longitude),
          cut("LATITUDE (dgrs)            : " + latitude)};
}

TEST_F(StationEditor, ShowsTheRecordAndFinishesUnchanged) {
  seed(bytesOf(home()));
  runUntilWaiting("");
  EXPECT_EQ(text(3, 29, 22), "  GROUNDSTATION DATA  ");
  EXPECT_EQ(shown(), shownAs("DL1ABC    ", "MUNICH              ", "  520", "348.40", "+48.15"));
  // 29 blanks put the question at column 30.
  EXPECT_EQ(rowText(12), padded(std::string(29, ' ') + "  CHANGE ? (Y/N)"));
  EXPECT_EQ(text(25, 7, 69), std::string(activity::kCreditBanner[0]));
  EXPECT_EQ(foreground(24, 7), 1);
  EXPECT_EQ(background(24, 7), 2);
  EXPECT_EQ(foreground(5, 22), 14);
  EXPECT_EQ(background(5, 22), 1);
  EXPECT_EQ(con->screen().border, 0);

  // The first run was abandoned at the question, so the second begins with a new console on the
  // same file.
  con = std::make_unique<console::Console>(platform);
  const std::int64_t start = platform.now();
  EXPECT_EQ(runToEnd("n"), activity::Next::mainMenu);
  const std::int64_t elapsed = platform.now() - start;
  EXPECT_EQ(text(15, 30, 19), "   DATA UNCHANGED  ");
  EXPECT_EQ(foreground(15, 30), 10);
  EXPECT_EQ(background(15, 30), 4);
  EXPECT_EQ(stored(), bytesOf(home()));

  // The pause is 4000 then 8000 counts of 250 us.
  EXPECT_EQ(elapsed, (4000 + 8000) * 250);
}

TEST_F(StationEditor, WrongKeysBeepAndTheQuestionBlinks) {
  seed(bytesOf(home()));
  platform.pushKey(HeadlessPlatform::f10());
  runUntilWaiting("x");
  // One tone for each of the two wrong keys, F10 and x; the question itself makes no sound.
  EXPECT_EQ(platform.tones().size(), 2u);
  EXPECT_EQ(text(12, 30, 16), "  CHANGE ? (Y/N)");
  // 28 is colour 12 plus 16, and the added 16 makes a text-mode character blink.
  EXPECT_EQ(foreground(12, 32), 28);
}

TEST_F(StationEditor, EnterAtAllFivePromptsWritesTheRecordBack) {
  seed(bytesOf(home()));
  const std::int64_t start = platform.now();
  // Y opens the prompts, five Enters keep the five fields, and N declines another change. The
  // record is written even though nothing in it changed.
  EXPECT_EQ(runToEnd("Y" + std::string(5, '\r') + "N"), activity::Next::mainMenu);
  const std::int64_t elapsed = platform.now() - start;
  EXPECT_EQ(stored(), bytesOf(home()));
  EXPECT_EQ(shown(), shownAs("DL1ABC    ", "MUNICH              ", "  520", "348.40", "+48.15"));
  EXPECT_EQ(text(15, 22, 34), " DATA recorded in FILE SATGRD.DAT ");
  EXPECT_EQ(foreground(15, 22), 10);
  EXPECT_EQ(background(15, 22), 4);

  // The pause is 6000 then 8000 counts of 250 us.
  EXPECT_EQ(elapsed, (6000 + 8000) * 250);
}

TEST_F(StationEditor, ANegativeStoredLongitudeGains360OnAnEmptyAnswer) {
  StationRecord r = home();
  r.westLongitude = -16.4f;
  seed(bytesOf(r));
  runToEnd("Y" + std::string(5, '\r') + "N");
  // Calculated in float just as the value is expected to arise. Writing 343.6f instead could
  // differ in the last bit and so in the stored bytes.
  r.westLongitude = -16.4f + 360.0f;
  EXPECT_EQ(stored(), bytesOf(r));
}

TEST_F(StationEditor, AnswersAreStoredAndShownThroughTheirFormats) {
  struct Case {
    std::vector<std::string> typed;
    StationRecord stored;
    std::vector<std::string> shown;
  };
  // Texts are cut or padded to 10 and 20 characters. Height 310.6 is stored with its fraction but
  // shown as 311, "12abc" counts as 12 and "abc" as 0. A negative longitude gains 360 just once:
  // -16.4 becomes 343.6, while -400 becomes -40 and stays negative; 370 is not reduced.
  const Case cases[] = {
      {{"ABCDEFGHIJKL", "CAPE TOWN", "310.6", "-16.4", "-33.9"},
       {"ABCDEFGHIJ", "CAPE TOWN           ", 310.6f, -16.4f + 360.0f, -33.9f},
       shownAs("ABCDEFGHIJ", "CAPE TOWN           ", "  311", "343.60", "-33.90")},
      {{"G3XYZ", "A LOCATION OF MORE THAN TWENTY", "12abc", "370", "48.2"},
       {"G3XYZ     ", "A LOCATION OF MORE T", 12, 370, 48.2f},
       shownAs("G3XYZ     ", "A LOCATION OF MORE T", "   12", "370.00", "+48.20")},
      {{"X", "Y", "abc", "-400", "0.5"},
       {"X         ", "Y                   ", 0, -40, 0.5f},
       shownAs("X         ", "Y                   ", "    0", "-40.00", " +0.50")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed[0]);
    seed(bytesOf(home()));
    con = std::make_unique<console::Console>(platform);
    // Stops at the question about changing again, so the checks below show that the record is
    // already in the file before that answer.
    runUntilWaiting("Y" + answers(c.typed));
    EXPECT_EQ(stored(), bytesOf(c.stored));
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(rowText(12), padded(std::string(21, ' ') + "Do YOU want to CHANGE AGAIN ? (Y/N) "));
  }
}

TEST_F(StationEditor, TheWorkAreaIsClearedAfterEachPass) {
  seed(bytesOf(home()));
  runUntilWaiting("Y" + answers({"G3XYZ", "LONDON", "20", "0.1", "51.5"}));
  // Rows 11 to 14 hold only the question; rows 16 to 20 are blank again.
  EXPECT_EQ(rowText(11), padded(""));
  EXPECT_EQ(rowText(13), padded(""));
  EXPECT_EQ(rowText(14), padded(""));
  for (int row = 16; row <= 20; ++row) EXPECT_EQ(rowText(row), padded("")) << row;
  // The hint of the last prompt had a red background here, so blank characters alone would not
  // prove that the area was cleared.
  EXPECT_EQ(background(13, 19), 1);
}

TEST_F(StationEditor, PromptsAndHintsStandAtTheirRows) {
  seed(bytesOf(home()));
  // Only four answers are given, so the editor waits at the latitude prompt. Row 13 then shows the
  // hint for that field, and the earlier answers still stand beside their prompts.
  runUntilWaiting("Y" + answers({"G3XYZ", "LONDON", "20", "0.1"}));
  EXPECT_EQ(text(12, 17, 18), "ENTER NEW DATA or ");
  EXPECT_EQ(text(12, 35, 3), "\x11\xC4\xD9");
  EXPECT_EQ(text(12, 38, 23), " for unchanged DATA    ");
  EXPECT_EQ(foreground(12, 17), 12);
  EXPECT_EQ(text(13, 19, 40), " NORTH of EQUATOR +XX.XX   SOUTH -XX.XX ");
  EXPECT_EQ(foreground(13, 19), 10);
  EXPECT_EQ(background(13, 19), 4);
  EXPECT_EQ(text(16, 17, 39), "CALLSIGN (max. 10 Characters)   : G3XYZ");
  EXPECT_EQ(text(17, 17, 40), "LOCATION (max. 20 Characters)   : LONDON");
  EXPECT_EQ(text(18, 17, 36), "HEIGHT above sealevel in mtrs.  : 20");
  EXPECT_EQ(text(19, 17, 38), "LONGITUDE west with decimals     : 0.1");
  EXPECT_EQ(text(20, 17, 34), "LATITUDE +/- (max.) 90 degrs    : ");
  EXPECT_EQ(foreground(20, 17), 14);
}

TEST_F(StationEditor, TheSecondPassOffersTheFirstPassValues) {
  seed(bytesOf(home()));
  // The five Enters of the second pass must keep what the first pass entered, not what the file
  // held at the start.
  runToEnd("Y" + answers({"G3XYZ", "LONDON", "20", "0.1", "51.5"}) + "Y" + std::string(5, '\r') +
           "N");
  EXPECT_EQ(stored(), bytesOf({"G3XYZ     ", "LONDON              ", 20, 0.1f, 51.5f}));
  EXPECT_EQ(shown(), shownAs("G3XYZ     ", "LONDON              ", "   20", "  0.10", "+51.50"));
}

TEST_F(StationEditor, AShortFileShowsZerosAndIsWrittenInFull) {
  seed({});
  runUntilWaiting("");
  // Missing bytes are read as zeros, so the texts consist of zero characters and not of blanks.
  EXPECT_EQ(shown(),
            shownAs(std::string(10, '\0'), std::string(20, '\0'), "    0", "  0.00", " +0.00"));

  con = std::make_unique<console::Console>(platform);
  runToEnd("Y" + std::string(5, '\r') + "N");
  // A full record has 42 bytes: 10 for the callsign, 20 for the location and 12 for the three
  // numbers.
  EXPECT_EQ(stored(), std::vector<std::uint8_t>(42, 0));
}

TEST_F(StationEditor, AFailedWriteIsReportedWithTheFileUnchanged) {
  seed(bytesOf(home()));
  platform.disk.full = true;
  // No answer follows the last field, because the write comes right after it and fails.
  platform.pushText("Y" + answers({"G3XYZ", "LONDON", "20", "0.1", "51.5"}));
  int code = 0;
  try {
    runStationEditor(*con);
  } catch (const numbers::Failure& f) {
    code = numbers::codeNumber(f.code);
  }
  platform.disk.full = false;
  EXPECT_EQ(code, 61);
  // The console must still name the write as the current step, since a report without a location
  // of its own relies on it.
  EXPECT_EQ(con->currentLocation(), kLocWriteStationRecord);
  EXPECT_EQ(stored(), bytesOf(home()));
}

TEST_F(StationEditor, AWriteProtectedFileIsReportedWithTheFileUnchanged) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes to read-only files anyway";
  seed(bytesOf(home()));
  // The name is appended without a separator, so directory() has to end with one.
  const std::string path = platform.directory() + "SATGRD.DAT";
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Keeping all fields is enough to reach the write, which then meets the read-only file.
  platform.pushText("Y" + std::string(5, '\r'));
  int code = 0;
  try {
    runStationEditor(*con);
  } catch (const numbers::Failure& f) {
    code = numbers::codeNumber(f.code);
  }
  EXPECT_EQ(code, 70);
  EXPECT_EQ(stored(), bytesOf(home()));
}

TEST_F(StationEditor, ANumberBeyondTheFileRangeFailsBeforeAnyWrite) {
  seed(bytesOf(home()));
  // 3E38 still fits a float, whose limit is about 3.4E38, but exceeds what the file's number
  // format can hold, hence code 6 for overflow. The two extra Enters answer the longitude and
  // latitude prompts.
  platform.pushText("Y" + answers({"", "", "3E38"}) + "\r\r");
  int code = 0;
  try {
    runStationEditor(*con);
  } catch (const numbers::Failure& f) {
    code = numbers::codeNumber(f.code);
  }
  EXPECT_EQ(code, 6);
  EXPECT_EQ(stored(), bytesOf(home()));
}

}  // namespace
}  // namespace station
