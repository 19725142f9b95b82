/*
 * Walks a byte string one UTF-8 character at a time and builds the text helpers on that single
 * walk: masking what a terminal would act on, finding control characters, counting, and cutting
 * without splitting a character. The public functions hand a lambda to forEachCharacter, which
 * asks utf8Length for the extent of a non-ASCII character and turns a failure into a step of one
 * byte, so malformed input is walked through rather than rejected. Nothing is kept between calls.
 */
#include "tool_names.hpp"

namespace tool_common {
namespace {

// The length of the UTF-8 character at `at` (2 to 4 bytes, shortest form, no surrogate,
// at most U+10FFFF), and its code point; 0 when the bytes there are no such character.
std::size_t utf8Length(std::string_view text, std::size_t at, char32_t& point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t least = 0;
  // C0 and C1 could begin only overlong forms and 80 to BF are continuation bytes, so these fall
  // through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = at + 1; i < at + length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    point = (point << 6) | (byte(i) & 0x3Fu);
  }
  // The lead byte alone does not settle it: E0 80 80 decodes to 0, below 0x800, and ED A0 80 to
  // the surrogate D800.
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

// Calls `each(start, length, point)` for every character; a stray byte has length 1 and
// the point U+FFFD.
template <typename Each>
void forEachCharacter(std::string_view text, Each each) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t point = static_cast<unsigned char>(text[i]);
    std::size_t length = point < 0x80 ? 1 : utf8Length(text, i, point);
    // A failed utf8Length may have left a partial value in `point`, so it is set anew.
    if (length == 0) length = 1, point = 0xFFFD;
    each(i, length, point);
    i += length;
  }
}

bool isControl(char32_t point) {
  return point < 0x20 || (point >= 0x7F && point <= 0x9F);
}

}  // namespace

std::string terminalText(std::string_view text) {
  std::string shown;
  forEachCharacter(text, [&](std::size_t at, std::size_t length, char32_t point) {
    // A genuine U+FFFD takes three bytes, so the length tells it from a stray byte and it stays.
    const bool stray = point == 0xFFFD && length == 1;
    if (isControl(point) || stray) {
      shown += '?';
    } else {
      shown += text.substr(at, length);
    }
  });
  return shown;
}

bool holdsControlCharacter(std::string_view text) {
  bool found = false;
  forEachCharacter(
      text, [&](std::size_t, std::size_t, char32_t point) { found = found || isControl(point); });
  return found;
}

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  forEachCharacter(text, [&](std::size_t, std::size_t, char32_t) { ++count; });
  return count;
}

std::string cutAtCharacter(std::string_view text, std::size_t bytes) {
  std::size_t end = 0;
  forEachCharacter(text, [&](std::size_t at, std::size_t length, char32_t) {
    if (at == end && at + length <= bytes) end = at + length;
  });
  return std::string(text.substr(0, end));
}

std::string lengthText(std::string_view text) {
  const std::size_t characters = characterCount(text);
  std::string length = std::to_string(characters) + " characters";
  if (characters != text.size()) length += " (" + std::to_string(text.size()) + " bytes)";
  return length;
}

}  // namespace tool_common
