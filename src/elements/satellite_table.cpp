/*
 * Builds the in-memory satellite table from the element file, one record at a time in slot order.
 * Each record is decoded, tested as an end mark, then checked for its epoch year and for whether
 * the model can compute it. The first end mark ends the load normally; the first refusal ends it
 * as stale.
 */
#include "elements/satellite_table.hpp"

#include <utility>

#include "console/shown_text.hpp"
#include "elements/element_file.hpp"
#include "orbit/model.hpp"

namespace elements {
namespace {

constexpr int kRefusalPause = 6000;

// Prints "ELEMENTS of SATELLITE <name><reason>" on a line of its own and pauses.
void refuse(console::Console& con, const std::string& name, std::string_view reason) {
  con.print("ELEMENTS of SATELLITE ");
  con.print(name);
  con.print(reason);
  con.newLine();
  con.pause(kRefusalPause);
}

}  // namespace

std::string tableName(const std::string& nameField) {
  // Without a blank, find returns npos and the whole field is kept.
  return nameField.substr(0, nameField.find(' '));
}

std::optional<orbit::SatelliteEntry> tableEntry(const ElementRecord& record) {
  orbit::ElementSet set = decodeElementRecord(record);
  std::string name = console::shownText(tableName(set.name));
  // "END" must be the entire table name, so "ENDEAVOUR" is loaded as a satellite.
  if (name == "END" || record[0] == ' ') return std::nullopt;
  set.name = std::move(name);
  orbit::SatelliteEntry entry;
  static_cast<orbit::ElementSet&>(entry) = set;
  return entry;
}

bool fromCurrentOrPrecedingYear(float epochYear, float referenceYear, orbit::YearSpan span) {
  // Exact comparison works because a decoded year is a whole 16-bit number, which a float holds
  // exactly.
  return epochYear == referenceYear || epochYear == orbit::precedingYear(referenceYear, span);
}

TableLoadOutcome loadSatelliteTable(console::Console& con, float referenceYear,
                                    SatelliteTable& table, orbit::YearSpan span) {
  table = SatelliteTable{};
  ElementFile file;
  file.open(con);
  // Set before any return, so the caller can close the channel after either outcome.
  table.fileChannel = file.channel();
  for (int k = 1; k <= kElementSlots; ++k) {
    std::optional<orbit::SatelliteEntry> read = tableEntry(file.read(k));
    if (!read) break;
    orbit::SatelliteEntry& entry = table.entry(k);
    entry = std::move(*read);
    if (!fromCurrentOrPrecedingYear(entry.epochYear, referenceYear, span)) {
      refuse(con, entry.name, " NOT FROM CURRENT or PRECEEDING YEAR");
      return TableLoadOutcome::stale;
    }
    // An element set the model cannot compute would give positions that mean nothing.
    if (!orbit::canPropagate(entry)) {
      refuse(con, entry.name, " CANNOT BE COMPUTED (ECCENTRICITY or MEAN MOTION)");
      return TableLoadOutcome::stale;
    }
    // Raised only after both checks: if record 3 is refused, its data is already in the table but
    // count stays 2.
    table.count = k;
  }
  return TableLoadOutcome::ok;
}

}  // namespace elements
