// The prediction with the extended years: start years up to 2085, the century crossed
// on a 1999 element set, and the real year on the pages.

#include <gtest/gtest.h>

#include <string>

#include "prediction_fixture.hpp"
#include "support/end_notes.hpp"

namespace prediction {
namespace {

using testing::Answers;
using testing::PredictionTest;

constexpr std::string_view kRefusal =
    "CURRENT AND/OR PRECEEDING YEAR NOT IN SIEDERAL TIMETABLES     ";

class ExtendedYearsTest : public PredictionTest {
 protected:
  void SetUp() override {
    PredictionTest::SetUp();
    settings.model.years = orbit::YearSpan::extended;
  }

  // A set of the given epoch, every step written (minimum elevation -90), to the file.
  std::vector<std::string> report(float epochYear, double epochDay, Answers a) {
    orbit::ElementSet set = testing::workedElementSet();
    set.epochYear = epochYear;
    set.epochDay = epochDay;
    writeElements({set});
    a.minElevation = "-90";
    EXPECT_EQ(request(a), activity::Next::mainMenu);
    return crlfLines(fileText());
  }

  static bool holds(const std::vector<std::string>& lines, std::string_view text) {
    for (const std::string& l : lines) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // The row whose time of day is `time` ("0010:00").
  static std::string rowAt(const std::vector<std::string>& lines, std::string_view time) {
    for (const std::string& l : lines) {
      if (l.starts_with(time)) return l;
    }
    return "(no row at " + std::string(time) + ")";
  }
};

TEST_F(ExtendedYearsTest, StartYearsPastTheTableAreRefusedByTheYearCheck) {
  for (const char* year : {"2086", "2100", "2186"}) {
    SCOPED_TRACE(year);
    // The answers up to the output question; the refusal comes before the satellite.
    for (const char* answer : {year, "4", "10", "14", "19", "0", "3", "1", ""}) line(answer);
    keys("S");
    EXPECT_EQ(runPredictionRequest(con, settings), activity::Next::mainMenu);
    EXPECT_EQ(row(1).substr(0, kRefusal.size()), kRefusal);
    EXPECT_TRUE(support::notesAtEnd(con).empty()) << "--extended-years is given already";
  }
}

TEST_F(ExtendedYearsTest, A2026RequestWritesTheYearOnItsPages) {
  Answers a;
  a.year = "2026";
  a.month = "12";
  a.day = "24";
  a.hour = "18";
  a.minute = "0";
  a.spanHours = "1";
  a.spanMinutes = "0";
  a.step = "10";
  const std::vector<std::string> lines = report(26, 357.5, a);
  EXPECT_TRUE(holds(lines, "DECEMBER 2026")) << fileText();
  EXPECT_FALSE(holds(lines, "1926"));
  EXPECT_TRUE(holds(lines, "26/12/24 at 1800:00 H"));
}

TEST_F(ExtendedYearsTest, ARunFrom1999Into2000OnA1999Set) {
  Answers late;
  late.year = "1999";
  late.month = "12";
  late.day = "31";
  late.hour = "23";
  late.minute = "40";
  late.spanHours = "0";
  late.spanMinutes = "40";
  late.step = "10";
  const std::vector<std::string> across = report(99, 365.25, late);
  EXPECT_TRUE(holds(across, "DECEMBER 1999")) << fileText();
  EXPECT_TRUE(holds(across, "JANUARY 2000")) << fileText();

  // The same instants asked from a start in 2000: the 1999 set is the preceding year's,
  // its day count runs on by 365 days, and the rows agree.
  Answers early = late;
  early.year = "2000";
  early.month = "1";
  early.day = "1";
  early.hour = "0";
  early.minute = "0";
  early.spanMinutes = "20";
  const std::vector<std::string> next = report(99, 365.25, early);
  EXPECT_FALSE(holds(next, kRefusal));
  EXPECT_TRUE(holds(next, "JANUARY 2000")) << fileText();
  EXPECT_FALSE(holds(next, "2100"));
  EXPECT_EQ(rowAt(next, "0010:00"), rowAt(across, "0010:00"));
  EXPECT_EQ(rowAt(next, "0020:00"), rowAt(across, "0020:00"));
}

}  // namespace
}  // namespace prediction
