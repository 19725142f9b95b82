#pragma once

// The whole element sets of a satellite table, read from SATKEP.OMM beside SATKEP.DAT.

#include <optional>
#include <vector>

#include "console/console.hpp"
#include "elements/satellite_table.hpp"
#include "orbit/sgp4/sgp4.hpp"

namespace elements {

/// SGP4's whole elements of each entry of the table (index k - 1 for entry k): those of the
/// set in SATKEP.OMM that belongs to the entry's record, or nothing for an entry without one.
/// A SATKEP.OMM that is missing or cannot be read gives nothing for every entry, so each
/// runs on its record alone.
std::vector<std::optional<orbit::sgp4::Elements>> wholeElementsOfTable(console::Console& con,
                                                                       const SatelliteTable& table);

}  // namespace elements
