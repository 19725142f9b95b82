#include "activity/credit_banner.hpp"

namespace activity {

namespace colour = console::colour;

const std::string_view kCreditBanner[3] = {
    "orbitdesk 1.0.0 satellite tracker - (C) 2026 the orbitdesk developers",
    "Free software for radio amateurs: you may use, copy and change it,   ",
    "and credit the orbitdesk developers when you pass it on. No warranty.",
};

void drawCreditBanner(Console& con, BannerColours colours) {
  if (colours == BannerColours::blueOnGreen) con.setColors(colour::blue, colour::green);
  // Row 25 first, then 23 and 24; written without a line end so that nothing scrolls.
  static constexpr int kRows[3] = {25, 23, 24};
  for (int i = 0; i < 3; ++i) {
    con.setCursor(kRows[i], 7);
    con.print(kCreditBanner[i]);
  }
}

}  // namespace activity
