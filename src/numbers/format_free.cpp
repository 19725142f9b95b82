// Free form: the text a number gets as an item of print, without the trailing blank.
#include <charconv>
#include <cmath>

#include "numbers/decimal_digits.hpp"
#include "numbers/numbers.hpp"

namespace numbers {
namespace {

using detail::Digits;

// At least two exponent digits are written: 7 gives "E+07", while a three-digit exponent such as
// 120 comes out whole, as "D+120".
void appendExponent(std::string& out, char letter, int exponent) {
  out += letter;
  out += exponent < 0 ? '-' : '+';
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) out += '0';
  char buffer[8];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  out.append(buffer, end);
}

// Writes a floating value with `significant` digits; plain notation while the digits
// before the point number at most `limit` and the last digit is not below 10^-limit.
void appendFloating(std::string& out, double value, int significant, char letter) {
  // NaN and the infinities are refused before anything is appended, so `out` is unchanged on this
  // failure.
  if (!std::isfinite(value)) throw Failure{FailureCode::overflow, 0};
  if (value == 0) {
    out += " 0";
    return;
  }
  out += value < 0 ? '-' : ' ';
  // One digit beyond those kept is fetched, so that roundDigits has something to round by.
  Digits d = detail::exactDigits(std::fabs(value), significant + 1);
  detail::roundDigits(d, significant);
  detail::trimZeros(d);
  const int k = d.count;
  const int n = d.point;
  // The digits stand for 0.d1d2... x 10^n, so the last one has weight 10^e. The single 12345678
  // rounds to 1234568 with n = 8, which exceeds the limit of 7, and becomes 1.234568E+07. For 0.5,
  // n = 0 and e = -1 keep plain notation.
  const int e = n - k;
  const int limit = significant;
  if (n <= limit && e >= -limit) {
    if (n > 0) {
      // Trimmed digits can end before the point: 100 has k = 1 and n = 3, so positions 1 and 2
      // must read as 0.
      for (int i = 0; i < n; ++i) out += static_cast<char>('0' + d.at(i));
      if (k > n) {
        out += '.';
        for (int i = n; i < k; ++i) out += static_cast<char>('0' + d.at(i));
      }
    } else {
      out += '.';
      out.append(static_cast<std::size_t>(-n), '0');
      for (int i = 0; i < k; ++i) out += static_cast<char>('0' + d.at(i));
    }
    return;
  }
  out += static_cast<char>('0' + d.at(0));
  if (k > 1) {
    out += '.';
    for (int i = 1; i < k; ++i) out += static_cast<char>('0' + d.at(i));
  }
  appendExponent(out, letter, n - 1);
}

void appendWhole(std::string& out, double value) {
  // The bound keeps the cast to long long in range; NaN needs the isfinite test, since the
  // comparison is false for it.
  if (!std::isfinite(value) || std::fabs(value) >= 1e18) throw Failure{FailureCode::overflow, 0};
  auto whole = static_cast<long long>(value);
  // to_chars writes the minus itself, so only the blank is added here.
  if (whole >= 0) out += ' ';
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, whole);
  out.append(buffer, end);
}

}  // namespace

void appendFree(std::string& out, const Number& n) {
  switch (n.kind) {
    case Kind::integer:
      appendWhole(out, n.value);
      break;
    case Kind::single:
      appendFloating(out, static_cast<double>(toSingle(n.value)), 7, 'E');
      break;
    case Kind::dbl:
      appendFloating(out, n.value, 16, 'D');
      break;
  }
}

std::string formatFree(const Number& n) {
  std::string out;
  appendFree(out, n);
  return out;
}

std::string formatFree(std::int16_t v) {
  return formatFree(Number::integer(v));
}
std::string formatFree(float v) {
  return formatFree(Number::single(v));
}
std::string formatFree(double v) {
  return formatFree(Number::dbl(v));
}

}  // namespace numbers
