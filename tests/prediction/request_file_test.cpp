// Whole prediction requests to the file SATDATA.TXT: the bytes of the report.
#include <algorithm>
#include <string>
#include <vector>

#include "prediction_fixture.hpp"

namespace prediction::testing {
namespace {

// Rows of a report: the lines that start with a time HHMM:SS.
std::vector<std::string> reportRows(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (const std::string& l : lines) {
    if (l.size() >= 7 && l[4] == ':' && std::isdigit(static_cast<unsigned char>(l[0]))) {
      rows.push_back(l.substr(0, 7));
    }
  }
  return rows;
}

std::size_t countOf(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + what.size())) {
    ++n;
  }
  return n;
}

const char* const kHeaderLine1 =
    " U.T.C.    AZ    EL  DOPPLER   RANGE   HEIGHT  LAT.  LONG.  PHASE";
const char* const kHeaderLine2 =
    "HHMM:SS   dgr:  dgr:   Hz       km       km    dgr.   dgr.  <256>";

TEST_F(PredictionTest, WorkedRequestGivesTheWholeReport) {
  // 10 April 1987 from 14:19 UTC for three minutes at one-minute steps: the first row is
  // the worked fix at 14:20:00, its range rate taken against the start instant.
  EXPECT_EQ(request(Answers{}), activity::Next::mainMenu);
  std::string expected =
      "\r\n"
      "ORBIT DATA for   OSCAR-X\r\n"
      "\r\n"
      "Referenz Epoche =  87  + 100.5 \r\n"
      "START PERIOD 87  + 100.5965277779226  = 87/04/10 at 1419:00 H\r\n"
      "\r\n"
      "Parameter          Reference           Start\r\n"
      "Orbit Number        20000               20002 \r\n"
      "Mean Anomaly        280                 53.4375 \r\n"
      "Inclination         98.7 \r\n"
      "Eccentricity        .0012 \r\n"
      "Mean Motion         14.2 \r\n"
      "S.M.A.,km           7203.446 \r\n"
      "Arg. Perigee        80                  79.72221 \r\n"
      "R. A. A. N.         150                 150.0949 \r\n"
      "Freq.,MHz           145.8 \r\n"
      "\n\n\n\n"
      "DL0ABC TESTSTATION  W.LONG.= 75  LATITUDE= 40 Height= 100             Page   1 \r\n"
      "              - - Minnimal Ant.Elevation =  0 Degrees-\r\n"
      "\r\n"
      "             - - DAY No. 100 - - -   10 . APRIL 1987 - - -\r\n"
      "\r\n" +
      std::string(kHeaderLine1) + "\r\n" + kHeaderLine2 +
      "\r\n"
      "                   - - - ORBIT  No. 20002 - - -\r\n"
      // The worked fix: azimuth 358.51, elevation 67.11, Doppler +1786.5 Hz against the
      // start instant one minute before, range 892.26, height 820.58, 42.595 N, 75.098 W.
      "1420:00   359    67   1787      892      821   42.6   75.1   40\r\n"
      "1421:00   236    80    411      842      821   39.1   76.3   43\r\n"
      "1422:00   205    55  -1181      987      822   35.7   77.4   45\r\n"
      // Three single-precision steps of a minute fall just short of the three minutes of
      // the span, so one more instant is computed.
      "1423:00   201    37  -2234     1263      822   32.2   78.4   48\r\n"
      "\n\n\n\n\r\n"
      "\x1a";
  EXPECT_EQ(fileText(), expected);
}

TEST_F(PredictionTest, StepsEndAtTheFirstInstantNotBeforeTheEnd) {
  // Day 35.5 (4 February 12:00) at 72-minute steps (0.05 day).
  Answers a;
  a.month = "2";
  a.day = "4";
  a.hour = "12";
  a.minute = "0";
  a.spanHours = "2";
  a.spanMinutes = "24";  // to day 35.6
  a.step = "72";
  a.minElevation = "-90";
  request(a);
  EXPECT_EQ(reportRows(crlfLines(fileText())), (std::vector<std::string>{"1312:00", "1424:00"}));

  a.spanMinutes = "52.8";  // to day 35.62
  request(a);
  EXPECT_EQ(reportRows(crlfLines(fileText())),
            (std::vector<std::string>{"1312:00", "1424:00", "1536:00"}));

  a.spanHours = "0";
  a.spanMinutes = "10";  // shorter than one step: still one instant, one step on
  request(a);
  EXPECT_EQ(reportRows(crlfLines(fileText())), (std::vector<std::string>{"1312:00"}));
}

