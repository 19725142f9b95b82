/*
 * Checks how numbers are written into fields of "#", a point and an optional leading "+". Single
 * fields go through formatField; whole format texts, with literal text between the fields, go
 * through formatValues or are appended to a buffer by appendValues. A value that fits is padded on
 * the left to the width of the field, and one that does not gets a leading "%" and runs past it.
 * Failures are compared by number: 5 for a field or format that cannot be used, 6 for a value that
 * is not finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "numbers/numbers.hpp"
#include "support/failure_code.hpp"

namespace numbers {
namespace {

struct FieldCase {
  const char* field;
  Number value;
  const char* written;
};

// The trace shows the field and the value in free form, so a failing row can be told from its
// neighbours.
void expectFields(std::initializer_list<FieldCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + formatFree(c.value));
    EXPECT_EQ(formatField(c.field, c.value), c.written);
  }
}

using support::failureCode;

// The sign comes from the value before rounding, so -0.3 gives " -0", with the minus next to the
// first digit. 99.96 rounds to 100.0 and just fills "###.#", while 999.96 rounds to 1000.0, one
// position too wide, and gets the "%". A "+" adds a position that a minus sign can take as well.
TEST(FormatField, WritesTheWorkedExamples) {
  expectFields({
      {"###", Number::single(359.6f), "360"},
      {"###", Number::single(-3.4f), " -3"},
      {"###", Number::single(-0.3f), " -0"},
      {"###", Number::single(7.5f), "  8"},
      {"###", Number::single(-123.0f), "%-123"},
      {"#####", Number::single(350.0f), "  350"},
      {"#####", Number::single(-812.0f), " -812"},
      {"#####", Number::single(0.0f), "    0"},
      {"#####", Number::single(-12345.0f), "%-12345"},
      {"###.#", Number::single(-12.34f), "-12.3"},
      {"###.#", Number::single(99.96f), "100.0"},
      {"###.#", Number::single(999.96f), "%1000.0"},
      {"###.#", Number::single(0.04f), "  0.0"},
      {"###.#", Number::single(-0.04f), " -0.0"},
      {"###.##", Number::single(5.5f), "  5.50"},
      {"###.##", Number::single(0.05f), "  0.05"},
      {"+##.##", Number::single(48.2f), "+48.20"},
      {"+##.##", Number::single(-5.12f), " -5.12"},
      {"+##.##", Number::single(0.5f), " +0.50"},
      {"+##.##", Number::single(100.0f), "%+100.00"},
      {"###.#######", Number::dbl(132.5), "132.5000000"},
  });
}

// The 0 before the point is written only if a position is left for it: "#.#" has one place there,
// which the minus of -0.2 takes, giving "-.2". A single brings 9 significant digits and any
// further decimals are filled with zeros, as the two rows for 0.1f show.
TEST(FormatField, IntegersDoublesAndSigns) {
  expectFields({
      {"#####", Number::integer(-32768), "%-32768"},
      {"######", Number::integer(12345), " 12345"},
      {"##", Number::integer(0), " 0"},
      {"#", Number::integer(0), "0"},
      {"#", Number::single(-0.2f), "-"},  // no position left for the 0
      {"#.#", Number::single(-0.2f), "-.2"},
      {"+#", Number::single(0.2f), "+0"},
      {"+#", Number::single(3.0f), "+3"},
      {"+#", Number::single(13.0f), "%+13"},
      {"###", Number::single(-0.0f), "  0"},  // zero has no sign
      {"###", Number::single(0.5f), "  1"},   // halves round up ...
      {"###", Number::single(-0.5f), " -1"},  // ... away from zero
      {"###", Number::single(2.5f), "  3"},
      {".##", Number::single(0.25f), ".25"},
      {".##", Number::single(1.25f), "%1.25"},
      {"###.##", Number::single(2.675f), "  2.67"},  // 2.67499995
      {"###.##", Number::dbl(2.675), "  2.67"},      // 2.674999999999999822 from 17 digits
      {"###.####", Number::dbl(0.00005), "  0.0001"},
      {"###.#######", Number::dbl(133.25), "133.2500000"},
      {"###.#######", Number::dbl(132.0006944444444), "132.0006944"},
      {"###.#######", Number::dbl(365.99999999), "366.0000000"},
      {"###.#########", Number::single(0.1f), "  0.100000001"},  // 9 significant digits
      {"###.###########", Number::single(0.1f), "  0.10000000100"},
      {"#####", Number::single(1e-30f), "    0"},
  });
}

// The width of the plain form decides: 1234567 is four wider than "###" and stays plain, 12345678
// is five wider and takes an exponent. That form has as many significant digits as the field has
// "#", so "###.#" gives the four digits of 1.235. Singles are written with E, doubles with D.
TEST(FormatField, OverflowUpToFourPositionsIsPlainThenExponent) {
  expectFields({
      {"###", Number::single(1234567.0f), "%1234567"},      // four too narrow
      {"###", Number::single(12345678.0f), "%1.23E+07"},    // five too narrow
      {"###.#", Number::single(-123456.0f), "%-123456.0"},  // four too narrow with its sign
      {"###.#", Number::single(-1234567.0f), "%-1.235E+06"},
      {"+##.##", Number::single(123456.0f), "%+123456.00"},
      {"+##.##", Number::single(1234567.0f), "%+1.235E+06"},
      {"###.#######", Number::dbl(1e9), "%1.000000000D+09"},
      {"#", Number::single(3.4e38f), "%3E+38"},
      {"##", Number::single(9.96e20f), "%1.0E+21"},
  });
}

TEST(FormatField, FillsTheFieldExactlyAndReadsBackWithinHalfAUnit) {
  const struct {
    const char* field;
    int decimals;
  } fields[] = {{"###", 0},    {"#####", 0},       {"###.#", 1},  {"###.##", 2},
                {"+##.##", 2}, {"###.#######", 7}, {"######", 0}, {"#.####", 4}};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> magnitude(-7.0, 7.0);
  for (int i = 0; i < 5000; ++i) {
    // The exponent is drawn evenly from -7 to 7, so tiny values that round to zero and values too
    // wide for the field both come up, with alternating signs.
    double x = std::pow(10.0, magnitude(random)) * (i % 2 == 0 ? 1 : -1);
    for (const auto& f : fields) {
      // The comparisons below use n.value, which for a single is already the rounded number and
      // not x.
      for (const Number n : {Number::single(static_cast<float>(x)), Number::dbl(x)}) {
        std::string text = formatField(f.field, n);
        SCOPED_TRACE(std::string(f.field) + " <- " + formatFree(n) + " = " + text);
        bool overflow = text[0] == '%';
        if (!overflow) {
          ASSERT_EQ(text.size(), std::strlen(f.field));
        }
        // The exponent form is rounded to the digit count of the field and not to its decimals, so
        // the half-unit bound does not apply to it.
        if (text.find('E') != std::string::npos || text.find('D') != std::string::npos) continue;
        // The "%" only marks the overflow and is no part of the number, so it is taken off before
        // reading back.
        double back = readNumberText(overflow ? text.substr(1) : text, Kind::dbl).number.value;
        double unit = std::pow(10.0, -f.decimals);
        // Half a unit of the last decimal is the rounding error itself. The term with 1e-8 is for
        // singles: near 1234567 the nine digits reach only two decimals, and the rest of a
        // "###.#######" field is zeros.
        ASSERT_LE(std::fabs(back - n.value), 0.5 * unit * (1 + 1e-9) + std::fabs(n.value) * 1e-8);
        // A negative value keeps its minus even where all its written digits are 0.
        ASSERT_EQ(text.find('-') != std::string::npos, n.value < 0);
      }
    }
  }
}

// The limit counts the "#" and the point but not a leading "+", so a text of 25 characters with a
// "+" still passes. The whole text has to be a field, which is why "##x" is refused.
TEST(FormatField, RejectsFieldsOfMoreThan24Positions) {
  EXPECT_EQ(formatField("########################", Number::single(1.0f)).size(), 24u);
  EXPECT_EQ(formatField("+###########.############", Number::single(1.0f)).size(), 25u);
  EXPECT_EQ(failureCode([] { formatField("#########################", Number::single(1.0f)); }), 5);
  EXPECT_EQ(failureCode([] { formatField("+############.############", Number::single(1.0f)); }),
            5);
  EXPECT_EQ(failureCode([] { formatField("abc", Number::single(1.0f)); }), 5);
  EXPECT_EQ(failureCode([] { formatField("##x", Number::single(1.0f)); }), 5);
}

TEST(FormatField, NonFiniteValuesAreAnOverflow) {
  EXPECT_EQ(failureCode([] { formatField("###", Number::dbl(1.0 / 0.0 * 1.0)); }), 6);
}

// Gives a braced list of values a container that lives for the length of the call.
std::string formatList(std::string_view format, std::vector<Number> values) {
  return formatValues(format, values);
}

TEST(FormatValues, TheDayNumberEcho) {
  EXPECT_EQ(
      formatList("   from ###.#######  to ###.#######", {Number::dbl(132.5), Number::dbl(133.25)}),
      "   from 132.5000000  to 133.2500000");
}

// Blanks between fields are literal text and each field keeps its width, so the columns stay
// aligned. Halves go away from zero here too: -48.25 becomes -48.3 and 45.5 becomes 46.
TEST(FormatValues, EveryFormatTextOfTheSystem) {
  struct Row {
    const char* format;
    std::vector<Number> values;
    const char* written;
  };
  const Row rows[] = {
      {"HEIGHT above sealevel      :  #####",
       {Number::dbl(512.0)},
       "HEIGHT above sealevel      :    512"},
      {"WESTERN LONGITUDE (dgrs)   : ###.##",
       {Number::single(352.713f)},
       "WESTERN LONGITUDE (dgrs)   : 352.71"},
      {"LATITUDE (dgrs)            : +##.##",
       {Number::single(-33.867f)},
       "LATITUDE (dgrs)            : -33.87"},
      {"LATITUDE (dgrs)            : +##.##",
       {Number::single(51.5f)},
       "LATITUDE (dgrs)            : +51.50"},
      {"###   ###  #####    #####  ###.#   ###.#    ######",
       {Number::single(241.6f), Number::single(-3.2f), Number::single(2873.4f),
        Number::single(812.0f), Number::single(-48.25f), Number::single(12.04f),
        Number::single(15234.0f)},
       "242    -3   2873      812  -48.3    12.0     15234"},
      {"   from ###.#######  to ###.#######",
       {Number::dbl(1.0), Number::dbl(365.0034722)},
       "   from   1.0000000  to 365.0034722"},
      {"   ###   ###  #####",
       {Number::single(12.0f), Number::single(45.5f), Number::single(-3120.0f)},
       "    12    46  -3120"},
      {"    #####    #####  ###.#  ###.#  ###",
       {Number::single(1050.0f), Number::single(790.0f), Number::single(8.85f),
        Number::single(359.96f), Number::single(201.0f)},
       "     1050      790    8.9  360.0  201"},
      {"             BEGIN OF CALCULATION AT DAY  ###.#######",
       {Number::dbl(132.5)},
       "             BEGIN OF CALCULATION AT DAY  132.5000000"},
      {"             END OF CALCULATION AT DAY    ###.#######",
       {Number::dbl(133.0)},
       "             END OF CALCULATION AT DAY    133.0000000"},
      {"             NOW CALCULATING AT DAY       ###.#######",
       {Number::dbl(0.5)},
       "             NOW CALCULATING AT DAY         0.5000000"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.format);
    EXPECT_EQ(formatValues(row.format, row.values), row.written);
  }
}

TEST(FormatValues, LiteralTextAndRestarts) {
  const Number one = Number::single(1.0f);
  const Number two = Number::single(2.0f);
  const Number three = Number::single(3.0f);
  // Text after a used field runs to the next field; more values restart the format.
  EXPECT_EQ(formatList("a#b#c", {one}), "a1b");
  EXPECT_EQ(formatList("a#b#c", {one, two}), "a1b2c");
  // The second value is followed by "c", the end of the format; the third starts again at "a" and
  // stops before the second field.
  EXPECT_EQ(formatList("a#b#c", {one, two, three}), "a1b2ca3b");
  EXPECT_EQ(formatList("<##>", {one, two}), "< 1>< 2>");
  EXPECT_EQ(formatList("x##.y", {one}), "x 1.y");  // a point without "#" after it is text
  EXPECT_EQ(formatList("a+b##", {one}), "a+b 1");  // so is a "+" not before a field
  // Without values the text before the first field is still written, and nothing after it.
  EXPECT_EQ(formatList("(##)", {}), "(");
  // A format without a field has no place for the value.
  EXPECT_EQ(failureCode([] { formatList("no field", {Number::single(1.0f)}); }), 5);
  // The single value fills "##", yet the field of 25 positions behind it is refused although no
  // value reaches it.
  EXPECT_EQ(
      failureCode([] { formatList("##  #########################", {Number::single(1.0f)}); }), 5);
}

TEST(FormatValues, AppendsToABuffer) {
  std::string out = "> ";
  const Number values[] = {Number::single(5.0f)};
  // What the buffer already holds stays in front of the new text.
  appendValues(out, "[###]", values);
  EXPECT_EQ(out, "> [  5]");
}

}  // namespace
}  // namespace numbers
