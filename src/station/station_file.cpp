#include "station/station_file.hpp"

#include <algorithm>
#include <vector>

#include "console/shown_text.hpp"

namespace station {
namespace {

// Names a step for one file operation and gives the caller's step back on success.
template <typename Operation>
auto fileStep(console::Console& con, int location, Operation operation) {
  const int previous = con.currentLocation();
  con.step(location);
  if constexpr (std::is_void_v<decltype(operation())>) {
    operation();
    con.step(previous);
  } else {
    auto result = operation();
    con.step(previous);
    return result;
  }
}

int openStationFile(console::Console& con) {
  return fileStep(con, kLocOpenStationFile,
                  [&] { return con.openRecordFile(kStationFileName, kStationRecordLength); });
}

void closeStationFile(console::Console& con, int channel) {
  fileStep(con, kLocCloseStationFile, [&] { con.closeFile(channel); });
}

}  // namespace

StationRecord readStationRecord(console::Console& con) {
  const int channel = openStationFile(con);
  const std::vector<std::uint8_t> bytes =
      fileStep(con, kLocReadStationRecord, [&] { return con.readRecord(channel, 1); });
  closeStationFile(con, channel);
  StationBytes record{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
  return decodeStationRecord(record);
}

void writeStationRecord(console::Console& con, const StationRecord& record) {
  const StationBytes bytes = encodeStationRecord(record);
  const int channel = openStationFile(con);
  fileStep(con, kLocWriteStationRecord, [&] {
    con.writeRecords(channel, 1, bytes);
    con.flushFile(channel);
  });
  closeStationFile(con, channel);
}

std::string withoutTrailingBlanks(const std::string& text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

orbit::GroundStation loadGroundStation(console::Console& con) {
  const StationRecord record = readStationRecord(con);
  orbit::GroundStation station;
  station.latitude = record.latitude;
  station.westLongitude = record.westLongitude;
  station.heightM = static_cast<double>(record.heightM);
  // Characters that would act when printed stand as "?", as in the satellites' names.
  station.label = console::shownText(withoutTrailingBlanks(record.callsign)) + " " +
                  console::shownText(withoutTrailingBlanks(record.location));
  return station;
}

}  // namespace station