TEST_F(PredictionTest, NoStepAboveTheMinimumElevationWritesNoPage) {
  Answers a;
  a.minElevation = "90";
  request(a);
  std::string text = fileText();
  EXPECT_EQ(text.find("Page"), std::string::npos);
  EXPECT_EQ(countOf(text, "\n\n\n\n"), 1u);
  EXPECT_TRUE(text.ends_with("Freq.,MHz           145.8 \r\n\n\n\n\n\r\n\x1a"));
}

TEST_F(PredictionTest, APassOverMidnightStartsANewPage) {
  Answers a;
  a.hour = "23";
  a.minute = "50";
  a.spanMinutes = "20";
  a.step = "5";
  a.minElevation = "-90";
  request(a);
  std::vector<std::string> lines = crlfLines(fileText());
  // Each page: its header, the column headers, the orbit line, then the rows of the day.
  std::vector<std::string> pages;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The page separator's line feeds stand at the start of the header's first line.
    std::string first =
        lines[i].substr(std::min(lines[i].find_first_not_of('\n'), lines[i].size()));
    if (first.find("Page") != std::string::npos) pages.push_back(first.substr(70));
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"Page   1 ", "Page   2 "}));
  std::size_t second = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("Page   2") != std::string::npos) second = i;
  }
  ASSERT_GT(second, 0u);
  EXPECT_EQ(lines[second + 3], "             - - DAY No. 101 - - -   11 . APRIL 1987 - - -");
  EXPECT_EQ(lines[second + 5], kHeaderLine1);
  EXPECT_EQ(lines[second + 6], kHeaderLine2);
  EXPECT_EQ(lines[second + 7].substr(0, 36), "                   - - - ORBIT  No. ");
  EXPECT_EQ(lines[second + 8].substr(0, 7), "0000:00");
  EXPECT_EQ(reportRows(lines),
            (std::vector<std::string>{"2355:00", "0000:00", "0005:00", "0010:00"}));
}

TEST_F(PredictionTest, ANewOrbitInsideADayWritesOnlyTheOrbitLine) {
  Answers a;
  a.hour = "0";
  a.minute = "0";
  a.spanHours = "4";
  a.spanMinutes = "0";
  a.step = "10";
  a.minElevation = "-90";
  request(a);
  std::string text = fileText();
  std::vector<std::string> lines = crlfLines(text);
  EXPECT_EQ(countOf(text, "Page"), 1u);
  EXPECT_EQ(countOf(text, kHeaderLine1), 1u);
  // About 2.4 orbits in four hours: the orbit number changes twice or three times.
  std::size_t orbitLines = countOf(text, "- - - ORBIT  No.");
  EXPECT_GE(orbitLines, 3u);
  EXPECT_EQ(reportRows(lines).size(), 24u);
  // Every orbit line but the first stands between two rows.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    if (lines[i].find("- - - ORBIT") == std::string::npos || lines[i - 1] == kHeaderLine2) {
      continue;
    }
    EXPECT_EQ(lines[i - 1][4], ':');
    EXPECT_EQ(lines[i + 1][4], ':');
  }
}

TEST_F(PredictionTest, AnEpochInTheYearBeforeCountsOnFromThatYear) {
  orbit::ElementSet set = workedElementSet();
  set.epochYear = 86;
  set.epochDay = 360.5;
  writeElements({set});
  Answers a;
  a.month = "1";
  a.day = "2";
  a.hour = "0";
  a.minute = "0";
  a.spanMinutes = "10";
  a.step = "5";
  a.minElevation = "-90";
  request(a);
  std::string text = fileText();
  EXPECT_NE(text.find("START PERIOD 87  + 2  = 87/01/02 at 0000:00 H\r\n"), std::string::npos);
  EXPECT_NE(text.find("             - - DAY No. 367 - - -   2 . JANUARY 1987 - - -\r\n"),
            std::string::npos);
}

