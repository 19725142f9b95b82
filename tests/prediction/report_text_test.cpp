#include <gtest/gtest.h>

#include <string>

#include "numbers/failure.hpp"
#include "prediction/output_channels.hpp"
#include "prediction/prediction.hpp"

namespace prediction {
namespace {

TEST(TwoDigits, WholeNumbersGetALeadingZero) {
  struct Row {
    float x;
    const char* expected;
  };
  for (Row row : {Row{0, "00"}, Row{5, "05"}, Row{12, "12"}, Row{87, "87"}, Row{99, "99"},
                  Row{100, ":0"}, Row{-1, "/9"}}) {
    SCOPED_TRACE(row.x);
    EXPECT_EQ(twoDigits(row.x), row.expected);
  }
}

TEST(TwoDigits, ACodeBeyondACharacterFails) {
  try {
    twoDigits(3000.0f);
    FAIL() << "no failure";
  } catch (const numbers::Failure& f) {
    EXPECT_EQ(numbers::codeNumber(f.code), 5);
  }
}

TEST(TwoDigitYear, KeepsTheYearDespiteRounding) {
  EXPECT_EQ(twoDigitYear(1987.0f), 87.0f);
  EXPECT_EQ(twoDigitYear(1999.0f), 99.0f);
  EXPECT_EQ(twoDigitYear(2000.0f), 0.0f);
  EXPECT_EQ(twoDigitYear(1988.0f), 88.0f);
}

TEST(MonthAndDay, RunsThroughTheEpochYearAndTheYearsAfter) {
  struct Row {
    float day;
    float epochYear;
    std::string_view month;
    float dayOfMonth;
    float year;
  };
  for (Row row : {Row{35, 87, "FEBRUARY", 4, 87}, Row{400, 87, "FEBRUARY", 4, 88},
                  Row{60, 88, "FEBRUARY", 29, 88}, Row{60, 87, "MARCH", 1, 87},
                  Row{365, 87, "DECEMBER", 31, 87}, Row{366, 87, "JANUARY", 1, 88},
                  Row{366, 88, "DECEMBER", 31, 88}, Row{367, 88, "JANUARY", 1, 89},
                  Row{1, 99, "JANUARY", 1, 99}, Row{425, 99, "FEBRUARY", 29, 100},
                  Row{0, 87, "JANUARY", 0, 87}}) {
    SCOPED_TRACE(row.day);
    MonthDay date = monthAndDay(row.day, row.epochYear);
    EXPECT_EQ(date.month, row.month);
    EXPECT_EQ(date.day, row.dayOfMonth);
    EXPECT_EQ(date.year, row.year);
  }
}

TEST(MonthAndDay, AnAbsurdDayNumberEndsAtOnce) {
  // Whole four-year cycles are skipped; the naive walk would take ages.
  MonthDay date = monthAndDay(1.0e9f, 87.0f);
  EXPECT_FALSE(date.month.empty());
  EXPECT_GT(date.year, 87.0f);
  EXPECT_EQ(monthAndDay(1461.0f * 5 + 1, 87.0f).month, "JANUARY");
  EXPECT_EQ(monthAndDay(1461.0f * 5 + 1, 87.0f).year, 107.0f);
  // Day numbers far beyond the precision of a double product: the rest after the whole
  // cycles is still found exactly (day 820 of the count of 87: 30 MARCH 89; day 1063:
  // 28 NOVEMBER 89), not 0 or a rest of 1e20 days that would walk on for ages.
  MonthDay far = monthAndDay(18029466216829026304.0f, 87.0f);
  EXPECT_EQ(far.month, "MARCH");
  EXPECT_EQ(far.day, 30.0f);
  far = monthAndDay(948367126636095205084378194862145536.0f, 87.0f);
  EXPECT_EQ(far.month, "NOVEMBER");
  EXPECT_EQ(far.day, 28.0f);
}

TEST(PageYear, IsTheCalendarYearOfThePage) {
  PredictionRequest request;
  request.startYear = 1999;
  request.year2 = 99;
  EXPECT_EQ(pageYear(request, monthAndDay(365, 99), 99), 1999.0f);
  EXPECT_EQ(pageYear(request, monthAndDay(366, 99), 99), 2000.0f);
  // An epoch in the year before: the day count starts a year earlier.
  EXPECT_EQ(pageYear(request, monthAndDay(370, 98), 98), 1999.0f);
  // Across the century: a 1999 set before a start in 2000, and a set of 2026.
  request.startYear = 2000;
  request.year2 = 0;
  EXPECT_EQ(pageYear(request, monthAndDay(365, 99), 99), 1999.0f);
  EXPECT_EQ(pageYear(request, monthAndDay(366, 99), 99), 2000.0f);
  request.startYear = 2026;
  request.year2 = 26;
  EXPECT_EQ(pageYear(request, monthAndDay(100, 26), 26), 2026.0f);
  EXPECT_EQ(pageYear(request, monthAndDay(400, 25), 25), 2026.0f);
}

TEST(StepIsUsable, RefusesStepsThatNeverReachTheEnd) {
  EXPECT_TRUE(stepIsUsable(35.5, 35.6, 0.05));
  EXPECT_TRUE(stepIsUsable(35.5, 35.5, 0.05));        // a span of nothing: one step
  EXPECT_TRUE(stepIsUsable(35.5, 30.0, 0.05));        // a negative span: one step
  EXPECT_TRUE(stepIsUsable(1.0, 366.0, 1.0 / 1440));  // a year at one-minute steps
  EXPECT_FALSE(stepIsUsable(35.5, 35.6, 0.0));
  EXPECT_FALSE(stepIsUsable(35.5, 35.6, -0.05));
  EXPECT_FALSE(stepIsUsable(1.0, 1.0e30, 1.0));
  EXPECT_FALSE(stepIsUsable(1.0, 2.0, 1.0e-7));
}

TEST(PrinterStatus, MaskedStatusByte) {
  struct Row {
    std::uint8_t byte;
    PrinterStatus status;
    std::string_view message;
  };
  for (Row row : {Row{0xDF, PrinterStatus::Ready, ""}, Row{0xC0, PrinterStatus::Ready, ""},
                  Row{0x7F, PrinterStatus::NoPaper, "NO PAPER ! "},
                  Row{0xFF, PrinterStatus::SwitchedOff, "PRINTER IS NOT SWITCHED ON ! "},
                  Row{0x9F, PrinterStatus::SwitchedOff, "PRINTER IS NOT SWITCHED ON ! "},
                  Row{0x5F, PrinterStatus::NotReady, "PRINTER NOT READY ! "},
                  Row{0x1F, PrinterStatus::Unrecognised, "PRINTER NOT READY ! "},
                  Row{0x20, PrinterStatus::Unrecognised, "PRINTER NOT READY ! "},
                  Row{0xA0, PrinterStatus::Unrecognised, "PRINTER NOT READY ! "}}) {
    SCOPED_TRACE(int(row.byte));
    EXPECT_EQ(statusFromByte(row.byte), row.status);
    EXPECT_EQ(printerStatusMessage(row.status), row.message);
  }
  EXPECT_EQ(printerStatusMessage(PrinterStatus::NoAdapter),
            "THERE IS NO PRINTER ADAPTER INSTALLED.");
}

}  // namespace
}  // namespace prediction
