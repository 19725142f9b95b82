/*
 * Checks the conversions from floating point to 16-bit integers, whole numbers and singles. Each
 * rounds by its own rule, and results out of range, like NaN, fail with code 6 instead of being
 * clamped.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "numbers/numbers.hpp"
#include "support/failure_code.hpp"

namespace numbers {
namespace {

using support::failureCode;

// The range applies to the rounded result, so -32768.49 still passes. 0.49999999999999994 catches
// adding a half and then taking the floor: that sum rounds to 1.0 in double.
TEST(RoundToInteger, HalvesAwayFromZeroWithinTheIntegerRange) {
  const struct {
    double x;
    int expected;
  } cases[] = {
      {-32767.5, -32768}, {static_cast<double>(0.49999997f), 0},
      {1.5, 2},           {2.5, 3},
      {-2.5, -3},         {0.5, 1},
      {-0.5, -1},         {0.49999999999999994, 0},
      {32767.4, 32767},   {-32768.49, -32768},
      {-0.0, 0},          {7.0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(roundToInteger(c.x), c.expected);
  }
}

TEST(RoundToInteger, OutsideTheRangeIsAnOverflow) {
  for (double x :
       {32767.5, -32768.5, 1e10, -1e10, static_cast<double>(INFINITY), static_cast<double>(NAN)}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(failureCode([x] { roundToInteger(x); }), 6);
  }
}

TEST(FloorValue, LargestWholeNumberNotAbove) {
  EXPECT_EQ(floorValue(-0.5f), -1.0f);
  EXPECT_EQ(floorValue(-3.0f), -3.0f);
  EXPECT_EQ(floorValue(2.9999998f), 2.0f);
  EXPECT_EQ(floorValue(-0.5), -1.0);
  EXPECT_EQ(floorValue(-3.0), -3.0);
  EXPECT_EQ(floorValue(132.99999999), 132.0);
}

// The limit lies half a step above FLT_MAX: 3.40282356e38 still rounds down to it, 3.402824e38 is
// beyond.
TEST(ToSingle, NearestSingleOrOverflow) {
  EXPECT_EQ(toSingle(0.1), 0.1f);
  EXPECT_EQ(toSingle(-1.0000000596046448), -1.0f);  // the exact midpoint rounds to even
  EXPECT_EQ(toSingle(3.4028235e38), FLT_MAX);
  EXPECT_EQ(toSingle(-3.40282356e38), -FLT_MAX);
  EXPECT_EQ(failureCode([] { toSingle(3.402824e38); }), 6);
  EXPECT_EQ(failureCode([] { toSingle(-1e39); }), 6);
  EXPECT_EQ(failureCode([] { toSingle(static_cast<double>(NAN)); }), 6);
}

}  // namespace
}  // namespace numbers
