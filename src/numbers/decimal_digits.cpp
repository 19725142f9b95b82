#include "numbers/decimal_digits.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

namespace numbers::detail {
namespace {

constexpr std::uint32_t kLimbBase = 1000000000;  // nine decimal digits per limb

// A whole number held as base 10^9 limbs, least significant first. Large enough for
// 2^53 x 5^1074 (767 digits), the longest exact expansion of a binary64 value.
class DecimalInteger {
 public:
  explicit DecimalInteger(std::uint64_t v) {
    do {
      limbs_[size_++] = static_cast<std::uint32_t>(v % kLimbBase);
      v /= kLimbBase;
    } while (v != 0);
  }

  void multiplyPowerOfTwo(int n) {
    for (; n >= 30; n -= 30) multiply(std::uint32_t{1} << 30);
    if (n > 0) multiply(std::uint32_t{1} << n);
  }

  void multiplyPowerOfFive(int n) {
    constexpr std::uint32_t kFive13 = 1220703125;  // 5^13, the largest power below 2^32
    for (; n >= 13; n -= 13) multiply(kFive13);
    std::uint32_t f = 1;
    for (; n > 0; --n) f *= 5;
    if (f > 1) multiply(f);
  }

  // Number of decimal digits.
  int digitCount() const {
    int top = 0;
    for (std::uint32_t v = limbs_[size_ - 1]; v != 0; v /= 10) ++top;
    return top + 9 * (size_ - 1);
  }

  // Writes the leading `count` digits (zeros beyond the last one).
  void leadingDigits(std::uint8_t* out, int count) const {
    int written = 0;
    std::uint8_t chunk[9];
    for (int i = size_ - 1; i >= 0 && written < count; --i) {
      std::uint32_t v = limbs_[i];
      for (int k = 8; k >= 0; --k) {
        chunk[k] = static_cast<std::uint8_t>(v % 10);
        v /= 10;
      }
      int first = 0;
      if (i == size_ - 1) {
        while (first < 8 && chunk[first] == 0) ++first;
      }
      for (int k = first; k < 9 && written < count; ++k) out[written++] = chunk[k];
    }
    while (written < count) out[written++] = 0;
  }

 private:
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      std::uint64_t v = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(v % kLimbBase);
      carry = v / kLimbBase;
    }
    while (carry != 0) {
      assert(size_ < kLimbs);
      limbs_[size_++] = static_cast<std::uint32_t>(carry % kLimbBase);
      carry /= kLimbBase;
    }
  }

  static constexpr int kLimbs = 90;
  std::uint32_t limbs_[kLimbs];
  int size_ = 0;
};

using Wide = unsigned __int128;

constexpr int kFastDigits = 19;  // the digits a 64-bit whole number always holds

constexpr std::array<Wide, 39> kPowersOfTen = [] {
  std::array<Wide, 39> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

int bitWidth(Wide v) {
  auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(v));
}

// floor(n x log10(2)) for |n| up to about 1600.
int floorLog10Pow2(int n) {
  return (n * 78913) >> 18;
}

// The common case in 128-bit arithmetic: floor(m x 2^e x 10^s) with s chosen so that it
// has exactly `count` digits. Returns false when the numbers would not fit.
bool leadingDigitsFast(std::uint64_t m, int e, int count, Digits& d) {
  const int bits = std::bit_width(m);
  // m x 2^e < 2^(bits + e) < 10^point: the point is this or one less.
  int point = floorLog10Pow2(bits + e) + 1;
  for (int attempt = 0; attempt < 2; ++attempt, --point) {
    const int s = count - point;
    if (s < 0 || s >= static_cast<int>(kPowersOfTen.size())) return false;
    const Wide scale = kPowersOfTen[static_cast<std::size_t>(s)];
    if (bits + bitWidth(scale) + std::max(e, 0) > 128) return false;
    Wide n = Wide{m} * scale;
    if (e >= 0) {
      n <<= e;
    } else {
      n = -e < 128 ? n >> -e : 0;
    }
    if (n < kPowersOfTen[static_cast<std::size_t>(count - 1)]) continue;
    auto v = static_cast<std::uint64_t>(n);
    for (int i = count - 1; i >= 0; --i) {
      d.digit[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v % 10);
      v /= 10;
    }
    d.count = count;
    d.point = point;
    return true;
  }
  return false;
}

}  // namespace

Digits exactDigits(double x, int count) {
  assert(std::isfinite(x) && x > 0 && count > 0 && count <= Digits::kCapacity);
  // x = mantissa x 2^exponent with a whole mantissa of at most 53 bits.
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const auto biased = static_cast<int>(bits >> 52);  // the sign bit is clear
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int exponent = -1074;  // subnormal
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  exponent += zeros;

  Digits d;
  if (count <= kFastDigits && leadingDigitsFast(mantissa, exponent, count, d)) return d;

  // x = m x 2^-k = (m x 5^k) x 10^-k: the digits of a whole number and a shift.
  DecimalInteger whole(mantissa);
  int shift = 0;
  if (exponent > 0) {
    whole.multiplyPowerOfTwo(exponent);
  } else if (exponent < 0) {
    whole.multiplyPowerOfFive(-exponent);
    shift = exponent;
  }
  d.count = count;
  d.point = whole.digitCount() + shift;
  whole.leadingDigits(d.digit.data(), count);
  return d;
}

void roundDigits(Digits& d, int keep) {
  if (d.count == 0 || keep >= d.count) return;
  bool up = keep >= 0 ? d.digit[static_cast<unsigned>(keep)] >= 5 : false;
  if (keep < 0 || (keep == 0 && !up)) {
    d.count = 0;
    return;
  }
  d.count = keep;
  if (!up) return;
  int i = keep - 1;
  while (i >= 0 && d.digit[static_cast<unsigned>(i)] == 9) d.digit[static_cast<unsigned>(i--)] = 0;
  if (i >= 0) {
    ++d.digit[static_cast<unsigned>(i)];
  } else {
    // All nines (or rounding before the first digit): one unit at the next place up.
    d.digit[0] = 1;
    d.count = std::max(keep, 1);
    std::fill(d.digit.begin() + 1, d.digit.begin() + d.count, std::uint8_t{0});
    ++d.point;
  }
}

void trimZeros(Digits& d) {
  while (d.count > 0 && d.digit[static_cast<unsigned>(d.count - 1)] == 0) --d.count;
}

}  // namespace numbers::detail
