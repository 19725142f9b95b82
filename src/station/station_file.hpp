#pragma once

#include <string>

#include "console/console.hpp"
#include "orbit/model_types.hpp"
#include "station/station_record.hpp"

namespace station {

inline constexpr const char* kStationFileName = "SATGRD.DAT";

// Step locations of the station file (4001-4099; the station editor numbers its steps
// from 4100).
inline constexpr int kLocOpenStationFile = 4001;
inline constexpr int kLocReadStationRecord = 4002;
inline constexpr int kLocWriteStationRecord = 4003;
inline constexpr int kLocCloseStationFile = 4004;
inline constexpr int kLocLockStationFile = 4005;

/// Record 1 of SATGRD.DAT, opened, read and closed again; a short file reads as zeros.
StationRecord readStationRecord(console::Console& con);

/// SATGRD.DAT open for reading and writing (never truncated): the channel.
int openStationFile(console::Console& con);
/// Takes the file's advisory lock for as long as the channel stays open; false when
/// another copy of the program holds it.
bool lockStationFile(console::Console& con, int channel);
void closeStationFile(console::Console& con, int channel);
/// Record 1 through an open channel.
StationRecord readStationRecord(console::Console& con, int channel);
/// Writes record 1 through an open channel and pushes it to the disk.
void writeStationRecord(console::Console& con, int channel, const StationRecord& record);

/// Writes record 1 of SATGRD.DAT (creating it in an empty file), pushes it to the disk
/// and closes the file.
void writeStationRecord(console::Console& con, const StationRecord& record);

/// The ground station of a station record: the numbers as stored (the height widened
/// exactly), the label made of callsign, one blank and location, each without its
/// trailing blanks (only blanks are trimmed: NUL characters stay).
orbit::GroundStation groundStation(const StationRecord& record);

/// The ground station of the station file, as groundStation gives it.
orbit::GroundStation loadGroundStation(console::Console& con);

/// A text without its trailing blanks (code 32 only).
std::string withoutTrailingBlanks(const std::string& text);

}  // namespace station
