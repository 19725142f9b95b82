/*
 * Runs readDateTime over texts it must take, comparing each field, and over texts it must refuse
 * with an empty optional.
 */
#include "numbers/calendar.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace numbers {
namespace {

// The date and time texts the program and the tools read: the fields, the Gregorian leap
// days, the separator, and what lies past the 19 characters.
TEST(ReadDateTime, TakesOnlyDatesAndTimesThatExist) {
  const struct {
    std::string_view text;
    bool blankSeparator;
    int year, month, day, hour, minute, second;
  } taken[] = {
      {"1999-12-01T12:34:56", false, 1999, 12, 1, 12, 34, 56},
      {"2000-02-29T00:00:00", false, 2000, 2, 29, 0, 0, 0},
      {"2024-02-29T23:59:59Z", false, 2024, 2, 29, 23, 59, 59},
      {"2026-12-24 12:00:00", true, 2026, 12, 24, 12, 0, 0},
      {"2026-12-24T12:00:00.5", true, 2026, 12, 24, 12, 0, 0},
  };
  // With blankSeparator set, a blank is allowed besides the T, not instead of it, as the last row
  // shows. A Z or a fraction after the seconds changes no field.
  for (const auto& c : taken) {
    SCOPED_TRACE(c.text);
    const std::optional<CivilDateTime> t = readDateTime(c.text, c.blankSeparator);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->date.year, c.year);
    EXPECT_EQ(t->date.month, c.month);
    EXPECT_EQ(t->date.day, c.day);
    EXPECT_EQ(t->hour, c.hour);
    EXPECT_EQ(t->minute, c.minute);
    EXPECT_EQ(t->second, c.second);
  }
  // Called without the second argument, the reader takes only T, so the first text, taken above,
  // is refused here. 2100 is no leap year, being divisible by 100 but not by 400.
  for (const std::string_view refused :
       {"2026-12-24 12:00:00", "2100-02-29T00:00:00", "2026-04-31T00:00:00", "2026-13-01T00:00:00",
        "2026-00-01T00:00:00", "2026-12-24T24:00:00", "2026-12-24T12:60:00", "2026-12-24T12:00:60",
        "2026-12-24T12:00:0", "2026-12-2+T12:00:00", "26-12-24T12:00:00Z", ""}) {
    EXPECT_EQ(readDateTime(refused), std::nullopt) << refused;
  }
}

}  // namespace
}  // namespace numbers
