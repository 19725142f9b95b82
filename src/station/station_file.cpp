/*
 * Carries record 1 of the station file between the disk and StationRecord, and builds from it the
 * ground station that the orbit code takes. The functions with a channel do one step on a file
 * already open, so a caller can lock it and hold it over several reads and writes. The overloads
 * without a channel wrap a single transfer in open and close. The byte layout is left to the
 * encode and decode functions of the record.
 */
#include "station/station_file.hpp"

#include <algorithm>
#include <vector>

#include "console/shown_text.hpp"
#include "console/step.hpp"

namespace station {
int openStationFile(console::Console& con) {
  return console::asStep(con, kLocOpenStationFile, [&] {
    return con.openRecordFile(kStationFileName, kStationRecordLength);
  });
}

bool lockStationFile(console::Console& con, int channel) {
  return console::asStep(con, kLocLockStationFile, [&] { return con.lockRecordFile(channel); });
}

void closeStationFile(console::Console& con, int channel) {
  console::asStep(con, kLocCloseStationFile, [&] { con.closeFile(channel); });
}

StationRecord readStationRecord(console::Console& con, int channel) {
  const std::vector<std::uint8_t> bytes =
      console::asStep(con, kLocReadStationRecord, [&] { return con.readRecord(channel, 1); });
  StationBytes record{};
  // Only the bytes that arrived are copied and the rest keep their initial zeros: 30 bytes would
  // fill both texts and leave the bytes of the three numbers zero.
  std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
  return decodeStationRecord(record);
}

void writeStationRecord(console::Console& con, int channel, const StationRecord& record) {
  // Encoded ahead of the write step, so a number beyond the MBF range fails before the file is
  // touched.
  const StationBytes bytes = encodeStationRecord(record);
  console::asStep(con, kLocWriteStationRecord, [&] {
    con.writeRecords(channel, 1, bytes);
    con.flushFile(channel);
  });
}

StationRecord readStationRecord(console::Console& con) {
  const int channel = openStationFile(con);
  const StationRecord record = readStationRecord(con, channel);
  closeStationFile(con, channel);
  return record;
}

void writeStationRecord(console::Console& con, const StationRecord& record) {
  const int channel = openStationFile(con);
  writeStationRecord(con, channel, record);
  closeStationFile(con, channel);
}

std::string withoutTrailingBlanks(const std::string& text) {
  // An empty or all-blank text gives npos and so an empty result; for "AB  " the index is 1 and
  // two characters are kept.
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

orbit::GroundStation groundStation(const StationRecord& record) {
  orbit::GroundStation station;
  station.latitude = record.latitude;
  station.westLongitude = record.westLongitude;
  station.heightM = static_cast<double>(record.heightM);
  // Characters that would act when printed stand as "?", as in the satellites' names.
  station.label = console::shownText(withoutTrailingBlanks(record.callsign)) + " " +
                  console::shownText(withoutTrailingBlanks(record.location));
  return station;
}

orbit::GroundStation loadGroundStation(console::Console& con) {
  return groundStation(readStationRecord(con));
}

}  // namespace station
