#pragma once

#include <string_view>

#include "console/console.hpp"

namespace console {

/// The three banner lines as drawn at rows 25, 23 and 24, each 69 characters.
extern const std::string_view kCreditBanner[3];

/// Draws the credit banner at rows 23 to 25 from column 7, in blue on green with
/// `withColours`, else in the current colours. Nothing scrolls; the colours stay as set.
void drawCreditBanner(Console& con, bool withColours);

}  // namespace console
