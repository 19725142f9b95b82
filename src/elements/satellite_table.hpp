#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "elements/element_record.hpp"
#include "orbit/model_types.hpp"
#include "orbit/time_base.hpp"

namespace elements {

/// The satellites of one activity: entry k filled from record k, entries 1..count valid.
struct SatelliteTable {
  std::array<orbit::SatelliteEntry, kElementSlots> entries;
  int count = 0;
  int fileChannel = -1;  // the element file's channel, left open by the loader

  /// Entry k, k from 1 to 20.
  orbit::SatelliteEntry& entry(int k) { return entries.at(static_cast<std::size_t>(k - 1)); }
  const orbit::SatelliteEntry& entry(int k) const {
    return entries.at(static_cast<std::size_t>(k - 1));
  }
};

enum class TableLoadOutcome { ok, stale };

/// Fills the table from records 1 to 20 of SATKEP.DAT up to the first end mark (a name
/// "END" before its first blank, or a name starting with a blank). An element set whose
/// epoch year is neither `referenceYear` nor the year before (on the count of `span`), or
/// that the model cannot compute, is refused with a message and a pause: outcome stale.
/// The element file is left open in `fileChannel`.
TableLoadOutcome loadSatelliteTable(console::Console& con, float referenceYear,
                                    SatelliteTable& table,
                                    orbit::YearSpan span = orbit::YearSpan::classic);

/// The table name of a record's name field: the text before its first blank.
std::string tableName(const std::string& nameField);

/// The table entry of a record: its element set under its table name (characters that
/// would act when printed shown as "?"), or nothing at an end mark (the name "END" up to
/// its first blank, or a blank first character).
std::optional<orbit::SatelliteEntry> tableEntry(const ElementRecord& record);

/// True when an epoch year is the reference year or the one before it, compared as numbers
/// (in the classic span -1 comes before 0, in the extended one 99).
bool fromCurrentOrPrecedingYear(float epochYear, float referenceYear,
                                orbit::YearSpan span = orbit::YearSpan::classic);

}  // namespace elements
