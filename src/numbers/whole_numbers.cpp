// Whole numbers from single and double values, and narrowing to single.
#include <cfloat>
#include <cmath>

#include "numbers/numbers.hpp"

namespace numbers {

float floorValue(float x) {
  return std::floor(x);
}
double floorValue(double x) {
  return std::floor(x);
}

std::int16_t roundToInteger(double x) {
  double r = std::round(x);  // halves away from zero, exactly
  if (!(r >= -32768.0 && r <= 32767.0)) throw Failure{FailureCode::overflow, 0};
  return static_cast<std::int16_t>(r);
}

float toSingle(double x) {
  if (std::fabs(x) <= static_cast<double>(FLT_MAX)) return static_cast<float>(x);
  // Between the largest single and the midpoint to 2^128 a value still rounds down to it.
  const double midpoint = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
  if (std::fabs(x) < midpoint) return std::signbit(x) ? -FLT_MAX : FLT_MAX;
  throw Failure{FailureCode::overflow, 0};
}

}  // namespace numbers
