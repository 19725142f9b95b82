#pragma once

#include <cstdint>

namespace support {

/// Microseconds from 1970-01-01 00:00:00 UTC to the given UTC instant of the proleptic
/// Gregorian calendar: a start for the headless platform's clock.
inline std::int64_t utcMicros(int year, int month, int day, int hour, int minute, int second) {
  int y = month <= 2 ? year - 1 : year;
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int mp = (month + 9) % 12;
  int doy = (153 * mp + 2) / 5 + day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  std::int64_t days = static_cast<std::int64_t>(era) * 146097 + doe - 719468;
  return ((days * 24 + hour) * 60 + minute) * 60'000'000LL + second * 1'000'000LL;
}

}  // namespace support
