#include "elements/satellite_table.hpp"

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

// The reference year or the one before it, compared as numbers (in the classic span -1
// comes before 0, in the extended one 99).
bool checkEpochYear(float epochYear, float referenceYear, orbit::YearSpan span) {
  return epochYear == referenceYear || epochYear == orbit::precedingYear(referenceYear, span);
}

}  // namespace

std::string tableName(const std::string& nameField) {
  return nameField.substr(0, nameField.find(' '));
}

TableLoadOutcome loadSatelliteTable(console::Console& con, float referenceYear,
                                    SatelliteTable& table, orbit::YearSpan span) {
  table = SatelliteTable{};
  ElementFile file;
  file.open(con);
  table.fileChannel = file.channel();
  for (int k = 1; k <= kElementSlots; ++k) {
    const ElementRecord record = file.read(k);
    orbit::ElementSet set = decodeElementRecord(record);
    const std::string name = console::shownText(tableName(set.name));
    // End marks: the name "END" up to its first blank, or a blank first character.
    if (name == "END" || record[0] == ' ') break;
    set.name = name;
    orbit::SatelliteEntry& entry = table.entry(k);
    static_cast<orbit::ElementSet&>(entry) = set;
    if (!checkEpochYear(entry.epochYear, referenceYear, span)) {
      refuse(con, name, " NOT FROM CURRENT or PRECEEDING YEAR");
      return TableLoadOutcome::stale;
    }
    // An element set the model cannot compute would give positions that mean nothing.
    if (!orbit::canPropagate(entry)) {
      refuse(con, name, " CANNOT BE COMPUTED (ECCENTRICITY or MEAN MOTION)");
      return TableLoadOutcome::stale;
    }
    table.count = k;
  }
  return TableLoadOutcome::ok;
}

}  // namespace elements
