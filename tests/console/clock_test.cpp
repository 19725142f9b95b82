/*
 * Checks the console's date and time against a headless platform whose clock moves only when a
 * test advances it. The tables set a date or time from text, then read both back as text, also
 * after refused input. The last test shows that a set clock runs on with the platform's time while
 * the platform's own clock stays as it was.
 */
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "support/failure_code.hpp"

namespace console {
namespace {

using support::failureCode;

// The later tests rely on this starting moment: a refused setting must leave exactly these values.
TEST(Clock, StartsAtThePlatformsUtcTime) {
  HeadlessPlatform platform;
  Console con(platform);
  EXPECT_EQ(con.dateText(), "04-10-1987");
  EXPECT_EQ(con.timeText(), "14:20:00");
}

// From half a second on, the time shows the next second while the date waits for the day to really
// end, so 23:59:59.5 reads 24:00:00 on the old date.
TEST(Clock, TimeIsRoundedToTheSecond) {
  struct Row {
    std::int64_t micros;  // after 23:59:59.000 of 1987-04-10
    const char* date;
    const char* time;
  };
  const Row rows[] = {
      {0, "04-10-1987", "23:59:59"},         {490'000, "04-10-1987", "23:59:59"},
      {499'999, "04-10-1987", "23:59:59"},  // 49 hundredths
      {500'000, "04-10-1987", "24:00:00"},   {600'000, "04-10-1987", "24:00:00"},
      {1'000'000, "04-11-1987", "00:00:00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.micros);
    // 545097599 is the last second of 10 April 1987, counted in seconds from 1970 in UTC.
    HeadlessPlatform platform((545097599LL) * 1000000 + r.micros);
    Console con(platform);
    EXPECT_EQ(con.dateText(), r.date);
    EXPECT_EQ(con.timeText(), r.time);
  }
}

// Two-digit years fall in the 1900s here, so 00 is 1900. One-digit and three-digit years, dots and
// a trailing blank are refused.
TEST(Clock, SetDateReadsItsText) {
  struct Row {
    const char* text;
    const char* date;  // empty: refused with 5
  };
  const Row rows[] = {
      {"12/31/87", "12-31-1987"},
      {"1-2-1999", "01-02-1999"},
      {"05-12-2024", "05-12-2024"},
      {"02/29/88", "02-29-1988"},
      {"12-31-00", "12-31-1900"},
      {"13-01-87", ""},
      {"02-29-87", ""},
      {"04-31-87", ""},
      {"00-10-87", ""},
      {"12.24.88", ""},
      {"1-2-3", ""},
      {"1-2-198", ""},
      {"123-1-87", ""},
      {"", ""},
      {"12-31-87 ", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // A new console for each row, so no row sees the date set by the one before.
    HeadlessPlatform platform;
    Console con(platform);
    int code = failureCode([&] { con.setDate(r.text); });
    if (*r.date == '\0') {
      EXPECT_EQ(code, 5);
      EXPECT_EQ(con.dateText(), "04-10-1987");  // unchanged
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(con.dateText(), r.date);
      EXPECT_EQ(con.timeText(), "14:20:00");  // the time of day stays
    }
  }
}

// The second argument is the first year of a hundred-year window: with 1986, 86 is 1986 and 85 is
// 2085.
TEST(Clock, SetDateReadsTwoDigitYearsInTheWindowItIsGiven) {
  const struct {
    const char* text;
    const char* date;
  } rows[] = {
      {"12-24-26", "12-24-2026"}, {"12-24-88", "12-24-1988"},   {"12-31-99", "12-31-1999"},
      {"01-01-00", "01-01-2000"}, {"02-29-00", "02-29-2000"},   {"12-31-85", "12-31-2085"},
      {"01-01-86", "01-01-1986"}, {"12-24-1926", "12-24-1926"},  // four digits as typed
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    HeadlessPlatform platform;
    Console con(platform);
    con.setDate(r.text, 1986);
    EXPECT_EQ(con.dateText(), r.date);
  }
}

// Missing minutes and seconds count as zero, but a separator with nothing after it is refused.
// 24:00:00 can be shown by rounding yet cannot be set.
TEST(Clock, SetTimeReadsItsText) {
  struct Row {
    const char* text;
    const char* time;  // empty: refused with 5
  };
  const Row rows[] = {
      {"9", "09:00:00"},     {"9:5", "09:05:00"},   {"23.59.59", "23:59:59"},
      {"0:0:0", "00:00:00"}, {"12:30", "12:30:00"}, {"24:00:00", ""},
      {"12:60", ""},         {"12:00:60", ""},      {"12:", ""},
      {"123", ""},           {"12-30", ""},         {"", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    HeadlessPlatform platform;
    Console con(platform);
    int code = failureCode([&] { con.setTime(r.text); });
    if (*r.time == '\0') {
      EXPECT_EQ(code, 5);
      EXPECT_EQ(con.timeText(), "14:20:00");
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(con.timeText(), r.time);
      EXPECT_EQ(con.dateText(), "04-10-1987");
    }
  }
}

TEST(Clock, RunsOnFromTheSetTimeWithoutTouchingThePlatform) {
  HeadlessPlatform platform;
  Console con(platform);
  std::int64_t machine = platform.now();
  con.setDate("05-12-87");
  con.setTime("23:59:58");
  EXPECT_EQ(platform.now(), machine);
  // Three seconds after 23:59:58 is 00:00:01 of the next day, so the date must move on as well.
  platform.advance(3'000'000);
  EXPECT_EQ(con.dateText(), "05-13-1987");
  EXPECT_EQ(con.timeText(), "00:00:01");
  // Setting the date from its own text leaves it as it was.
  con.setDate(con.dateText());
  EXPECT_EQ(con.dateText(), "05-13-1987");
}

}  // namespace
}  // namespace console
