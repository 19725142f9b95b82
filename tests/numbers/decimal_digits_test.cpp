/*
 * Checks how a double is split into decimal digits and how those digits are rounded half up. A
 * Digits value goes from exactDigits, which fills it, through roundDigits, which changes it in
 * place, into a text of digits and point, so one string comparison covers both. The digits are
 * those of the exact binary value, cut off and not rounded at the requested count.
 */
#include "numbers/decimal_digits.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace numbers::detail {
namespace {

// The point counts from the left of the digits: 132.5 gives "132500 @3", 0.1 gives a point of 0.
std::string text(const Digits& d) {
  std::string s;
  for (int i = 0; i < d.count; ++i) s += static_cast<char>('0' + d.digit[static_cast<unsigned>(i)]);
  return s + " @" + std::to_string(d.point);
}

TEST(ExactDigits, LeadingDigitsOfTheExactBinaryValue) {
  const struct {
    double x;
    int count;
    const char* expected;
  } cases[] = {
      {0.1, 25, "1000000000000000055511151 @0"},
      {static_cast<double>(0.1f), 12, "100000001490 @0"},
      {132.5, 6, "132500 @3"},
      {1.0, 3, "100 @1"},
      {1e23, 23, "99999999999999991611392 @23"},
      {DBL_MAX, 17, "17976931348623157 @309"},
      {std::ldexp(1.0, -1074), 20, "49406564584124654417 @-323"},
      {DBL_MIN, 17, "22250738585072013 @-307"},
      {static_cast<double>(FLT_MAX), 12, "340282346638 @39"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(text(exactDigits(c.x, c.count)), c.expected);
  }
}

TEST(ExactDigits, ShortAndLongDigitCountsAgree) {
  // Up to 19 digits come from 128-bit arithmetic, more from the long multiplication.
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = random();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    x = std::fabs(x);
    if (!std::isfinite(x) || x == 0) continue;
    for (int count : {8, 10, 17, 19}) {
      Digits shortDigits = exactDigits(x, count);
      Digits longDigits = exactDigits(x, 30);
      // Dropping the tail does not round, so the texts agree only if the shorter request cuts off
      // too.
      longDigits.count = count;
      ASSERT_EQ(text(shortDigits), text(longDigits)) << x << " " << count;
    }
  }
}

TEST(RoundDigits, HalfUpWithCarries) {
  const struct {
    double x;
    int count;
    int keep;
    const char* expected;  // empty: the value became zero
  } cases[] = {
      {1.25, 3, 2, "13 @1"},   {1.249, 4, 2, "12 @1"}, {9.9951, 4, 3, "100 @2"},
      {999.5, 4, 3, "100 @4"}, {0.04, 3, 0, ""},       {0.06, 3, 0, "1 @0"},
      {0.004, 3, -1, ""},      {7.0, 3, 5, "700 @1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    Digits d = exactDigits(c.x, c.count);
    // 9.9951 comes in as 9995; keeping three carries 999 to 1000, stored as 100 with the point
    // moved from 1 to 2. Keeping none still looks at the first digit.
    roundDigits(d, c.keep);
    EXPECT_EQ(d.count == 0 ? "" : text(d), c.expected);
  }
}

}  // namespace
}  // namespace numbers::detail
