#pragma once

#include <type_traits>

#include "console/console.hpp"

namespace console {

/// Runs `operation` as the step `location`, so that a failure in it is reported at that
/// step, and names the caller's step again when it succeeds.
template <typename Operation>
auto asStep(Console& con, int location, Operation operation) {
  const int previous = con.currentLocation();
  con.step(location);
  if constexpr (std::is_void_v<decltype(operation())>) {
    operation();
    con.step(previous);
  } else {
    auto result = operation();
    con.step(previous);
    return result;
  }
}

}  // namespace console
