#pragma once

#include <string>
#include <vector>

#include "console/console.hpp"

namespace support {

/// Ends the program on `con` and gives the lines it keeps for standard error.
inline std::vector<std::string> notesAtEnd(console::Console& con) {
  try {
    con.endProgram();
  } catch (const console::ProgramEnd& end) {
    return end.notes;
  }
  return {};
}

}  // namespace support
