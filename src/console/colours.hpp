#pragma once

namespace console::colour {

/// The 16 colours of the text screen, by their numbers. A foreground may add `blink`
/// (lightRed + blink is 28); a background is one of the first eight.
inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int magenta = 5;
inline constexpr int brown = 6;
inline constexpr int white = 7;
inline constexpr int grey = 8;
inline constexpr int lightBlue = 9;
inline constexpr int lightGreen = 10;
inline constexpr int lightCyan = 11;
inline constexpr int lightRed = 12;
inline constexpr int lightMagenta = 13;
inline constexpr int yellow = 14;
inline constexpr int brightWhite = 15;
/// Added to a foreground, makes it blink.
inline constexpr int blink = 16;

}  // namespace console::colour
