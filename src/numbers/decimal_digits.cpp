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

}  // namespace

Digits exactDigits(double x, int count) {
  assert(std::isfinite(x) && x > 0 && count > 0 && count <= Digits::kCapacity);
  // x = mantissa x 2^exponent with a whole mantissa of at most 53 bits.
  int exponent = 0;
  double fraction = std::frexp(x, &exponent);
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  exponent += zeros;

  // x = m x 2^-k = (m x 5^k) x 10^-k: the digits of a whole number and a shift.
  DecimalInteger whole(mantissa);
  int shift = 0;
  if (exponent > 0) {
    whole.multiplyPowerOfTwo(exponent);
  } else if (exponent < 0) {
    whole.multiplyPowerOfFive(-exponent);
    shift = exponent;
  }
  Digits d;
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
