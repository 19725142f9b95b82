/*
 * Checks the conversion between IEEE floating point and MBF numbers of 4 and 8 bytes, in both
 * directions. An MBF number is stored low byte first with the exponent E in its last byte; the
 * byte before it holds the sign in its top bit and the highest seven fraction bits. Its value is
 * 1.f * 2^(E - 129), and E = 0 means zero. Worked examples fix the bytes, boundary cases fix
 * rounding and range, and seeded random runs check that round trips are exact where both formats
 * can hold the number.
 */
#include "elements/mbf.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numbers/failure.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Vectors compare by length as well as content, so an expected value such as Bytes(4, 0) also
// checks the width of the encoding.
template <std::size_t n>
Bytes bytesOf(const std::array<std::uint8_t, n>& a) {
  return Bytes(a.begin(), a.end());
}

struct SingleCase {
  float value;
  Bytes bytes;
};

TEST(MbfSingle, WorkedExamplesBothWays) {
  // For 10.0 = 1.25 * 2^3, E is 129 + 3 = 0x84 and the fraction 0.25 * 128 = 0x20 goes into byte
  // 2. A negative number differs only in the top bit of that byte.
  const SingleCase cases[] = {
      {1.0f, {0x00, 0x00, 0x00, 0x81}},   {-1.0f, {0x00, 0x00, 0x80, 0x81}},
      {0.5f, {0x00, 0x00, 0x00, 0x80}},   {10.0f, {0x00, 0x00, 0x20, 0x84}},
      {360.0f, {0x00, 0x00, 0x34, 0x89}}, {0.1f, {0xCD, 0xCC, 0x4C, 0x7D}},
      {0.0f, {0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(bytesOf(elements::encodeMbfSingle(c.value)), c.bytes);
    EXPECT_EQ(elements::decodeMbfSingle(c.bytes.data()), c.value);
  }
}

TEST(MbfSingle, ExponentZeroIsZeroWhateverTheOtherBytes) {
  const std::uint8_t bytes[] = {0x12, 0x34, 0x56, 0x00};
  EXPECT_EQ(elements::decodeMbfSingle(bytes), 0.0f);
  // MBF has no negative zero here: the sign of -0.0 is dropped and four zero bytes are written.
  EXPECT_EQ(bytesOf(elements::encodeMbfSingle(-0.0f)), Bytes(4, 0));
}

TEST(MbfSingle, SmallestExponentsBecomeRoundedSubnormals) {
  // E = 1, f = 0 is 2^-128: exact as a binary32 subnormal.
  const std::uint8_t smallest[] = {0x00, 0x00, 0x00, 0x01};
  EXPECT_EQ(elements::decodeMbfSingle(smallest), std::ldexp(1.0f, -128));
  // E = 2 with every fraction bit set: 24 significant bits, more than a subnormal at
  // 2^-127 holds, so it rounds (up, to 2^-126).
  const std::uint8_t full[] = {0xFF, 0xFF, 0x7F, 0x02};
  // The value is 2^-126 - 2^-150, halfway between two neighbours 2^-149 apart, and the even one is
  // 2^-126.
  EXPECT_EQ(elements::decodeMbfSingle(full), std::ldexp(1.0f, -126));
  // The lowest fraction bit at E = 2 is a tie between two subnormals: to the even one.
  const std::uint8_t tie[] = {0x01, 0x00, 0x00, 0x02};
  EXPECT_EQ(elements::decodeMbfSingle(tie), std::ldexp(1.0f, -127));
  // Fraction 3 is one and a half subnormal steps above 2^-127, again a tie; the even neighbour is
  // two steps up, which adds 2^-148. The 0x80 in byte 2 makes the number negative.
  const std::uint8_t tieUp[] = {0x03, 0x00, 0x80, 0x02};
  EXPECT_EQ(elements::decodeMbfSingle(tieUp), -(std::ldexp(1.0f, -127) + std::ldexp(1.0f, -148)));
}

TEST(MbfSingle, SubnormalBinary32IsNormalisedOrWrittenAsZero) {
  // 2^-127 and 2^-128 are subnormal in binary32 but normal in MBF.
  EXPECT_EQ(bytesOf(elements::encodeMbfSingle(std::ldexp(1.0f, -127))),
            (Bytes{0x00, 0x00, 0x00, 0x02}));
  // -3 * 2^-129 is -1.5 * 2^-128, so E = 1, and byte 2 joins the sign 0x80 with the fraction 0x40.
  EXPECT_EQ(bytesOf(elements::encodeMbfSingle(std::ldexp(-3.0f, -129))),
            (Bytes{0x00, 0x00, 0xC0, 0x01}));
  // Below 2^-128 there is no MBF number: written as 0.
  EXPECT_EQ(bytesOf(elements::encodeMbfSingle(std::ldexp(1.0f, -129))), Bytes(4, 0));
  EXPECT_EQ(bytesOf(elements::encodeMbfSingle(std::numeric_limits<float>::denorm_min())),
            Bytes(4, 0));
}

TEST(MbfSingle, LargestAndTooLarge) {
  const float largest = std::nextafter(std::ldexp(1.0f, 127), 0.0f);
  EXPECT_EQ(bytesOf(elements::encodeMbfSingle(largest)), (Bytes{0xFF, 0xFF, 0x7F, 0xFF}));
  const std::uint8_t all[] = {0xFF, 0xFF, 0x7F, 0xFF};
  EXPECT_EQ(elements::decodeMbfSingle(all), largest);
  // 2^127 would need E = 256, one more than a byte holds, although binary32 still reaches almost
  // 2^128. NaN needs care in the encoder because a comparison such as v >= limit is false for it.
  const float tooLarge[] = {
      std::ldexp(1.0f, 127), -std::ldexp(1.0f, 127), std::numeric_limits<float>::max(),
      std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  for (float v : tooLarge) {
    SCOPED_TRACE(v);
    try {
      elements::encodeMbfSingle(v);
      ADD_FAILURE() << "no overflow";
    } catch (const numbers::Failure& f) {
      EXPECT_EQ(numbers::codeNumber(f.code), 6);
      // The encoder receives a value and no program position, so its failure carries location 0.
      EXPECT_EQ(f.location, 0);
    }
  }
}

TEST(MbfSingle, RandomBinary32RoundTripsExactly) {
  std::mt19937 random(1987);
  std::uniform_int_distribution<std::uint32_t> bits;
  int tested = 0;
  while (tested < 200000) {
    // Random bit patterns spread the values over all exponents, where a uniform range of numbers
    // would hardly ever produce small ones.
    const float v = std::bit_cast<float>(bits(random));
    // The lower limit also drops both zeros, because -0.0 would not come back with its sign.
    // Subnormals from 2^-128 upwards stay in the test.
    if (!std::isfinite(v) || std::fabs(v) >= std::ldexp(1.0f, 127) ||
        std::fabs(v) < std::ldexp(1.0f, -128))
      continue;
    ++tested;
    const auto bytes = elements::encodeMbfSingle(v);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(elements::decodeMbfSingle(bytes.data())),
              std::bit_cast<std::uint32_t>(v));
  }
}

TEST(MbfSingle, EveryMbfSingleWithExponentThreeOrMoreRoundTrips) {
  std::mt19937 random(88);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 200000; ++i) {
    std::uint32_t b = bits(random);
    // The last byte becomes 3 + 0..252, so E covers 3..255. E = 3 is 2^-126, the smallest normal
    // binary32; with a lower E, decoding may round and the bytes would not return.
    std::array<std::uint8_t, 4> in{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b >> 8),
                                   static_cast<std::uint8_t>(b >> 16),
                                   static_cast<std::uint8_t>(3 + (b >> 24) % 253)};
    ASSERT_EQ(elements::encodeMbfSingle(elements::decodeMbfSingle(in.data())), in);
  }
}

