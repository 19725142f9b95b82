#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/model_types.hpp"
#include "tle.hpp"
#include "tool_clock.hpp"

namespace elements_tool {

/// One line of a selection file: "CATALOGUE NAME [MHZ]", for example "25544 ISS 145.800".
struct SelectedSatellite {
  long catalogue = 0;
  std::string catalogueText;       // as written
  std::string name;                // the name to store, 1 to 10 characters
  std::optional<float> beaconMHz;  // the beacon, when the line gives one
  int line = 0;                    // its line in the selection file
};

/// Reads a selection file: one satellite a line in the order of the element file's slots,
/// blank lines and lines starting with "#" skipped; at most 20, each catalogue number and
/// each name once. Throws InputError naming `source` and the line.
std::vector<SelectedSatellite> parseSelection(std::string_view text, const std::string& source);

/// The element sets of a download picked by a selection, in the selection's order, with
/// the selection's names and beacons. Of several sets of one catalogue number the newest
/// epoch is taken. `old` holds the sets of the element file being refreshed: a selected
/// satellite without a beacon on its line keeps the old beacon of its name, and with
/// `keepMissing` a satellite missing from the download keeps its old set (a warning on
/// `err`). Any satellite still missing is named with its catalogue number in the InputError.
std::vector<TleSet> selectSets(const std::vector<TleSet>& download,
                               const std::vector<SelectedSatellite>& selection,
                               const std::vector<orbit::ElementSet>& old, bool keepMissing,
                               const std::string& downloadSource, std::ostream& err);

/// The epoch as "YYYY-MM-DD HH:MM:SS", the two-digit year read as orbitdesk reads the
/// element file with --extended-years: 86-99 are 1986-1999, 00-85 are 2000-2085.
std::string epochText(float epochYear, double epochDay);

/// One line a written set: slot, name, epoch, and its age in days against `now`.
void reportWrittenSets(const std::vector<TleSet>& sets, tool_common::UtcSeconds now,
                       std::ostream& out);

}  // namespace elements_tool
