// Format texts: literal text with numeric fields of "#", one optional "." and an
// optional leading "+".
#include <cmath>

#include "numbers/decimal_digits.hpp"
#include "numbers/numbers.hpp"

namespace numbers {
namespace {

using detail::Digits;

constexpr int kMostPositions = 24;
constexpr int kMostOverflow = 4;  // positions beyond the field still written as digits

struct Field : detail::FieldShape {
  bool found() const { return start != std::string_view::npos; }
};

bool isDigitRun(std::string_view text, std::size_t i) {
  return i < text.size() && text[i] == '#';
}

// field := ["+"] ( "#"+ ["." "#"+] | "." "#"+ )
// Returns the field starting exactly at i, or one not found.
Field fieldAt(std::string_view text, std::size_t i) {
  Field f;
  std::size_t j = i;
  if (j < text.size() && text[j] == '+') {
    f.plus = true;
    f.before = 1;
    ++j;
  }
  for (; isDigitRun(text, j); ++j) ++f.before;
  bool digitsBefore = f.before > (f.plus ? 1 : 0);
  if (j < text.size() && text[j] == '.' && isDigitRun(text, j + 1)) {
    for (++j; isDigitRun(text, j); ++j) ++f.decimals;
  }
  if (!digitsBefore && f.decimals == 0) return Field{};
  f.start = i;
  f.end = j;
  return f;
}

Field nextField(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    char c = text[i];
    if (c != '#' && c != '+' && c != '.') continue;
    Field f = fieldAt(text, i);
    if (f.found()) return f;
  }
  return Field{};
}

void checkWidth(const detail::FieldShape& f) {
  if (f.before + f.decimals > kMostPositions) throw Failure{FailureCode::illegalFunctionCall, 0};
}

// Significant digits a value is turned into before it is rounded to the field.
int conversionDigits(Kind kind) {
  return kind == Kind::single ? 9 : 17;
}

// The value turned into decimal digits before it is rounded to the field.
Digits converted(double value, Kind kind) {
  Digits d;
  if (value != 0) {
    const int digits = conversionDigits(kind);
    d = detail::exactDigits(std::fabs(value), digits + 1);
    detail::roundDigits(d, digits);
  }
  return d;
}

void appendDigit(std::string& out, int digit) {
  out += static_cast<char>('0' + digit);
}

// The exponent form written after "%" when plain digits would run more than four
// positions past the field: as many significant digits as the field has positions.
void appendOverflowExponent(std::string& out, const detail::FieldShape& f, Digits d, bool negative,
                            Kind kind) {
  int significant = f.before - (f.plus ? 1 : 0) + f.decimals;
  significant = std::max(1, std::min(significant, conversionDigits(kind)));
  detail::roundDigits(d, significant);
  if (negative) {
    out += '-';
  } else if (f.plus) {
    out += '+';
  }
  appendDigit(out, d.at(0));
  if (significant > 1) {
    out += '.';
    for (int i = 1; i < significant; ++i) appendDigit(out, d.at(i));
  }
  int exponent = d.point - 1;
  out += kind == Kind::dbl ? 'D' : 'E';
  out += exponent < 0 ? '-' : '+';
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100) appendDigit(out, magnitude / 100);
  appendDigit(out, magnitude / 10 % 10);
  appendDigit(out, magnitude % 10);
}

void appendValue(std::string& out, const detail::FieldShape& f, const Number& n) {
  double value = n.kind == Kind::single ? static_cast<double>(toSingle(n.value)) : n.value;
  if (!std::isfinite(value)) throw Failure{FailureCode::overflow, 0};
  const bool negative = value < 0;
  Digits d = converted(value, n.kind);
  detail::roundDigits(d, d.point + f.decimals);

  const int whole = d.count > 0 ? std::max(0, d.point) : 0;  // digits before the point
  const bool sign = negative || f.plus;
  const int needed = whole + (sign ? 1 : 0);
  bool zero = false;  // a "0" before the point, when a position is free for it
  if (needed > f.before) {
    out += '%';
    if (needed - f.before > kMostOverflow) {
      appendOverflowExponent(out, f, converted(value, n.kind), negative, n.kind);
      return;
    }
  } else {
    zero = whole == 0 && needed < f.before;
    out.append(static_cast<std::size_t>(f.before - needed - (zero ? 1 : 0)), ' ');
  }
  if (sign) out += negative ? '-' : '+';
  for (int i = 0; i < whole; ++i) appendDigit(out, d.at(i));
  if (zero) out += '0';
  if (f.decimals > 0) {
    out += '.';
    for (int i = 0; i < f.decimals; ++i) appendDigit(out, d.count > 0 ? d.at(d.point + i) : 0);
  }
}

}  // namespace

void appendField(std::string& out, std::string_view field, const Number& n) {
  Field f = fieldAt(field, 0);
  if (!f.found() || f.end != field.size()) throw Failure{FailureCode::illegalFunctionCall, 0};
  checkWidth(f);
  appendValue(out, f, n);
}

std::string formatField(std::string_view field, const Number& n) {
  std::string out;
  appendField(out, field, n);
  return out;
}

FormatText::FormatText(std::string_view format) : text_(format) {
  for (Field f = nextField(format, 0); f.found(); f = nextField(format, f.end)) {
    checkWidth(f);
    fields_.push_back(f);
  }
  if (fields_.empty()) throw Failure{FailureCode::illegalFunctionCall, 0};
}

void FormatText::append(std::string& out, std::span<const Number> values) const {
  const std::string_view format = text_;
  std::size_t pos = 0;
  std::size_t next = 0;  // index of the next field to fill
  if (values.empty()) out.append(format.substr(0, fields_[0].start));
  for (const Number& n : values) {
    if (next == fields_.size()) {  // more values than fields: the format starts again
      pos = 0;
      next = 0;
    }
    const detail::FieldShape& f = fields_[next];
    out.append(format.substr(pos, f.start - pos));
    appendValue(out, f, n);
    pos = f.end;
    ++next;
    std::size_t stop = next < fields_.size() ? fields_[next].start : format.size();
    out.append(format.substr(pos, stop - pos));
    pos = stop;
  }
}

void appendValues(std::string& out, std::string_view format, std::span<const Number> values) {
  FormatText(format).append(out, values);
}

std::string formatValues(std::string_view format, std::span<const Number> values) {
  std::string out;
  appendValues(out, format, values);
  return out;
}

}  // namespace numbers
