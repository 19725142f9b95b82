#pragma once

#include <string_view>

namespace activity {

/// Told on standard error after the program ends when a date was refused for the built-in
/// sidereal table, so that a user of today's satellites learns the way forward.
inline constexpr std::string_view kClassicYearsNote =
    "orbitdesk: the built-in sidereal table covers 1987 to 1999; orbitdesk --extended-years "
    "tracks today's satellites";

}  // namespace activity
