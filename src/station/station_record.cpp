/*
 * Translates between StationRecord and its 42 stored bytes. Both directions use the same table of
 * offsets, so a field moved there moves for reading and writing alike. The fields lie end to end:
 * texts at 0 to 9 and 10 to 29, then three numbers of four bytes each from 30, 34 and 38.
 */
#include "station/station_record.hpp"

#include <algorithm>
#include <cstring>

#include "elements/mbf.hpp"

namespace station {
namespace {

// Field offsets of the station record.
constexpr std::size_t kCallsign = 0;
constexpr std::size_t kCallsignLength = 10;
constexpr std::size_t kLocation = 10;
constexpr std::size_t kLocationLength = 20;
constexpr std::size_t kHeight = 30;
constexpr std::size_t kWestLongitude = 34;
constexpr std::size_t kLatitude = 38;

void putText(StationBytes& bytes, std::size_t offset, std::size_t width, const std::string& text) {
  // The blanks go in first, so a short text needs no padding of its own: "AB" leaves eight blanks
  // in the callsign. The copy stops at the field's width and cannot run into the next field.
  std::memset(bytes.data() + offset, ' ', width);
  std::memcpy(bytes.data() + offset, text.data(), std::min(text.size(), width));
}

void putNumber(StationBytes& bytes, std::size_t offset, float value) {
  const auto mbf = elements::encodeMbfSingle(value);
  std::memcpy(bytes.data() + offset, mbf.data(), mbf.size());
}

}  // namespace

StationRecord decodeStationRecord(const StationBytes& bytes) {
  StationRecord record;
  const char* text = reinterpret_cast<const char*>(bytes.data());
  // The explicit length keeps NUL bytes inside the text and always gives the full 10 characters.
  record.callsign.assign(text + kCallsign, kCallsignLength);
  record.location.assign(text + kLocation, kLocationLength);
  record.heightM = elements::decodeMbfSingle(bytes.data() + kHeight);
  record.westLongitude = elements::decodeMbfSingle(bytes.data() + kWestLongitude);
  record.latitude = elements::decodeMbfSingle(bytes.data() + kLatitude);
  return record;
}

StationBytes encodeStationRecord(const StationRecord& record) {
  StationBytes bytes{};
  putText(bytes, kCallsign, kCallsignLength, record.callsign);
  putText(bytes, kLocation, kLocationLength, record.location);
  putNumber(bytes, kHeight, record.heightM);
  putNumber(bytes, kWestLongitude, record.westLongitude);
  putNumber(bytes, kLatitude, record.latitude);
  return bytes;
}

}  // namespace station
