/*
 * Prints the closing messages of a failed run and ends the program. missingFileHandler tells from
 * the failure's location which data file was being checked and names it in words; other failures
 * go to reportFailure, which prints bare numbers.
 */
#include <string>

#include "shell/shell.hpp"

namespace shell {
namespace {

constexpr std::string_view kMissingFileTune = "MB L3 O2 G L5 A L4 GFED L2 C";
constexpr std::string_view kWaitForTune = "MF P64";

void stopNotice(console::Console& con) {
  // Both exits print the same fixed kLocStop here, not the place of the failure.
  con.printLine("STOP in line " + std::to_string(kLocStop));
}

}  // namespace

void reportFailure(console::Console& con, numbers::FailureCode code, int location) {
  con.print(numbers::Number::single(static_cast<float>(location)));
  con.zone();
  con.print(numbers::Number::single(static_cast<float>(numbers::codeNumber(code))));
  con.newLine();
  con.newLine();
  stopNotice(con);
  con.endProgram();
}

void missingFileHandler(console::Console& con, const console::Failure& failure) {
  std::string_view file;
  if (failure.location == kLocCheckElementFile) file = "SATKEP.DAT";
  if (failure.location == kLocCheckStationFile) file = "SATGRD.DAT";
  if (failure.location == kLocCheckMapFile) file = "SATMAP.DAT";
  // A missing file at any other location leaves the name empty and is reported by number too. The
  // lines below rely on reportFailure not returning.
  if (failure.code != numbers::FailureCode::fileNotFound || file.empty())
    reportFailure(con, failure.code, failure.location);
  con.clearScreen();
  con.printLine("COULD NOT FIND FILE " + std::string(file) + " ");
  con.printLine("FILES SATKEP,SATGRD and SATMAP MUST BE IN DEFAULT DRIVE");
  con.playTune(kMissingFileTune);
  // A foreground rest queued behind the tune starts, and so returns, when the tune is over.
  con.playTune(kWaitForTune);
  con.newLine();
  stopNotice(con);
  con.endProgram();
}

}  // namespace shell
