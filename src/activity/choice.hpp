#pragma once

#include <functional>
#include <string_view>

#include "console/console.hpp"

namespace activity {

/// Waits for one of the `accepted` letters, typed in either case, and returns it in upper
/// case; any other key beeps, then `refused` runs (when given) and the wait goes on:
/// waitChoice(con, "YN") is 'Y' for "y".
char waitChoice(console::Console& con, std::string_view accepted,
                const std::function<void()>& refused = {});

}  // namespace activity
