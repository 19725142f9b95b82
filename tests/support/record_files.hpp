#pragma once

// The element file and the station file built from values, their numbers encoded as MBF.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "elements/element_record.hpp"
#include "elements/mbf.hpp"
#include "orbit/model_types.hpp"

namespace support {

/// An element file: the sets in slots 1.., then blank records up to slot 20.
inline std::vector<std::uint8_t> elementFile(const std::vector<orbit::ElementSet>& sets) {
  std::vector<std::uint8_t> bytes;
  for (const orbit::ElementSet& set : sets) {
    elements::ElementRecord record = elements::encodeElementRecord(set);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  for (std::size_t k = sets.size(); k < 20; ++k) {
    elements::ElementRecord blank = elements::blankElementRecord();
    bytes.insert(bytes.end(), blank.begin(), blank.end());
  }
  return bytes;
}

/// A station file of 42 bytes: callsign (10) and location (20) padded with blanks, then
/// height, west longitude and latitude as MBF singles.
inline std::vector<std::uint8_t> stationFile(std::string_view callsign, std::string_view location,
                                             float heightM, float westLongitude, float latitude) {
  std::vector<std::uint8_t> bytes(42, ' ');
  for (std::size_t k = 0; k < callsign.size() && k < 10; ++k) bytes[k] = callsign[k];
  for (std::size_t k = 0; k < location.size() && k < 20; ++k) bytes[10 + k] = location[k];
  auto put = [&bytes](std::size_t offset, float value) {
    std::array<std::uint8_t, 4> mbf = elements::encodeMbfSingle(value);
    std::copy(mbf.begin(), mbf.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  put(30, heightM);
  put(34, westLongitude);
  put(38, latitude);
  return bytes;
}

}  // namespace support
