// The table row the orbit model gives for slot 1 of an element file, seen from a station
// file, at one clock reading, on the sidereal table of 1986-2085: what the end-to-end test
// of the extended years expects the program to show.
//   e2e_model_row SATKEP.DAT SATGRD.DAT MM-DD-YYYY HH:MM:SS
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "elements/element_record.hpp"
#include "orbit/model.hpp"
#include "orbit/propagator.hpp"
#include "realtime/table_view.hpp"
#include "station/station_record.hpp"

namespace {

std::vector<char> bytesOf(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s SATKEP.DAT SATGRD.DAT MM-DD-YYYY HH:MM:SS\n", argv[0]);
    return 2;
  }
  const std::vector<char> elementBytes = bytesOf(argv[1]);
  const std::vector<char> stationBytes = bytesOf(argv[2]);
  elements::ElementRecord record{};
  station::StationBytes stationRecord{};
  if (elementBytes.size() < record.size() || stationBytes.size() < stationRecord.size()) {
    std::fprintf(stderr, "%s: the files are too short\n", argv[0]);
    return 1;
  }
  std::copy_n(elementBytes.begin(), record.size(), record.begin());
  std::copy_n(stationBytes.begin(), stationRecord.size(), stationRecord.begin());

  const station::StationRecord s = station::decodeStationRecord(stationRecord);
  orbit::GroundStation ground;
  ground.latitude = s.latitude;
  ground.westLongitude = s.westLongitude;
  ground.heightM = static_cast<double>(s.heightM);
  orbit::ModelConstants constants = orbit::setModelConstants();
  const orbit::StationVector vector = orbit::prepareStation(ground, constants);
  orbit::SiderealTable table;
  orbit::loadSiderealTable(orbit::dateYear(argv[3]), table, orbit::YearSpan::extended);
  orbit::SatelliteEntry entry;
  static_cast<orbit::ElementSet&>(entry) = elements::decodeElementRecord(record);
  const orbit::SatelliteFix fix =
      orbit::realtimeFix(entry, constants, vector, table, argv[3], argv[4]);
  orbit::Look look;
  look.azimuth = fix.azimuth;
  look.elevation = fix.elevation;
  look.range = fix.range;
  look.height = fix.height;
  look.subLatitude = fix.subLatitude;
  look.subWestLongitude = fix.subWestLongitude;
  look.orbitNumber = fix.orbitNumber;
  std::array<numbers::Number, 7> values = realtime::rowValues(look);
  std::printf("%s\n", numbers::formatValues(realtime::kRowFormat, values).c_str());
  return 0;
}
