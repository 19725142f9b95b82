/*
 * Writes blanks from the cursor on, so the caller must place it first.
 */
#include "activity/blank_row.hpp"

#include <string>

namespace activity {

void blankRow(console::Console& con) {
  con.print(std::string(79, ' '));
}

}  // namespace activity
