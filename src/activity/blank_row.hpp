#pragma once

#include "console/console.hpp"

namespace activity {

/// Blanks a row from the cursor on: 79 blanks, one short of the width, so that writing them
/// on row 24 does not scroll.
void blankRow(console::Console& con);

}  // namespace activity
