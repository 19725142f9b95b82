/*
 * Checks the free form of a number, whose width follows the value and not a field. Singles are
 * rounded half up to 7 significant digits and doubles to 16, zeros at the end of a fraction are
 * dropped, and the result is written plainly or with an exponent, depending on how far it reaches
 * to either side of the point. The first character is a minus or a blank. formatFree returns the
 * text, and appendFree puts it behind what a buffer already holds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "numbers/numbers.hpp"

namespace numbers {
namespace {

struct FreeCase {
  Number value;
  const char* written;
};

TEST(FormatFree, WritesTheTableOfExamples) {
  const FreeCase cases[] = {
      {Number::single(132.0f), " 132"},
      {Number::single(0.5f), " .5"},
      {Number::single(-0.25f), "-.25"},
      {Number::single(145.8f), " 145.8"},
      {Number::single(1234567.8f), " 1234568"},
      {Number::single(12345678.0f), " 1.234568E+07"},
      {Number::single(0.0000001f), " .0000001"},
      {Number::single(0.00000015f), " 1.5E-07"},
      {Number::single(0.0f), " 0"},
      {Number::single(1.0027379f), " 1.002738"},
      {Number::dbl(132.5), " 132.5"},
      {Number::dbl(1.0 / 3.0), " .3333333333333333"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(formatFree(c.value), c.written);
  }
}

// The magnitude of -32768 does not fit in 16 bits, so its digits need a wider type.
TEST(FormatFree, IntegersAreTheirDigits) {
  EXPECT_EQ(formatFree(std::int16_t{0}), " 0");
  EXPECT_EQ(formatFree(std::int16_t{20}), " 20");
  EXPECT_EQ(formatFree(std::int16_t{-32768}), "-32768");
  EXPECT_EQ(formatFree(std::int16_t{32767}), " 32767");
}

// What counts is the place of the last digit that is kept: 1e-16 ends 16 places after the point
// and stays plain, 1.5e-16 ends at the 17th and takes an exponent. Upwards, 1e15 has 16 digits
// before the point and 1e16 has 17.
TEST(FormatFree, PlainAndExponentBounds) {
  const FreeCase cases[] = {
      // single: n <= 7 and e >= -7
      {Number::single(9999999.0f), " 9999999"},
      {Number::single(99999999.0f), " 1E+08"},
      {Number::single(1048575.95f), " 1048576"},  // exactly 1048575.9375: the carry
      {Number::single(10000000.0f), " 1E+07"},
      {Number::single(1.234567e-7f), " 1.234567E-07"},
      {Number::single(0.01f), " .01"},
      {Number::single(1e-8f), " 1E-08"},
      {Number::single(-1.5e20f), "-1.5E+20"},
      {Number::single(3.4028235e38f), " 3.402823E+38"},
      {Number::single(1e-45f), " 1.401298E-45"},  // the smallest subnormal single
      {Number::single(-0.0f), " 0"},
      {Number::single(100.0f), " 100"},
      {Number::single(0.1f), " .1"},
      // double: n <= 16 and e >= -16
      {Number::dbl(1e15), " 1000000000000000"},
      {Number::dbl(1e16), " 1D+16"},
      {Number::dbl(0.1), " .1"},
      {Number::dbl(-2.0 / 3.0), "-.6666666666666666"},
      {Number::dbl(1e-16), " .0000000000000001"},
      {Number::dbl(1.5e-16), " 1.5D-16"},
      {Number::dbl(1e100), " 1D+100"},
      {Number::dbl(2440000.5), " 2440000.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(formatFree(c.value), c.written);
  }
}

TEST(FormatFree, RoundsHalfUpOnTheExactValue) {
  // 0.5 in the eighth digit rounds up, whatever an even-rounding printf would do.
  EXPECT_EQ(formatFree(1048576.5f), " 1048577");  // an exact half
  // Rounding to even gives the same here; together with the row above it shows that the parity of
  // the last digit plays no part.
  EXPECT_EQ(formatFree(1048577.5f), " 1048578");
  EXPECT_EQ(formatFree(2251799813685248.5), " 2251799813685249");    // an exact half
  EXPECT_EQ(formatFree(0.50000000000000011), " .5000000000000001");  // ...0111022 -> down
}

TEST(FormatFree, NonFiniteValuesAreAnOverflow) {
  try {
    formatFree(1.0 / 0.0 * 1.0);
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(numbers::codeNumber(f.code), 6);
  }
}

TEST(FormatFree, AppendsToABuffer) {
  std::string out = "x";
  appendFree(out, Number::single(2.5f));
  EXPECT_EQ(out, "x 2.5");
}

}  // namespace
}  // namespace numbers
