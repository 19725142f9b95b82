#pragma once

#include <array>
#include <cstdint>

namespace numbers::detail {

/// Leading decimal digits of a magnitude: value = 0.d1 d2 ... dcount x 10^point.
struct Digits {
  static constexpr int kCapacity = 40;
  std::array<std::uint8_t, kCapacity> digit{};  // each 0..9
  int count = 0;                                // 0 for the value zero
  int point = 0;                                // digits before the decimal point

  /// The digit at index i, zero beyond the digits held (and before the first).
  int at(int i) const { return i >= 0 && i < count ? digit[static_cast<unsigned>(i)] : 0; }
};

/// The first `count` digits of the exact decimal expansion of x (finite, above 0),
/// cut off, not rounded, and filled up with zeros when the expansion is shorter.
Digits exactDigits(double x, int count);

/// Rounds to `keep` digits, half up: the digit after the last kept one decides, 5 or more
/// rounding the magnitude up; a carry through nines raises the point. keep <= 0 rounds
/// at a position before the first digit (the value becomes zero or one unit there).
void roundDigits(Digits& d, int keep);

/// Drops trailing zero digits; a value of only zeros becomes zero.
void trimZeros(Digits& d);

}  // namespace numbers::detail
