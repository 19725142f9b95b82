// The number of a whole text, as command-line values and the transponder file give them.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/numbers.hpp"

namespace numbers {
namespace {

// Each text with what C's strtod makes of it as a whole (blanks before a number skipped,
// hexadecimal digits after "0x", no result where anything is left over, out of range or
// not finite), and whether it stands in [0, 90] with no blank before it.
TEST(ReadWholeNumber, TakesWhatStrtodTakesWholeAndNothingElse) {
  const struct {
    std::string_view text;
    std::optional<double> whole;
    std::optional<double> within;  // readNumberIn(text, 0, 90)
  } cases[] = {
      {"5", 5, 5},
      {"12.5", 12.5, 12.5},
      {"+5", 5, 5},
      {".5", 0.5, 0.5},
      {"5.", 5, 5},
      {"-0", -0.0, -0.0},
      {"1e3", 1000, std::nullopt},
      {"9E1", 90, 90},
      {"0x10", 16, 16},
      {"0x1p4", 16, 16},
      {" 5", 5, std::nullopt},
      {"\t5", 5, 5},
      {"5 ", std::nullopt, std::nullopt},
      {"5\n", std::nullopt, std::nullopt},
      {std::string_view("5\0"
                        "1",
                        3),
       std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {" ", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {".", std::nullopt, std::nullopt},
      {"e5", std::nullopt, std::nullopt},
      {"1e", std::nullopt, std::nullopt},
      {"1e+", std::nullopt, std::nullopt},
      {"0x", std::nullopt, std::nullopt},
      {"1,5", std::nullopt, std::nullopt},
      {"1 2", std::nullopt, std::nullopt},
      {"&H10", std::nullopt, std::nullopt},
      {"1D3", std::nullopt, std::nullopt},
      {"5%", std::nullopt, std::nullopt},
      {"inf", std::nullopt, std::nullopt},
      {"-infinity", std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt},
      {"1e400", std::nullopt, std::nullopt},
      {"1e-400", std::nullopt, std::nullopt},  // no digit kept: strtod says out of range
      {"1e-310", std::nullopt, std::nullopt},  // a subnormal that loses digits: the same
      {"90", 90, 90},
      {"90.000001", 90.000001, std::nullopt},
      {"-0.000001", -0.000001, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(readWholeNumber(c.text), c.whole);
    const std::optional<double> within = readNumberIn(c.text, 0, 90);
    EXPECT_EQ(within, c.within);
    if (within && c.within) {
      EXPECT_EQ(std::signbit(*within), std::signbit(*c.within));
    }
  }
}

}  // namespace
}  // namespace numbers
