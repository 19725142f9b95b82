#include "elements/mbf.hpp"

#include <bit>
#include <cmath>

#include "numbers/failure.hpp"

namespace elements {
namespace {

// A finite non-zero number split into sign, unbiased exponent and significand:
// value = (-1)^negative * significand * 2^(exponent - (bits - 1)), with the top of the
// `bits` significand bits set.
struct Split {
  bool negative = false;
  int exponent = 0;
  std::uint64_t significand = 0;
};

// Splits a binary64 value (finite, non-zero); subnormals are normalised.
Split splitDouble(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  Split s;
  s.negative = (bits >> 63) != 0;
  int field = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (field == 0) {
    // Subnormal: shift the fraction up until its top bit is the implied one.
    field = 1;
    while ((fraction & (std::uint64_t{1} << 52)) == 0) {
      fraction <<= 1;
      --field;
    }
    s.significand = fraction;
  } else {
    s.significand = fraction | (std::uint64_t{1} << 52);
  }
  s.exponent = field - 1023;
  return s;
}

// Rounds a 53-bit significand to `keep` bits, nearest with ties to even; a carry out raises
// the exponent.
void roundSignificand(Split& s, int keep) {
  const int drop = 53 - keep;
  if (drop <= 0) return;
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  const std::uint64_t rest = s.significand & ((std::uint64_t{1} << drop) - 1);
  s.significand >>= drop;
  if (rest > half || (rest == half && (s.significand & 1) != 0)) ++s.significand;
  if (s.significand == (std::uint64_t{1} << keep)) {
    s.significand >>= 1;
    ++s.exponent;
  }
}

// The MBF exponent byte of a split number, or 0 when it lies below 2^-128; fails when the
// magnitude is 2^127 or more.
int mbfExponent(const Split& s) {
  const int e = s.exponent + 129;
  if (e > 255) throw numbers::Failure{numbers::FailureCode::overflow, 0};
  return e < 1 ? 0 : e;
}

void requireFinite(double value) {
  if (!std::isfinite(value)) throw numbers::Failure{numbers::FailureCode::overflow, 0};
}

// Writes a sign, a fraction of `fractionBits` bits and the exponent into `n` bytes.
template <std::size_t n>
std::array<std::uint8_t, n> pack(bool negative, std::uint64_t fraction, int exponent,
                                 int fractionBits) {
  std::array<std::uint8_t, n> out{};
  const std::uint64_t body = fraction | (negative ? std::uint64_t{1} << fractionBits : 0);
  for (std::size_t i = 0; i + 1 < n; ++i) out[i] = static_cast<std::uint8_t>(body >> (8 * i));
  out[n - 1] = static_cast<std::uint8_t>(exponent);
  return out;
}

// Encodes a finite double already representable in `fractionBits + 1` significant bits.
template <std::size_t n>
std::array<std::uint8_t, n> encodeRounded(double value, int fractionBits) {
  if (value == 0) return {};
  Split s = splitDouble(value);
  roundSignificand(s, fractionBits + 1);
  const int exponent = mbfExponent(s);
  if (exponent == 0) return {};
  const std::uint64_t fraction = s.significand & ((std::uint64_t{1} << fractionBits) - 1);
  return pack<n>(s.negative, fraction, exponent, fractionBits);
}

}  // namespace

float decodeMbfSingle(const std::uint8_t* bytes) {
  const int exponent = bytes[3];
  if (exponent == 0) return 0.0f;
  const std::uint32_t fraction = (std::uint32_t{bytes[2] & 0x7Fu} << 16) |
                                 (std::uint32_t{bytes[1]} << 8) | std::uint32_t{bytes[0]};
  // Exact in binary64; the conversion to binary32 rounds only the subnormals (E = 1, 2).
  double value =
      std::ldexp(static_cast<double>(fraction | (std::uint32_t{1} << 23)), exponent - 129 - 23);
  if ((bytes[2] & 0x80) != 0) value = -value;
  return static_cast<float>(value);
}

double decodeMbfDouble(const std::uint8_t* bytes) {
  const int exponent = bytes[7];
  if (exponent == 0) return 0.0;
  std::uint64_t fraction = bytes[6] & 0x7Fu;
  for (int i = 5; i >= 0; --i) fraction = (fraction << 8) | bytes[i];
  // 56 significant bits rounded to the 53 of binary64.
  Split s;
  s.negative = (bytes[6] & 0x80) != 0;
  s.exponent = exponent - 129;
  s.significand = fraction | (std::uint64_t{1} << 55);
  const std::uint64_t rest = s.significand & 7;
  s.significand >>= 3;
  if (rest > 4 || (rest == 4 && (s.significand & 1) != 0)) ++s.significand;
  if (s.significand == (std::uint64_t{1} << 53)) {
    s.significand >>= 1;
    ++s.exponent;
  }
  const std::uint64_t bits = (s.negative ? std::uint64_t{1} << 63 : 0) |
                             (static_cast<std::uint64_t>(s.exponent + 1023) << 52) |
                             (s.significand & ((std::uint64_t{1} << 52) - 1));
  return std::bit_cast<double>(bits);
}

std::array<std::uint8_t, 4> encodeMbfSingle(float value) {
  requireFinite(static_cast<double>(value));
  // Every binary32 has at most 24 significant bits, so no rounding happens here.
  return encodeRounded<4>(static_cast<double>(value), 23);
}

std::array<std::uint8_t, 8> encodeMbfDouble(double value) {
  requireFinite(value);
  if (value == 0) return {};
  const Split s = splitDouble(value);
  const int exponent = mbfExponent(s);
  if (exponent == 0) return {};
  const std::uint64_t fraction = (s.significand & ((std::uint64_t{1} << 52) - 1)) << 3;
  return pack<8>(s.negative, fraction, exponent, 55);
}

std::array<std::uint8_t, 4> encodeMbfSingleFromDouble(double value) {
  requireFinite(value);
  return encodeRounded<4>(value, 23);
}

}  // namespace elements
