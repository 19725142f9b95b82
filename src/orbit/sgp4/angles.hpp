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

inline SinCos sinCos(double x) {
  return {std::sin(x), std::cos(x)};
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
  return x - kTwoPi * std::trunc(x / kTwoPi);
}

}  // namespace orbit::sgp4::detail
