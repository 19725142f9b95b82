// loadSatelliteTable and loadGroundStation over arbitrary file bytes: they never crash or
// hang, and every entry the table admits has an admitted year and can be computed.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "console/console.hpp"
#include "elements/satellite_table.hpp"
#include "orbit/model.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "station/station_file.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static console::HeadlessPlatform platform;
  static console::Console con(platform);
  // The first byte picks the reference year (-28 to 227 as a two-digit year would not be,
  // but the loader must take any number); the rest is the file.
  const float referenceYear = size > 0 ? static_cast<float>(data[0]) - 28.0f : 88.0f;
  const std::span<const std::uint8_t> file = size > 0
                                                 ? std::span<const std::uint8_t>(data + 1, size - 1)
                                                 : std::span<const std::uint8_t>();
  platform.writeFile("SATKEP.DAT", file);
  platform.writeFile("SATGRD.DAT", file);
  con.setCursor(1, 1);

  elements::SatelliteTable table;
  const elements::TableLoadOutcome outcome =
      elements::loadSatelliteTable(con, referenceYear, table);
  check(table.count >= 0 && table.count <= 20);
  for (int k = 1; k <= table.count; ++k) {
    const orbit::SatelliteEntry& e = table.entry(k);
    check(e.epochYear == referenceYear || e.epochYear == referenceYear - 1.0f);
    check(orbit::canPropagate(e));
    check(e.name.size() <= 10 && e.name.find(' ') == std::string::npos);
  }
  check(outcome == elements::TableLoadOutcome::stale || table.count == 20 ||
        table.count * 56 <= static_cast<int>(file.size()));
  const orbit::GroundStation station = station::loadGroundStation(con);
  check(station.label.size() >= 1 && station.label.size() <= 31);
  con.closeAll();
  return 0;
}
