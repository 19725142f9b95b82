#pragma once

#include <string_view>

#include "console/console.hpp"

namespace activity {

using console::Console;

/// The three banner lines as drawn at rows 25, 23 and 24, each 69 characters.
extern const std::string_view kCreditBanner[3];

/// The banner's own colours, blue on green, or the colours set now.
enum class BannerColours { blueOnGreen, current };

/// Draws the credit banner at rows 23 to 25 from column 7 in the colours asked for. Nothing
/// scrolls; the colours stay as set.
void drawCreditBanner(Console& con, BannerColours colours);

}  // namespace activity
