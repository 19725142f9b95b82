#pragma once

#include <string>
#include <string_view>

namespace console {

/// A stored text as the screens and the report show it: the characters that act when
/// printed (bell 7, line feed 10, form feed 12, carriage return 13, cursor moves 28 and 29)
/// stand as "?", so a name or label from a damaged or foreign file cannot clear, scroll or
/// ring the screen. shownText("AO\x0c" "10") is "AO?10"; every other byte stays as it is.
std::string shownText(std::string_view text);

}  // namespace console
