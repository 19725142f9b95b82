#pragma once

#include <string_view>

namespace numbers {

/// The program's failure codes. The number is what a failure report shows, so each
/// enumerator keeps its number.
enum class FailureCode : int {
  none = 0,
  illegalFunctionCall = 5,
  overflow = 6,
  divisionByZero = 11,
  deviceTimeout = 24,
  deviceFault = 25,
  outOfPaper = 27,
  badFileNumber = 52,
  fileNotFound = 53,
  badFileMode = 54,
  fileAlreadyOpen = 55,
  deviceIoError = 57,
  diskFull = 61,
  inputPastEnd = 62,
  badRecordNumber = 63,
  badFileName = 64,
  tooManyFiles = 67,
  deviceUnavailable = 68,
  diskWriteProtect = 70,
  diskNotReady = 71,
  diskMediaError = 72,
};

/// The number a report shows for a code: `codeNumber(FailureCode::overflow)` is 6.
constexpr int codeNumber(FailureCode code) {
  return static_cast<int>(code);
}

/// The message for a failure code, as the program shows it ("Overflow"); a number without
/// a code of its own reads "Unprintable error".
constexpr std::string_view failureMessage(FailureCode code) {
  switch (code) {
    case FailureCode::illegalFunctionCall:
      return "Illegal function call";
    case FailureCode::overflow:
      return "Overflow";
    case FailureCode::divisionByZero:
      return "Division by zero";
    case FailureCode::deviceTimeout:
      return "Device Timeout";
    case FailureCode::deviceFault:
      return "Device Fault";
    case FailureCode::outOfPaper:
      return "Out of Paper";
    case FailureCode::badFileNumber:
      return "Bad file number";
    case FailureCode::fileNotFound:
      return "File not found";
    case FailureCode::badFileMode:
      return "Bad file mode";
    case FailureCode::fileAlreadyOpen:
      return "File already open";
    case FailureCode::deviceIoError:
      return "Device I/O Error";
    case FailureCode::diskFull:
      return "Disk full";
    case FailureCode::inputPastEnd:
      return "Input past end";
    case FailureCode::badRecordNumber:
      return "Bad record number";
    case FailureCode::badFileName:
      return "Bad file name";
    case FailureCode::tooManyFiles:
      return "Too many files";
    case FailureCode::deviceUnavailable:
      return "Device Unavailable";
    case FailureCode::diskWriteProtect:
      return "Disk Write Protect";
    case FailureCode::diskNotReady:
      return "Disk not Ready";
    case FailureCode::diskMediaError:
      return "Disk Media Error";
    case FailureCode::none:
      break;
  }
  return "Unprintable error";
}

/// A failure of the program's own model: its code and the location of the step that
/// failed. A location of 0 means "not known here": the console fills in the step that was
/// running.
struct Failure {
  FailureCode code = FailureCode::none;
  int location = 0;
};

}  // namespace numbers
