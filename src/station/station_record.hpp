#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace station {

inline constexpr int kStationRecordLength = 42;

/// The station record as stored: the two texts as their raw 10 and 20 bytes.
struct StationRecord {
  std::string callsign;     // 10 characters
  std::string location;     // 20 characters
  float heightM = 0;        // metres above sea level
  float westLongitude = 0;  // degrees westward from Greenwich
  float latitude = 0;       // degrees, north positive
};

using StationBytes = std::array<std::uint8_t, kStationRecordLength>;

/// The record of 42 bytes: texts as they are (NULs and blanks kept), numbers MBF single.
StationRecord decodeStationRecord(const StationBytes& bytes);

/// Texts left-aligned, blank-padded or cut after 10 and 20 characters; numbers as MBF
/// single (fails with code 6 beyond the MBF range).
StationBytes encodeStationRecord(const StationRecord& record);

}  // namespace station
