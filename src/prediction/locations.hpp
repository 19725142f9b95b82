#pragma once

// Step locations of the prediction, printed when a failure of one of its steps ends the
// program.
namespace prediction {

inline constexpr int kLocModelSetUp = 6000;     // constants, station, station vector
inline constexpr int kLocDateQuestions = 6010;  // start date, time, span, step, elevation
inline constexpr int kLocOutputQuestion = 6020;
inline constexpr int kLocPrinterTest = 6030;
inline constexpr int kLocPrinterOpen = 6040;
inline constexpr int kLocTables = 6050;           // sidereal table and satellite table
inline constexpr int kLocSatelliteChoice = 6060;  // list, number and frequency
inline constexpr int kLocDriveQuestion = 6070;
inline constexpr int kLocReportFileOpen = 6080;
inline constexpr int kLocReportHeader = 6100;  // header, start values, parameter block
inline constexpr int kLocReportStep = 6110;    // one step: orbit, fix, filter
inline constexpr int kLocReportRow = 6120;     // page header, orbit line, row
inline constexpr int kLocProgressLines = 6130;
inline constexpr int kLocReportEnd = 6140;  // closing the sink, messages
inline constexpr int kLocAnotherRequest = 6150;

}  // namespace prediction
