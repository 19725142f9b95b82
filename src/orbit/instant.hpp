#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbit {

struct ElementSet;

/// A UTC instant to the second: seconds since 1970-01-01T00:00:00Z (no leap seconds). Time
/// below the console travels as this, never as clock text.
using UtcSeconds = std::int64_t;

inline constexpr UtcSeconds kDaySeconds = 86'400;

/// The civil date and time of an instant.
struct CivilTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

CivilTime civilTime(UtcSeconds t);
UtcSeconds utcSeconds(const CivilTime& civil);

/// 0h UTC of January 1 of a year.
inline UtcSeconds januaryFirst(int year) {
  return utcSeconds(CivilTime{year, 1, 1, 0, 0, 0});
}

/// The day number of a civil time on the count of the element set's epoch year, with the
/// same single and double operations as clockDayNumber on the clock's texts of that time,
/// so both give the same bits.
double civilDayNumber(const CivilTime& civil, const ElementSet& entry);

/// The clock's date text "MM-DD-YYYY" and time text "HH:MM:SS" of an instant.
std::string clockDateText(UtcSeconds t);
std::string clockTimeText(UtcSeconds t);

/// The instant of the clock's date and time texts; nothing for texts not of that form.
std::optional<UtcSeconds> fromClockTexts(std::string_view dateText, std::string_view timeText);

/// The instant the clock's texts read: as fromClockTexts, and the clock's "24:00:00" of the
/// last half second of a day as the midnight that ends it.
std::optional<UtcSeconds> clockReading(std::string_view dateText, std::string_view timeText);

/// "1999-12-01T12:34:56Z".
std::string isoText(UtcSeconds t);

/// The instant of an ISO text "YYYY-MM-DDTHH:MM:SSZ" (the Z may be left out); nothing
/// when it is not of that form or names no real date and time.
std::optional<UtcSeconds> parseIsoText(std::string_view text);

}  // namespace orbit