TEST_F(PredictionTest, Day60IsTheLeapDayOnlyInALeapYear) {
  struct Row {
    const char* year;
    float epochYear;
    const char* month;
    const char* day;
    const char* dayLine;
  };
  for (Row row : {Row{"1988", 88, "2", "29", "- - DAY No. 60 - - -   29 . FEBRUARY 1988 - - -"},
                  Row{"1987", 87, "3", "1", "- - DAY No. 60 - - -   1 . MARCH 1987 - - -"}}) {
    SCOPED_TRACE(row.year);
    orbit::ElementSet set = workedElementSet();
    set.epochYear = row.epochYear;
    set.epochDay = 50.5;
    writeElements({set});
    Answers a;
    a.year = row.year;
    a.month = row.month;
    a.day = row.day;
    a.minElevation = "-90";
    request(a);
    EXPECT_NE(fileText().find(std::string(13, ' ') + row.dayLine + "\r\n"), std::string::npos);
  }
}

TEST_F(PredictionTest, ARunPastTheEndOfTheYearShowsTheNextYear) {
  orbit::ElementSet set = workedElementSet();
  set.epochDay = 360.5;
  writeElements({set});
  Answers a;
  a.month = "12";
  a.day = "31";
  a.hour = "23";
  a.minute = "50";
  a.spanMinutes = "20";
  a.step = "5";
  a.minElevation = "-90";
  request(a);
  std::string text = fileText();
  EXPECT_NE(text.find("- - DAY No. 365 - - -   31 . DECEMBER 1987 - - -"), std::string::npos);
  EXPECT_NE(text.find("- - DAY No. 366 - - -   1 . JANUARY 1988 - - -"), std::string::npos);
}

TEST_F(PredictionTest, TheEndOfARunToTheFileShowsTheLastStepAndTheDrive) {
  platform.recording = true;
  request(Answers{});
  // The progress lines on rows 21 to 23 were shown; the question for another request has
  // replaced them since.
  EXPECT_TRUE(platform.wasShownAt("             BEGIN OF CALCULATION AT DAY  100.5965278", 1));
  EXPECT_TRUE(platform.wasShownAt("             END OF CALCULATION AT DAY    100.5986111", 1));
  EXPECT_TRUE(platform.wasShownAt("             NOW CALCULATING AT DAY       100.5993056", 1));
  EXPECT_EQ(row(18).substr(59, 19), "END OF CALCULATION!");
  EXPECT_EQ(cell(18, 60).foreground, 10);
  EXPECT_EQ(row(20).substr(3, 57), "*** NOW DATA is SAVED AS FILE SATDATA.TXT ON DRIVE C: ***");
  EXPECT_EQ(row(21), std::string(80, ' '));
  EXPECT_EQ(row(22).substr(1, 37), "Do YOU have another REQUEST ?  (Y/N) ");
  EXPECT_EQ(row(24).substr(0, 43), "or do YOU want to return to the MAIN MENU !");
  // The closing tune C E G C in the current octave.
  std::vector<double> hz;
  for (const auto& t : platform.tones()) hz.push_back(t.hz);
  ASSERT_GE(hz.size(), 4u);
  EXPECT_NEAR(hz[hz.size() - 4], 1047, 1);
  EXPECT_NEAR(hz[hz.size() - 3], 1319, 1);
  EXPECT_NEAR(hz[hz.size() - 2], 1568, 1);
  EXPECT_NEAR(hz[hz.size() - 1], 1047, 1);
}

TEST_F(PredictionTest, AFailureDuringTheRunKeepsTheOldReport) {
  // A step so large that the time of day of the first row overflows: the program ends
  // with "Overflow". The report cut short never takes the name of the old one, which is
  // kept as it was, and no new file is left beside it.
  const std::string old = "\r\nORBIT DATA for   AO-10\r\n\n\n\n\n\r\n\x1a";
  platform.writeFile("SATDATA.TXT", std::vector<std::uint8_t>(old.begin(), old.end()));
  Answers a;
  a.spanHours = "2.4D37";
  a.spanMinutes = "0";
  a.step = "1.44E36";
  type(a);
  try {
    runPredictionRequest(con);
    ADD_FAILURE() << "the run ended without a failure";
  } catch (const console::Failure& f) {
    EXPECT_EQ(numbers::codeNumber(f.code), 6);
  }
  EXPECT_EQ(fileText(), old);
  EXPECT_EQ(platform.fileNames(),
            (std::vector<std::string>{"SATDATA.TXT", "SATGRD.DAT", "SATKEP.DAT"}));
  // The progress lines of the start were drawn before the step failed.
  EXPECT_TRUE(row(23).starts_with("             NOW CALCULATING AT DAY")) << row(23);
}

}  // namespace
}  // namespace prediction::testing
