// Element and station records from arbitrary bytes: decoding never fails, and a decoded
// record written again decodes to the same values (MBF rounding happens once).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "elements/element_record.hpp"
#include "numbers/failure.hpp"
#include "station/station_record.hpp"

namespace {

bool same(float a, float b) {
  return a == b;
}
bool same(double a, double b) {
  return a == b;
}

void check(bool ok) {
  if (!ok) std::abort();
}

void elementRecord(const std::uint8_t* data, std::size_t size) {
  elements::ElementRecord record{};
  if (size > 0) std::memcpy(record.data(), data, std::min(size, record.size()));
  const orbit::ElementSet set = elements::decodeElementRecord(record);
  check(set.name.size() == 10);
  elements::ElementRecord again;
  try {
    again = elements::encodeElementRecord(set);
  } catch (const numbers::Failure& f) {
    // Only a 56-bit MBF double just below 2^127 rounds up to a binary64 that has no MBF form.
    check(f.code == numbers::FailureCode::overflow &&
          (std::fabs(set.epochDay) >= 0x1p127 || std::fabs(set.meanMotion) >= 0x1p127));
    return;
  }
  check(std::memcmp(again.data(), record.data(), 12) == 0);  // name and year
  check(elements::isInUse(again) == elements::isInUse(record));
  const orbit::ElementSet back = elements::decodeElementRecord(again);
  check(same(back.epochDay, set.epochDay) && same(back.inclination, set.inclination) &&
        same(back.raan, set.raan) && same(back.eccentricity, set.eccentricity) &&
        same(back.argPerigee, set.argPerigee) && same(back.meanAnomaly, set.meanAnomaly) &&
        same(back.meanMotion, set.meanMotion) && same(back.epochOrbit, set.epochOrbit) &&
        same(back.beaconMHz, set.beaconMHz));
}

void stationRecord(const std::uint8_t* data, std::size_t size) {
  station::StationBytes bytes{};
  if (size > 0) std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
  const station::StationRecord r = station::decodeStationRecord(bytes);
  const station::StationBytes again = station::encodeStationRecord(r);
  check(std::memcmp(again.data(), bytes.data(), 30) == 0);
  const station::StationRecord back = station::decodeStationRecord(again);
  check(same(back.heightM, r.heightM) && same(back.westLongitude, r.westLongitude) &&
        same(back.latitude, r.latitude));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  elementRecord(data, size);
  stationRecord(data, size);
  return 0;
}
