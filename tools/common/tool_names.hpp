#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tool_common {

/// A stored text as the tools write it to a terminal or a file: printable ASCII and UTF-8
/// characters from U+00A0 on stay; each control character (C0, DEL, C1) and each byte that
/// is no part of a UTF-8 character becomes "?". terminalText("ISS\x1b[2J") is "ISS?[2J".
std::string terminalText(std::string_view text);

/// True when the text holds a control character: a byte below 32, DEL, or a C1 control
/// (U+0080 to U+009F) in UTF-8.
bool holdsControlCharacter(std::string_view text);

/// The characters of a UTF-8 text; a byte that is no part of a character counts as one.
std::size_t characterCount(std::string_view text);

/// The longest start of the text of at most `bytes` bytes that does not end inside a
/// UTF-8 character: cutAtCharacter("\xc3\x84\xc3\x84", 3) is "\xc3\x84".
std::string cutAtCharacter(std::string_view text, std::size_t bytes);

/// The length of a text for a message: "11 characters", or "6 characters (12 bytes)" when
/// the two counts differ.
std::string lengthText(std::string_view text);

}  // namespace tool_common
