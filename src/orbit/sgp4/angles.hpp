#pragma once

// Sines and cosines for the evaluation: one sinCos per angle the model turns (two angles
// side by side where neither waits for the other), and the small corrections it adds to an
// angle (the short-period terms, Newton's steps) by the addition theorem with a short
// series, which is exact to the last bits for |d| < 0.01.

#include <bit>
#include <cmath>

#include "orbit/sgp4/constants.hpp"

namespace orbit::sgp4::detail {

/// Two doubles side by side, which the processor computes on together (one instruction for
/// both lanes, each lane rounded as the same operation on one double would be).
using Pair = double __attribute__((vector_size(16)));
using PairBits = unsigned long long __attribute__((vector_size(16)));

template <class T>
struct SinCosOf {
  T s, c;
};
using SinCos = SinCosOf<double>;
using SinCosPair = SinCosOf<Pair>;

constexpr double kTwoOverPi = 0.63661977236758134308;
constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52: rounds to an integer

/// The steps of sinCos for x or for two x at once: x reduced by the multiple k of pi/2
/// nearest to it (in three parts, exact for |x| below 10^6), then the Taylor series to r^17
/// and r^18 on |r| <= pi/4, whose remainders stay under 1e-19. Gives sin r, cos r and
/// 1.5 * 2^52 + k, whose lowest bits hold k.
template <class T>
inline void sinCosSteps(T x, T& sr, T& cr, T& shifted) {
  constexpr double kPio2a = 1.57079632673412561417e+00;  // the first 33 bits of pi/2
  constexpr double kPio2b = 6.07710050630396597660e-11;  // the next 33 bits
  constexpr double kPio2c = 2.02226624879595063154e-21;  // the rest
  shifted = x * kTwoOverPi + kRound;
  const T k = shifted - kRound;
  const T r = ((x - k * kPio2a) - k * kPio2b) - k * kPio2c;
  const T r2 = r * r;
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
  const T r4 = r2 * r2;
  const T r8 = r4 * r4;
  const T ps = ((ks[0] + ks[1] * r2) + (ks[2] + ks[3] * r2) * r4) +
               ((ks[4] + ks[5] * r2) + (ks[6] + ks[7] * r2) * r4) * r8;
  const T pc = ((kc[0] + kc[1] * r2) + (kc[2] + kc[3] * r2) * r4) +
               (((kc[4] + kc[5] * r2) + (kc[6] + kc[7] * r2) * r4) + kc[8] * r8) * r8;
  sr = r + r * r2 * ps;
  cr = 1.0 + r2 * pc;
}

/// sin and cos of x together, by sinCosSteps; |x| of 10^6 and more go to the library.
inline SinCos sinCos(double x) {
  if (!(std::fabs(x) < 1.0e6)) return {std::sin(x), std::cos(x)};
  double sr, cr, shifted;
  sinCosSteps(x, sr, cr, shifted);
  switch (static_cast<long long>(shifted - kRound) & 3) {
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

/// sin and cos of two angles at once, each lane the bits sinCos gives.
inline SinCosPair sinCos(Pair x) {
  if (!(std::fabs(x[0]) < 1.0e6 && std::fabs(x[1]) < 1.0e6)) {
    const SinCos a = sinCos(x[0]);
    const SinCos b = sinCos(x[1]);
    return {Pair{a.s, b.s}, Pair{a.c, b.c}};
  }
  Pair sr, cr, shifted;
  sinCosSteps(x, sr, cr, shifted);
  // The quadrant k mod 4 picks and signs: 0 (sr, cr), 1 (cr, -sr), 2 (-sr, -cr), 3 (-cr, sr).
  const PairBits k = std::bit_cast<PairBits>(shifted);
  const PairBits swap = -(k & 1);
  const PairBits sinSign = (k & 2) << 62;
  const PairBits cosSign = ((k + 1) & 2) << 62;
  const PairBits srBits = std::bit_cast<PairBits>(sr);
  const PairBits crBits = std::bit_cast<PairBits>(cr);
  const PairBits sinBits = ((crBits & swap) | (srBits & ~swap)) ^ sinSign;
  const PairBits cosBits = ((srBits & swap) | (crBits & ~swap)) ^ cosSign;
  return {std::bit_cast<Pair>(sinBits), std::bit_cast<Pair>(cosBits)};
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
template <class T>
inline SinCosOf<T> turnedByWide(SinCosOf<T> a, T d) {
  const T d2 = d * d;
  const T sd =
      d *
      (1.0 - d2 * (1.0 / 6.0) *
                 (1.0 - d2 * (1.0 / 20.0) *
                            (1.0 - d2 * (1.0 / 42.0) *
                                       (1.0 - d2 * (1.0 / 72.0) * (1.0 - d2 * (1.0 / 110.0))))));
  const T cd = 1.0 - d2 * 0.5 *
                         (1.0 - d2 * (1.0 / 12.0) *
                                    (1.0 - d2 * (1.0 / 30.0) *
                                               (1.0 - d2 * (1.0 / 56.0) *
                                                          (1.0 - d2 * (1.0 / 90.0) *
                                                                     (1.0 - d2 * (1.0 / 132.0))))));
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