TEST(MbfSingle, FromDoubleRoundsToTwentyFourBits) {
  // 1 + 2^-24 is a tie: to even (1.0); 1 + 3 * 2^-24 rounds up to 1 + 2^-22.
  EXPECT_EQ(bytesOf(elements::encodeMbfSingleFromDouble(1.0 + std::ldexp(1.0, -24))),
            (Bytes{0x00, 0x00, 0x00, 0x81}));
  EXPECT_EQ(bytesOf(elements::encodeMbfSingleFromDouble(1.0 + 3 * std::ldexp(1.0, -24))),
            (Bytes{0x02, 0x00, 0x00, 0x81}));
  EXPECT_EQ(bytesOf(elements::encodeMbfSingleFromDouble(0.1)), (Bytes{0xCD, 0xCC, 0x4C, 0x7D}));
  // Between 2^-128 and 2^-126 binary32 would lose bits; the MBF single keeps all 24.
  const double small = std::ldexp(1.0 + std::ldexp(1.0, -23), -128);
  EXPECT_EQ(bytesOf(elements::encodeMbfSingleFromDouble(small)), (Bytes{0x01, 0x00, 0x00, 0x01}));
  // A carry out of the fraction: just below 2 rounds to 2.
  EXPECT_EQ(bytesOf(elements::encodeMbfSingleFromDouble(std::nextafter(2.0, 0.0))),
            (Bytes{0x00, 0x00, 0x00, 0x82}));
  // Just below 2^127 rounds up to 2^127, which has no MBF form.
  EXPECT_THROW(elements::encodeMbfSingleFromDouble(std::nextafter(std::ldexp(1.0, 127), 0.0)),
               numbers::Failure);
  EXPECT_THROW(elements::encodeMbfSingleFromDouble(1e300), numbers::Failure);
  // The two ends of the range differ: a number that is too large throws, one that is too small
  // quietly becomes 0.
  EXPECT_EQ(bytesOf(elements::encodeMbfSingleFromDouble(1e-300)), Bytes(4, 0));
}

