#pragma once

// The SGP4/SDP4 implementation of the propagator, for --model=sgp4.

#include <memory>
#include <optional>

#include "orbit/propagator.hpp"
#include "orbit/sgp4/sgp4.hpp"

namespace orbit {

/// The SGP4 propagator of one set: its whole elements when given (drag terms and full
/// precision), else the record's own fields with no drag, the two-digit year on the
/// observer's span.
std::unique_ptr<Propagator> makeSgp4Propagator(const Observer& observer,
                                               const SatelliteEntry& entry,
                                               const std::optional<sgp4::Elements>& whole);

/// SGP4's elements of a record alone: its fields in double, the epoch year on the span's
/// count, no drag.
sgp4::Elements sgp4ElementsOfEntry(const ElementSet& entry, YearSpan span);

}  // namespace orbit
