#pragma once

namespace numbers {

/// A failure of the program's own model: a numeric code (5 invalid argument, 6 overflow,
/// 53 file not found, ...) and the location of the step that failed. A location of 0 means
/// "not known here": the console fills in the step that was running.
struct Failure {
  int code = 0;
  int location = 0;
};

}  // namespace numbers
