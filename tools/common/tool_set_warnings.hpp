#pragma once

#include <iosfwd>
#include <string>

#include "orbit/model_types.hpp"
#include "tool_clock.hpp"

namespace tool_common {

/// The calendar year of an element file's two-digit epoch year as orbitdesk reads it
/// with --extended-years: 86-99 are 1986-1999, 0-85 are 2000-2085. Any other stored value
/// (the element editor takes any number) stands as it is.
int storedEpochYear(float epochYear);

/// Days from a set's epoch (its year read as storedEpochYear does) to `now`; negative for
/// an epoch after it.
double setAgeDays(const orbit::ElementSet& set, UtcSeconds now);

/// An age as the tools show it: an epoch less than a minute ahead of the clock (a set
/// taken at once after its epoch was rounded) counts as 0, not as "-0.00".
double shownAgeDays(double age);

/// The days a set stays fresh enough to track with: 7 for a satellite whose period is under
/// 225 minutes (a mean motion above 6.4 revolutions a day), 14 for the others.
double freshDays(double meanMotion);

/// The seconds of the satellite's orbit that one step of the classic model's
/// single-precision orbit count spans at the epoch: the spacing of single-precision numbers
/// at the orbit number at epoch plus its fraction, times the period. At revolution 59 700
/// a float steps by 1/256 revolution, about 22 s of a 93-minute orbit.
double orbitCountStepSeconds(const orbit::ElementSet& set);

/// The longest step of the orbit count that is not warned about.
inline constexpr double kLongestQuietStep = 5.0;  // seconds

/// Writes a line "PROGRAM: warning: LABEL: ..." on `err` when the set is older than its
/// freshDays against `now`.
void warnIfStale(std::ostream& err, const std::string& program, const std::string& label,
                 const orbit::ElementSet& set, UtcSeconds now);

/// Writes a line "PROGRAM: warning: LABEL: ..." on `err` when one step of the set's orbit
/// count is longer than kLongestQuietStep, pointing to the double-precision model.
void warnIfCoarseOrbitCount(std::ostream& err, const std::string& program, const std::string& label,
                            const orbit::ElementSet& set);

}  // namespace tool_common
