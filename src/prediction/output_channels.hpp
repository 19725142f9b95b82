#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.hpp"
#include "prediction/report_sink.hpp"

namespace prediction {

/// What the readiness test of the first printer finds.
enum class PrinterStatus { NoAdapter, Ready, NotReady, NoPaper, SwitchedOff, Unrecognised };

/// The status from the printer's status byte: bits 7, 6 and 5 decide (0xDF is Ready,
/// 0x7F NoPaper, 0xFF SwitchedOff).
PrinterStatus statusFromByte(std::uint8_t statusByte);

/// The message shown for a status; empty for Ready. An unrecognised status reads as not
/// ready: "PRINTER NOT READY ! ".
std::string_view printerStatusMessage(PrinterStatus status);

/// The readiness test: no adapter when the low byte of the port address is 0 (no port is
/// read then), else the status port (address + 1). Every status but Ready plays the
/// printer tune in the background.
PrinterStatus printerStatus(console::Console& con);

/// The channel chosen at the output question, with the printer's open channel.
struct ChosenSink {
  SinkKind kind = SinkKind::screen;
  int printerChannel = -1;
};

/// Prepares the channel for an accepted key of the output question (P, S or F in either
/// case). The printer is tested first: ready, its channel is opened; not ready, the screen
/// is cleared, the message and "CORRECT SITUATION AND REENTER" are shown and nullopt sends
/// the dialog back to its question (the cursor then stands on row 15, light red). The file
/// is opened later by openFileSink.
std::optional<ChosenSink> prepareSink(console::Console& con, char key);

/// An open file sink and the drive letter as typed.
struct OpenedFile {
  ReportSink sink;
  char drive;
};

/// The drive question and the opening of "X:SATDATA.TXT": asks until a letter A-F (either
/// case) is typed and the file opens; a file that cannot be opened shows its message with
/// the tune "CGCGCG" and asks again.
OpenedFile openFileSink(console::Console& con);

}  // namespace prediction
