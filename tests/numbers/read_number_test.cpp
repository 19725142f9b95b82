#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "numbers/numbers.hpp"
#include "support/failure_code.hpp"

namespace numbers {
namespace {

using support::failureCode;

struct ReadCase {
  const char* text;
  Kind kind;
  double value;
  std::size_t end;
};

TEST(ReadNumberText, ReadsTheExamplesAndStopsWhereTheNumberEnds) {
  const ReadCase cases[] = {
      {"12abc", Kind::single, 12, 2},
      {"12", Kind::single, 12, 2},
      {".5", Kind::single, 0.5, 2},
      {"-", Kind::single, 0, 1},
      {"&H10", Kind::integer, 16, 4},
      {"", Kind::single, 0, 0},
      {"   ", Kind::single, 0, 3},
      {"1 2", Kind::integer, 12, 3},
      {" \t\n-1 2 . 5 e 1 ", Kind::single, -125, 15},
      {"+7", Kind::integer, 7, 2},
      {"1.5.5", Kind::single, 1.5, 3},  // a second point ends the number
      {"3,4", Kind::single, 3, 1},
      {"12%", Kind::integer, 12, 3},  // a type suffix is read
      {"12 #x", Kind::single, 12, 4},
      {"1.5!", Kind::single, 1.5, 4},
      {"2D3", Kind::dbl, 2000, 3},
      {"2d-3", Kind::dbl, 0.002, 4},
      {"25E-1", Kind::integer, 3, 5},  // 2.5 rounds away from zero
      {"-2.5", Kind::integer, -3, 4},
      {"-32768.4", Kind::integer, -32768, 8},
      {"0.49999999999999999", Kind::integer, 0, 19},  // exactly, not via a double
      {"1E", Kind::single, 1, 2},
      {"1E+", Kind::single, 1, 3},
      {"E5", Kind::single, 0, 0},  // an exponent needs a number before it
      {".E5", Kind::single, 0, 1},
      {"0E999", Kind::single, 0, 5},
      {"1E-50", Kind::single, 0, 5},  // too small for a single: 0
      {"1E-400", Kind::dbl, 0, 6},
      {"1E38", Kind::single, 1e38f, 4},
      {"0.1E39", Kind::single, 1e38f, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReadResult r = readNumberText(c.text, c.kind);
    EXPECT_EQ(r.number.kind, c.kind);
    EXPECT_EQ(r.number.value,
              c.kind == Kind::single ? static_cast<double>(static_cast<float>(c.value)) : c.value);
    EXPECT_EQ(r.end, c.end);
  }
}

TEST(ReadNumberText, BasedNumbersAreSixteenBitIntegers) {
  const ReadCase cases[] = {
      {"&H10", Kind::single, 16, 4},        {"&h7fff", Kind::integer, 32767, 6},
      {"&H8000", Kind::integer, -32768, 6}, {"&HFFFF", Kind::dbl, -1, 6},
      {"&O17", Kind::integer, 15, 4},       {"&17", Kind::integer, 15, 3},
      {"&177777", Kind::integer, -1, 7},    {"&H", Kind::integer, 0, 2},
      {"&", Kind::integer, 0, 1},           {"&18", Kind::integer, 1, 2},
      {"&H 1 f", Kind::integer, 31, 6},     {"&H0000010", Kind::integer, 16, 9},
      {"&Hg", Kind::integer, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReadResult r = readNumberText(c.text, c.kind);
    EXPECT_EQ(r.number.value, c.value);
    EXPECT_EQ(r.end, c.end);
  }
  EXPECT_EQ(failureCode([] { readNumberText("&H10000", Kind::integer); }), 6);
  EXPECT_EQ(failureCode([] { readNumberText("&200000", Kind::single); }), 6);
}

TEST(ReadNumberText, OverflowIsCodeSix) {
  const struct {
    const char* text;
    Kind kind;
  } cases[] = {
      {"1E39", Kind::single},
      {"1E39", Kind::dbl},
      {"10E38", Kind::dbl},
      {"-1E39", Kind::single},
      {"1E39", Kind::integer},
      {"4E38", Kind::single},
      {"2E38", Kind::single},
      {"1.7014119E38", Kind::single},
      {"3.40282356E38", Kind::single},
      {"-1.8D38", Kind::dbl},
      {"32767.5", Kind::integer},
      {"-32768.5", Kind::integer},
      {"40000", Kind::integer},
      {"-40000", Kind::integer},
      {"1E99999999999999999999", Kind::dbl},
      {"123456789012345678901234567890123456789012345", Kind::dbl},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(failureCode([&] { readNumberText(c.text, c.kind); }), 6);
  }
}

TEST(ReadNumberText, TheLargestValuesOfTheRangeAreRead) {
  EXPECT_EQ(readNumberText("1.7E38", Kind::single).number.value, static_cast<double>(1.7e38f));
  EXPECT_EQ(readNumberText("-1.7014117D38", Kind::dbl).number.value, -1.7014117e38);
}

TEST(ReadNumberText, RoundsTheExactDecimalToTheKind) {
  // Digits beyond a double's precision are ignored but still place the point.
  EXPECT_EQ(readNumberText("123456789012345678901234", Kind::dbl).number.value,
            12345678901234567e7);
  EXPECT_EQ(readNumberText("0.000000000000000000000000000001", Kind::dbl).number.value, 1e-30);
  EXPECT_EQ(readNumberText("1.0027379", Kind::single).number.value,
            static_cast<double>(1.0027379f));
  // 1.0000000596046448 lies just above the midpoint of two singles: a double in between
  // would round it to the midpoint and then to even (1.0).
  EXPECT_EQ(readNumberText("1.0000000596046448", Kind::single).number.value,
            static_cast<double>(1.00000012f));
  // Only 17 digits count: what follows them cannot lift a value over that midpoint.
  EXPECT_EQ(readNumberText("1.00000005960464477539063", Kind::single).number.value, 1.0);
  EXPECT_EQ(readNumberText("-0", Kind::single).number.value, 0.0);
  EXPECT_FALSE(std::signbit(readNumberText("-0", Kind::dbl).number.value));
  EXPECT_EQ(readNumberText("1E-40", Kind::single).number.value, static_cast<double>(1e-40f));
}

TEST(ReadNumberText, FreeFormOfASingleReadsBackAsTheSameSingle) {
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::uint32_t> bits;
  int identified = 0;
  for (int i = 0; i < 20000; ++i) {
    std::uint32_t b = bits(random);
    float x;
    std::memcpy(&x, &b, sizeof x);
    if (!std::isfinite(x) || std::fabs(x) >= 0x1p127f) continue;  // beyond the program's range
    // The C library's nearest 7-digit decimal, read back by the C library, tells whether
    // 7 digits identify this single at all.
    char reference[32];
    std::snprintf(reference, sizeof reference, "%.6e", static_cast<double>(x));
    if (std::strtof(reference, nullptr) != x) continue;
    ++identified;
    std::string text = formatFree(x);
    SCOPED_TRACE(text + " for " + reference);
    ASSERT_EQ(static_cast<float>(readNumberText(text, Kind::single).number.value), x);
  }
  EXPECT_GT(identified, 5000);  // about a third of all singles
}

}  // namespace
}  // namespace numbers
