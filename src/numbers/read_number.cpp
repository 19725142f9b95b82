// Number reading: the numbers typed by the user and cut out of texts.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "numbers/numbers.hpp"

namespace numbers {
namespace {

constexpr int kKeptDigits = 17;  // digits beyond a double's precision are ignored
constexpr long long kMostExponent = 38;
constexpr double kRangeLimit = 0x1p127;

bool isSkipped(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Walks the text, skipping blanks, tabs and line feeds before every character it looks at.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) { end_ = skip(0); }

  // The next character that is not skipped, or 0 at the end of the text.
  char peek() {
    pos_ = skip(pos_);
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  // Takes the character peek() returned; the number now reaches past it.
  void take() { end_ = ++pos_; }
  std::size_t end() const { return end_; }

 private:
  std::size_t skip(std::size_t i) const {
    while (i < text_.size() && isSkipped(text_[i])) ++i;
    return i;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (upper(c) >= 'A' && upper(c) <= 'F') v = upper(c) - 'A' + 10;
  return v < base ? v : -1;
}

Number inKind(Kind kind, double value) {
  switch (kind) {
    case Kind::integer:
      return Number::integer(roundToInteger(value));
    case Kind::single:
      return Number::single(toSingle(value));
    case Kind::dbl:
      break;
  }
  return Number::dbl(value);
}

// "&" ["H"|"O"] digits: a 16-bit whole number, from hexadecimal 8000 up negative.
ReadResult readBased(Scanner& s, Kind kind) {
  s.take();  // the "&"
  int base = 8;
  if (upper(s.peek()) == 'H') {
    base = 16;
    s.take();
  } else if (upper(s.peek()) == 'O') {
    s.take();
  }
  long value = 0;
  for (int digit; (digit = digitValue(s.peek(), base)) >= 0;) {
    s.take();
    value = value * base + digit;
    if (value > 0xFFFF) throw Failure{FailureCode::overflow, 0};
  }
  if (value >= 0x8000) value -= 0x10000;
  return {inKind(kind, static_cast<double>(value)), s.end()};
}

// The significant digits of a decimal number: value = 0.d1 d2 ... x 10^point.
struct DecimalText {
  char digit[kKeptDigits];
  int count = 0;
  long long point = 0;
  bool negative = false;
};

// The nearest integer to the exact decimal value, halves away from zero.
Number decimalToInteger(const DecimalText& t) {
  long long magnitude = 0;
  if (t.count > 0 && t.point > 5) throw Failure{FailureCode::overflow, 0};
  if (t.count > 0 && t.point >= 0) {
    for (long long i = 0; i < t.point; ++i)
      magnitude = magnitude * 10 + (i < t.count ? t.digit[i] - '0' : 0);
    if (t.point < t.count && t.digit[t.point] >= '5') ++magnitude;
  }
  long long value = t.negative ? -magnitude : magnitude;
  if (value < -32768 || value > 32767) throw Failure{FailureCode::overflow, 0};
  return Number::integer(static_cast<std::int16_t>(value));
}

// The nearest single or double to the exact decimal value.
Number decimalToFloating(const DecimalText& t, Kind kind) {
  if (t.count == 0 || t.point < -400) return inKind(kind, 0.0);
  char text[kKeptDigits + 24];
  int length = 0;
  for (int i = 0; i < t.count; ++i) text[length++] = t.digit[i];
  length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "e%lld",
                          t.point - t.count);
  double value = 0;
  if (kind == Kind::single) {
    float f = 0;
    auto [ptr, ec] = std::from_chars(text, text + length, f);
    if (ec == std::errc::result_out_of_range) {
      if (t.point > 0) throw Failure{FailureCode::overflow, 0};
      f = 0;
    }
    value = static_cast<double>(f);
  } else {
    auto [ptr, ec] = std::from_chars(text, text + length, value);
    if (ec == std::errc::result_out_of_range) {
      if (t.point > 0) throw Failure{FailureCode::overflow, 0};
      value = 0;
    }
  }
  // Singles and doubles share one range, the data files' (below 2^127, about 1.7E+38).
  if (value >= kRangeLimit) throw Failure{FailureCode::overflow, 0};
  if (t.negative && value != 0) value = -value;
  return kind == Kind::single ? Number::single(static_cast<float>(value)) : Number::dbl(value);
}

}  // namespace

// number := [sign] digits ["." digits] [("E"|"D") [sign] digits] ["%"|"#"|"!"]
//         | "&" ["H"|"O"] digits
ReadResult readNumberText(std::string_view text, Kind kind) {
  Scanner s(text);
  if (s.peek() == '&') return readBased(s, kind);

  DecimalText t;
  if (s.peek() == '+' || s.peek() == '-') {
    t.negative = s.peek() == '-';
    s.take();
  }
  bool anyDigit = false;
  bool significant = false;
  bool afterPoint = false;
  for (char c = s.peek(); (c >= '0' && c <= '9') || (c == '.' && !afterPoint); c = s.peek()) {
    s.take();
    if (c == '.') {
      afterPoint = true;
      continue;
    }
    anyDigit = true;
    if (c == '0' && !significant) {
      if (afterPoint) --t.point;
      continue;
    }
    significant = true;
    if (t.count < kKeptDigits) t.digit[t.count++] = c;
    if (!afterPoint) ++t.point;
  }
  long long exponent = 0;
  if (anyDigit && (upper(s.peek()) == 'E' || upper(s.peek()) == 'D')) {
    s.take();
    bool negativeExponent = false;
    if (s.peek() == '+' || s.peek() == '-') {
      negativeExponent = s.peek() == '-';
      s.take();
    }
    for (char c = s.peek(); c >= '0' && c <= '9'; c = s.peek()) {
      s.take();
      exponent = std::min(exponent * 10 + (c - '0'), 1000000LL);
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (s.peek() == '%' || s.peek() == '#' || s.peek() == '!') s.take();

  while (t.count > 0 && t.digit[t.count - 1] == '0') --t.count;
  if (t.count == 0) return {inKind(kind, 0.0), s.end()};
  t.point += exponent;
  if (t.point - 1 > kMostExponent) throw Failure{FailureCode::overflow, 0};
  if (kind == Kind::integer) return {decimalToInteger(t), s.end()};
  return {decimalToFloating(t, kind), s.end()};
}

}  // namespace numbers
