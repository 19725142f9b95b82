#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace console {

/// The Unicode code point a code page 437 byte shows as. Byte 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t ch);

/// The UTF-8 text of a code page 437 byte, e.g. "\u25c4" for 17.
std::string cp437ToUtf8(std::uint8_t ch);

}  // namespace console
