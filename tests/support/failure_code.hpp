#pragma once

#include <functional>

#include "numbers/failure.hpp"

namespace support {

/// The code of the failure that `call` raises, 0 when it raises none.
inline int failureCode(const std::function<void()>& call) {
  try {
    call();
  } catch (const numbers::Failure& failure) {
    return numbers::codeNumber(failure.code);
  }
  return 0;
}

}  // namespace support
