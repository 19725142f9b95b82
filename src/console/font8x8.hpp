#pragma once

#include <array>
#include <cstdint>

namespace console {

/// The 8 x 8 picture of a code page 437 byte on the graphics screen: row 0 first, the
/// leftmost pixel in the most significant bit. Blank for 0, 32 and 255.
const std::array<std::uint8_t, 8>& glyph(std::uint8_t ch);

}  // namespace console
