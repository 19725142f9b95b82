#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "selection.hpp"
#include "station_control/transponders.hpp"

namespace elements_tool {

/// The transponder plans of the selected satellites in a transmitter list (the JSON array
/// the public satellite databases export: objects with norad_cat_id, alive, type,
/// description, uplink_low, uplink_high, downlink_low, downlink_high, mode, uplink_mode and
/// invert, frequencies in Hz), in the selection's order, named as the selection names them.
/// A transmitter with a downlink passband and an uplink passband is a linear plan, one with
/// one frequency each way an fm plan, one that only sends a beacon. Transmitters not alive,
/// without a downlink or of satellites not selected are left out. `existing` is the file
/// being refreshed: a plan it has (same satellite, kind and frequencies) keeps its offsets
/// and its doppler= choice. Throws InputError naming `source`.
std::vector<station_control::TransponderPlan> transmitterPlans(
    std::string_view json, const std::string& source,
    const std::vector<SelectedSatellite>& selection,
    const std::vector<station_control::TransponderPlan>& existing);

/// orbitdesk-elements transponders FILE.json --select FILE [--out FILE]: writes the plans
/// (default transponders.txt); `args` starts with "transponders". Throws UsageError and
/// InputError; returns the exit status 0 when the file is written.
int transpondersCommand(const std::vector<std::string>& args, std::ostream& out);

}  // namespace elements_tool
