#pragma once

#include <string>
#include <string_view>

#include "activity/next.hpp"
#include "console/console.hpp"
#include "elements/element_record.hpp"

namespace elements {

// Step locations of the element editor (3100-3199).
inline constexpr int kLocEditorEntry = 3100;
inline constexpr int kLocEditorList = 3110;
inline constexpr int kLocEditorCommand = 3120;
inline constexpr int kLocEditorSearch = 3130;
inline constexpr int kLocEditorShow = 3140;
inline constexpr int kLocEditorAnswer = 3150;    // a typed answer turned into a number
inline constexpr int kLocEditorEncode = 3160;    // the working set turned into a record
inline constexpr int kLocEditorPosition = 3170;  // the insert position question
inline constexpr int kLocEditorInsert = 3180;
inline constexpr int kLocEditorDelete = 3190;
inline constexpr int kLocEditorExit = 3199;

/// What the editor says, before it goes back to the menu, when another copy edits the file.
inline constexpr std::string_view kFileInUseMessage =
    "SATKEP.DAT is being EDITED by ANOTHER COPY of the PROGRAM";
/// What the editor says instead of adding when all 20 slots are in use.
inline constexpr std::string_view kFileFullMessage = "FILE FULL: 20 SATELLITES. DELETE ONE FIRST.";

/// The element editor: the list of satellites in SATKEP.DAT and the commands add, change,
/// delete and walk through all. Every change is written to the file at once. Returns
/// Next::startUp when the user leaves it with E.
activity::Next runElementEditor(console::Console& con);

}  // namespace elements
