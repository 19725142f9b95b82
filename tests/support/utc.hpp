#pragma once

#include <cstdint>

#include "numbers/calendar.hpp"

namespace support {

/// Microseconds from 1970-01-01 00:00:00 UTC to the given UTC instant of the proleptic
/// Gregorian calendar: a start for the headless platform's clock.
inline std::int64_t utcMicros(int year, int month, int day, int hour, int minute, int second) {
  const std::int64_t days = numbers::daysFromCivil({year, month, day});
  return ((days * 24 + hour) * 60 + minute) * 60'000'000LL + second * 1'000'000LL;
}

}  // namespace support
