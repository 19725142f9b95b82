#pragma once

#include <string>

#include "console/platform.hpp"

namespace screenshot {

/// Writes the screen as a PNG of 640 x 200 pixels: in graphics mode the graphics memory
/// (lit pixels in the screen's colour, the rest black), in text mode the 80 x 25 cells drawn
/// with the 8 x 8 font in their colours. `lineRepeat` 2 doubles every scan line (640 x 400),
/// which gives the picture the proportions of the PC's display. False when the file cannot
/// be written.
bool writeScreenPng(const console::Screen& screen, const std::string& path, int lineRepeat = 1);

}  // namespace screenshot