TEST(MbfDouble, WorkedExamplesBothWays) {
  const Bytes one{0, 0, 0, 0, 0, 0, 0x00, 0x81};
  // 87 = 1.359375 * 2^6, so E = 129 + 6 = 0x87 and byte 6 is 0.359375 * 128 = 0x2E.
  const Bytes eightySeven{0, 0, 0, 0, 0, 0, 0x2E, 0x87};
  EXPECT_EQ(bytesOf(elements::encodeMbfDouble(1.0)), one);
  EXPECT_EQ(bytesOf(elements::encodeMbfDouble(87.0)), eightySeven);
  EXPECT_EQ(bytesOf(elements::encodeMbfDouble(0.0)), Bytes(8, 0));
  EXPECT_EQ(bytesOf(elements::encodeMbfDouble(-0.0)), Bytes(8, 0));
  EXPECT_EQ(elements::decodeMbfDouble(one.data()), 1.0);
  EXPECT_EQ(elements::decodeMbfDouble(eightySeven.data()), 87.0);
  const Bytes junkZero{1, 2, 3, 4, 5, 6, 7, 0};
  EXPECT_EQ(elements::decodeMbfDouble(junkZero.data()), 0.0);
}

TEST(MbfDouble, FiftyFiveFractionBitsRoundToNearestBinary64) {
  // About 1/86400: the three lowest fraction bits (011 in byte 0 = 0x4B) are less than half
  // a binary64 step and are dropped; the nearest binary64 is the one of 1/86400 itself.
  const Bytes bytes{0x4B, 0x89, 0x72, 0x06, 0x45, 0x2E, 0x42, 0x70};
  const double v = elements::decodeMbfDouble(bytes.data());
  // E = 0x70 gives 2^(112 - 129) = 2^-17, the exponent in the literal.
  EXPECT_EQ(v, 0x1.845c8a0ce5129p-17);
  EXPECT_EQ(v, 1.0 / 86400.0);
  // Written back, the three lowest fraction bits are 0.
  EXPECT_EQ(bytesOf(elements::encodeMbfDouble(v)),
            (Bytes{0x48, 0x89, 0x72, 0x06, 0x45, 0x2E, 0x42, 0x70}));
}

TEST(MbfDouble, TiesGoToEvenAndCarriesRaiseTheExponent) {
  // Low three bits 100 with an even bit above: stays; with an odd bit above: rounds up.
  const Bytes tieEven{0x04, 0, 0, 0, 0, 0, 0, 0x81};
  EXPECT_EQ(elements::decodeMbfDouble(tieEven.data()), 1.0);
  // 0x0C is one and a half binary64 steps above 1.0, so it rounds to two steps, 2 * 2^-52 = 2^-51.
  const Bytes tieOdd{0x0C, 0, 0, 0, 0, 0, 0, 0x81};
  EXPECT_EQ(elements::decodeMbfDouble(tieOdd.data()), 1.0 + std::ldexp(1.0, -51));
  const Bytes below2{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x81};
  EXPECT_EQ(elements::decodeMbfDouble(below2.data()), 2.0);
  // Rounding carries the largest MBF magnitude up to 2^127, so decoding can return a number too
  // large to encode again.
  const Bytes largest{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(elements::decodeMbfDouble(largest.data()), -std::ldexp(1.0, 127));
}

TEST(MbfDouble, RangeLimits) {
  EXPECT_EQ(bytesOf(elements::encodeMbfDouble(std::ldexp(1.0, -128))),
            (Bytes{0, 0, 0, 0, 0, 0, 0, 0x01}));
  // Even the closest binary64 below 2^-128 becomes 0; it is not rounded up to the smallest MBF
  // number.
  EXPECT_EQ(bytesOf(elements::encodeMbfDouble(std::nextafter(std::ldexp(1.0, -128), 0.0))),
            Bytes(8, 0));
  EXPECT_EQ(bytesOf(elements::encodeMbfDouble(std::numeric_limits<double>::denorm_min())),
            Bytes(8, 0));
  const double largest = std::nextafter(std::ldexp(1.0, 127), 0.0);
  // Byte 0 ends at 0xF8 because binary64 supplies 52 of the 55 fraction bits and the lowest three
  // stay 0.
  EXPECT_EQ(bytesOf(elements::encodeMbfDouble(largest)),
            (Bytes{0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF}));
  for (double v : {std::ldexp(1.0, 127), -1.8e38, 1e300, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(v);
    EXPECT_THROW(elements::encodeMbfDouble(v), numbers::Failure);
  }
}

TEST(MbfDouble, RandomBinary64RoundTripsExactly) {
  std::mt19937_64 random(1999);
  std::uniform_int_distribution<std::uint64_t> bits;
  int tested = 0;
  while (tested < 200000) {
    const double v = std::bit_cast<double>(bits(random));
    // MBF covers 255 of the 2048 binary64 exponents, so about one pattern in eight is kept;
    // counting only those guarantees 200000 real checks.
    if (!std::isfinite(v) || std::fabs(v) >= std::ldexp(1.0, 127) ||
        std::fabs(v) < std::ldexp(1.0, -128)) {
      continue;
    }
    ++tested;
    const auto bytes = elements::encodeMbfDouble(v);
    ASSERT_EQ(bytes[0] & 7, 0);
    // Comparing bit patterns demands exact equality, with no tolerance for a last-bit error.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(elements::decodeMbfDouble(bytes.data())),
              std::bit_cast<std::uint64_t>(v));
  }
}

}  // namespace
