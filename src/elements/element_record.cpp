/*
 * Converts between the stored bytes of a satellite record and the element set used for computing.
 * Decoding and encoding share one table of field offsets, so a change there moves both directions
 * together. The remaining functions cut a record out of a file image, make and recognise empty
 * slots, and shape typed names for comparison.
 */
#include "elements/element_record.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "elements/mbf.hpp"
#include "numbers/failure.hpp"

namespace elements {
namespace {

// Field offsets of the element record.
constexpr std::size_t kName = 0;
constexpr std::size_t kEpochYear = 10;
// The day and the mean motion take 8 bytes, the other MBF fields 4, so the beacon ends at 52 + 4 =
// 56, the record length.
constexpr std::size_t kEpochDay = 12;
constexpr std::size_t kInclination = 20;
constexpr std::size_t kRaan = 24;
constexpr std::size_t kEccentricity = 28;
constexpr std::size_t kArgPerigee = 32;
constexpr std::size_t kMeanAnomaly = 36;
constexpr std::size_t kMeanMotion = 40;
constexpr std::size_t kEpochOrbit = 48;
constexpr std::size_t kBeacon = 52;

// The encoder's array type sets the width, 4 or 8 bytes; offset + n must stay within the record.
template <std::size_t n>
void put(ElementRecord& record, std::size_t offset, const std::array<std::uint8_t, n>& bytes) {
  std::memcpy(record.data() + offset, bytes.data(), n);
}

// The year as a 16-bit whole number, halves away from zero; overflow outside the range.
std::int16_t yearField(float year) {
  const double rounded = std::round(static_cast<double>(year));
  // Written as a negated range test so that NaN fails too, before the cast. 32767.4 rounds to
  // 32767 and passes; 32767.5 becomes 32768 and fails.
  if (!(rounded >= -32768.0 && rounded <= 32767.0))
    throw numbers::Failure{numbers::FailureCode::overflow, 0};
  return static_cast<std::int16_t>(rounded);
}

}  // namespace

ElementRecord recordOfFile(std::string_view bytes, int k) {
  ElementRecord record{};
  const std::size_t offset = static_cast<std::size_t>(k - 1) * kElementRecordLength;
  // With 130 bytes, record 3 starts at 112 and gets 18 bytes; the rest stays zero.
  if (offset < bytes.size()) {
    std::memcpy(record.data(), bytes.data() + offset,
                std::min<std::size_t>(record.size(), bytes.size() - offset));
  }
  return record;
}

orbit::ElementSet decodeElementRecord(const ElementRecord& record) {
  orbit::ElementSet set;
  const std::uint8_t* r = record.data();
  set.name.assign(reinterpret_cast<const char*>(r + kName), kNameLength);
  // The cast to 16 bits restores the sign: bytes FF FF give 65535, then -1.
  const auto year = static_cast<std::int16_t>(r[kEpochYear] | (r[kEpochYear + 1] << 8));
  set.epochYear = static_cast<float>(year);
  // Decoding rounds to 53 significant bits, so encoding the set again may not reproduce the lowest
  // bits of this field.
  set.epochDay = decodeMbfDouble(r + kEpochDay);
  set.inclination = decodeMbfSingle(r + kInclination);
  set.raan = decodeMbfSingle(r + kRaan);
  set.eccentricity = decodeMbfSingle(r + kEccentricity);
  set.argPerigee = decodeMbfSingle(r + kArgPerigee);
  set.meanAnomaly = decodeMbfSingle(r + kMeanAnomaly);
  set.meanMotion = decodeMbfDouble(r + kMeanMotion);
  set.epochOrbit = decodeMbfSingle(r + kEpochOrbit);
  set.beaconMHz = decodeMbfSingle(r + kBeacon);
  return set;
}

ElementRecord encodeElementRecord(const orbit::ElementSet& set) {
  ElementRecord record{};
  // Blanks go in first, so a short name needs no padding of its own.
  std::memset(record.data() + kName, ' ', kNameLength);
  std::memcpy(record.data() + kName, set.name.data(), std::min(set.name.size(), kNameLength));
  const auto year = static_cast<std::uint16_t>(yearField(set.epochYear));
  // Low byte first, as decoding expects: 1987 is stored as C3 07.
  record[kEpochYear] = static_cast<std::uint8_t>(year & 0xFF);
  record[kEpochYear + 1] = static_cast<std::uint8_t>(year >> 8);
  put(record, kEpochDay, encodeMbfDouble(set.epochDay));
  put(record, kInclination, encodeMbfSingle(set.inclination));
  put(record, kRaan, encodeMbfSingle(set.raan));
  put(record, kEccentricity, encodeMbfSingle(set.eccentricity));
  put(record, kArgPerigee, encodeMbfSingle(set.argPerigee));
  put(record, kMeanAnomaly, encodeMbfSingle(set.meanAnomaly));
  put(record, kMeanMotion, encodeMbfDouble(set.meanMotion));
  put(record, kEpochOrbit, encodeMbfSingle(set.epochOrbit));
  put(record, kBeacon, encodeMbfSingle(set.beaconMHz));
  return record;
}

ElementRecord blankElementRecord() {
  ElementRecord record{};
  std::memset(record.data() + kName, ' ', kNameLength);
  return record;
}

bool isInUse(const ElementRecord& record) {
  // Rules out both a blanked slot (32) and the zero bytes read past the end of the file. A record
  // named "END" still counts as in use here.
  return record[0] >= 33 && record[0] <= 126;
}

std::string searchKey(std::string_view answer) {
  // An empty answer becomes ten blanks, which equals the name field of a blank record.
  std::string key(answer.substr(0, kNameLength));
  key.resize(kNameLength, ' ');
  return key;
}

}  // namespace elements
