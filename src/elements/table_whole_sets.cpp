/*
 * Reads the OMM file beside the element file once and pairs its sets with the table's entries, so
 * that entry k finds its SGP4 elements at index k - 1.
 */
#include "elements/table_whole_sets.hpp"

#include "elements/whole_sets.hpp"

namespace elements {

namespace {

constexpr std::size_t kMostBytes = 4u << 20;  // the reader refuses larger files anyway

}  // namespace

std::vector<std::optional<orbit::sgp4::Elements>> wholeElementsOfTable(
    console::Console& con, const SatelliteTable& table) {
  std::vector<std::optional<orbit::sgp4::Elements>> out(static_cast<std::size_t>(table.count));
  const std::optional<std::string> text =
      con.readWholeFile(wholeSetsPath("SATKEP.DAT"), kMostBytes);
  if (!text) return out;
  std::vector<WholeSet> sets;
  try {
    sets = readWholeSets(*text);
  } catch (const WholeSetError&) {
    // One bad set voids the whole file, since readWholeSets returns all the sets or throws.
    return out;
  }
  for (int k = 1; k <= table.count; ++k) {
    const WholeSet* set = wholeSetOfRecord(table.entry(k), sets, static_cast<std::size_t>(k - 1));
    if (set != nullptr) out[static_cast<std::size_t>(k - 1)] = sgp4Elements(*set);
  }
  return out;
}

}  // namespace elements
