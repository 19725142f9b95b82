#pragma once

// Sines and cosines for the evaluation: one library call per angle the model turns, and
// the small corrections it adds to an angle (the short-period terms, Newton's steps) by the
// addition theorem with a short series, which is exact to the last bits for |d| < 0.01.

#include <cmath>

#include "orbit/sgp4/constants.hpp"

namespace orbit::sgp4::detail {

struct SinCos {
  double s, c;
};

/// sin and cos of x together: x reduced by the multiple of pi/2 nearest to it (in three
/// parts, exact for |x| below 10^6), then the Taylor series to r^17 and r^18 on
/// |r| <= pi/4, whose remainders stay under 1e-19. Larger angles go to the library.
inline SinCos sinCos(double x) {
  if (!(std::fabs(x) < 1.0e6)) return {std::sin(x), std::cos(x)};
  constexpr double kTwoOverPi = 0.63661977236758134308;
  constexpr double kPio2a = 1.57079632673412561417e+00;  // the first 33 bits of pi/2
  constexpr double kPio2b = 6.07710050630396597660e-11;  // the next 33 bits
  constexpr double kPio2c = 2.02226624879595063154e-21;  // the rest
  constexpr double kRound = 6755399441055744.0;          // 1.5 * 2^52: rounds to an integer
  const double k = (x * kTwoOverPi + kRound) - kRound;
  const double r = ((x - k * kPio2a) - k * kPio2b) - k * kPio2c;
  const double r2 = r * r;
  constexpr double ks[] = {-0.16666666666666666,    0.0083333333333333332,  -0.00019841269841269841,
                           2.7557319223985893e-06,  -2.505210838544172e-08, 1.6059043836821613e-10,
                           -7.6471637318198164e-13, 2.8114572543455206e-15};
  constexpr double kc[] = {-0.5,
                           0.041666666666666664,
                           -0.0013888888888888889,
                           2.4801587301587302e-05,
                           -2.7557319223985888e-07,
                           2.08767569878681e-09,
                           -1.1470745597729725e-11,
                           4.7794773323873853e-14,
                           -1.5619206968586225e-16};
  // Estrin's scheme: the pairs, then the pairs of pairs, so the terms are summed side by
  // side instead of one after the other.
  const double r4 = r2 * r2;
  const double r8 = r4 * r4;
  const double ps = ((ks[0] + ks[1] * r2) + (ks[2] + ks[3] * r2) * r4) +
                    ((ks[4] + ks[5] * r2) + (ks[6] + ks[7] * r2) * r4) * r8;
  const double pc = ((kc[0] + kc[1] * r2) + (kc[2] + kc[3] * r2) * r4) +
                    (((kc[4] + kc[5] * r2) + (kc[6] + kc[7] * r2) * r4) + kc[8] * r8) * r8;
  const double sr = r + r * r2 * ps;
  const double cr = 1.0 + r2 * pc;
  switch (static_cast<long long>(k) & 3) {
    case 0:
      return {sr, cr};
    case 1:
      return {cr, -sr};
    case 2:
      return {-sr, -cr};
    default:
      return {-cr, sr};
  }
}

/// sin and cos of (x + d), given those of x, for |d| < 0.01.
inline SinCos turnedBy(SinCos a, double d) {
  const double d2 = d * d;
  // Taylor series to d^7 and d^8, multiplied by the reciprocals of the factors.
  const double sd =
      d * (1.0 - d2 * (1.0 / 6.0) * (1.0 - d2 * (1.0 / 20.0) * (1.0 - d2 * (1.0 / 42.0))));
  const double cd =
      1.0 -
      d2 * 0.5 * (1.0 - d2 * (1.0 / 12.0) * (1.0 - d2 * (1.0 / 30.0) * (1.0 - d2 * (1.0 / 56.0))));
  return {a.s * cd + a.c * sd, a.c * cd - a.s * sd};
}

/// sin and cos of (x + d), given those of x, for |d| <= 0.12: the series to d^11 and d^12,
/// whose remainders stay under 1e-21.
inline SinCos turnedByWide(SinCos a, double d) {
  const double d2 = d * d;
  const double sd =
      d *
      (1.0 - d2 * (1.0 / 6.0) *
                 (1.0 - d2 * (1.0 / 20.0) *
                            (1.0 - d2 * (1.0 / 42.0) *
                                       (1.0 - d2 * (1.0 / 72.0) * (1.0 - d2 * (1.0 / 110.0))))));
  const double cd =
      1.0 -
      d2 * 0.5 *
          (1.0 -
           d2 * (1.0 / 12.0) *
               (1.0 - d2 * (1.0 / 30.0) *
                          (1.0 - d2 * (1.0 / 56.0) *
                                     (1.0 - d2 * (1.0 / 90.0) * (1.0 - d2 * (1.0 / 132.0))))));
  return {a.s * cd + a.c * sd, a.c * cd - a.s * sd};
}

/// sin and cos of (x + d), given those of x.
inline SinCos sinCosPlus(SinCos a, double x, double d) {
  return std::fabs(d) < 0.01 ? turnedBy(a, d) : sinCos(x + d);
}

/// sin and cos of the sum and of the difference of two angles.
inline SinCos sinCosSum(SinCos a, SinCos b) {
  return {a.s * b.c + a.c * b.s, a.c * b.c - a.s * b.s};
}
inline SinCos sinCosDifference(SinCos a, SinCos b) {
  return {a.s * b.c - a.c * b.s, a.c * b.c + a.s * b.s};
}
inline SinCos sinCosDouble(SinCos a) {
  return {2.0 * a.s * a.c, a.c * a.c - a.s * a.s};
}

/// x reduced to (-2 pi, 2 pi) with its sign, as fmod does.
inline double reduced(double x) {
  return x - kTwoPi * std::trunc(x * (1.0 / kTwoPi));
}

}  // namespace orbit::sgp4::detail
