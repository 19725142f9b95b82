/*
 * Turns the answer to the output question into somewhere a report can be written. prepareSink
 * settles the kind and, for the printer, tests the status port before it opens the channel. A file
 * choice is only recorded there; openFileSink later asks for the drive and opens the file. A
 * failed printer test ends with nullopt, while the drive question loops until an open succeeds.
 */
#include "prediction/output_channels.hpp"

#include <string>

#include "activity/blank_row.hpp"
#include "prediction/locations.hpp"

namespace prediction {

namespace colour = console::colour;

namespace {

constexpr std::string_view kPrinterTune = "MB O2 A8D8G8A8";
constexpr std::string_view kInvalidDriveTune = "AFCEG";
constexpr std::string_view kCannotOpenTune = "CGCGCG";
constexpr std::string_view kDriveLetters = "ABCDEFabcdef";

// n must not be negative, since the cast would turn it into a huge length.
void blanks(console::Console& con, int n) {
  con.print(std::string(static_cast<std::size_t>(n), ' '));
}

}  // namespace

PrinterStatus statusFromByte(std::uint8_t statusByte) {
  // The mask drops the low five bits, so 0x90 becomes 0x80 and reads as SwitchedOff. 0x00, 0x20
  // and 0xA0 match no case and end as Unrecognised.
  switch (statusByte & 0xE0) {
    case 0xC0:
      return PrinterStatus::Ready;
    case 0x40:
      return PrinterStatus::NotReady;
    case 0x60:
      return PrinterStatus::NoPaper;
    case 0x80:
    case 0xE0:
      return PrinterStatus::SwitchedOff;
    default:
      return PrinterStatus::Unrecognised;
  }
}

std::string_view printerStatusMessage(PrinterStatus status) {
  switch (status) {
    case PrinterStatus::Ready:
      return "";
    case PrinterStatus::NoPaper:
      return "NO PAPER ! ";
    case PrinterStatus::SwitchedOff:
      return "PRINTER IS NOT SWITCHED ON ! ";
    case PrinterStatus::NoAdapter:
      return "THERE IS NO PRINTER ADAPTER INSTALLED.";
    case PrinterStatus::NotReady:
    case PrinterStatus::Unrecognised:
      break;
  }
  return "PRINTER NOT READY ! ";
}

PrinterStatus printerStatus(console::Console& con) {
  con.step(kLocPrinterTest);
  std::uint16_t address = con.printerPortAddress();
  PrinterStatus status =
      (address & 0xFF) == 0 ? PrinterStatus::NoAdapter
                            : statusFromByte(con.readPort(static_cast<std::uint16_t>(address + 1)));
  if (status != PrinterStatus::Ready) con.playTune(kPrinterTune);
  return status;
}

std::optional<ChosenSink> prepareSink(console::Console& con, char key) {
  switch (key) {
    case 'S':
    case 's':
      return ChosenSink{SinkKind::screen};
    case 'F':
    case 'f':
      return ChosenSink{SinkKind::file};
    // Every other key goes on to the printer test, so the caller must have filtered the keys
    // already.
    default:
      break;
  }
  PrinterStatus status = printerStatus(con);
  if (status == PrinterStatus::Ready) {
    con.step(kLocPrinterOpen);
    return ChosenSink{SinkKind::printer, con.openOutput("LPT1:")};
  }
  con.clearScreen();
  con.setColors(colour::lightRed);
  con.setCursor(12, 20);
  con.printLine(printerStatusMessage(status));
  con.setCursor(14, 20);
  con.printLine("CORRECT SITUATION AND REENTER");
  return std::nullopt;
}

OpenedFile openFileSink(console::Console& con) {
  for (;;) {
    con.step(kLocDriveQuestion);
    con.setCursor(16, 1);
    con.printLine("WHICH DRIVE SHOULD BE USED FOR DATA-OUTPUT ?");
    con.newLine();
    std::string answer =
        con.readLine("==> Insert DRIVE-Letter (A.....F):  ", {.questionMark = false});
    con.setCursor(16, 1);
    blanks(con, 65);
    // The length is tested first, so an empty answer never reaches answer[0]; "AB" is refused as
    // well.
    if (answer.size() != 1 || kDriveLetters.find(answer[0]) == std::string_view::npos) {
      con.setCursor(18, 1);
      con.setColors(colour::lightGreen, colour::red);
      con.print("*** INVALID DRIVE IDENTIFIER ***  ");
      con.playTune(kInvalidDriveTune);
      con.setColors(colour::yellow, colour::blue);
      blanks(con, 5);
      continue;
    }
    char drive = answer[0];
    for (int row = 19; row <= 20; ++row) {
      con.setCursor(row, 1);
      activity::blankRow(con);
      con.newLine();
    }

    // The output-file handler covers the opening and its message.
    int channel = -1;
    // Until the sink is built, this function has to release the channel itself. If the open fails,
    // channel is still -1 and there is nothing to drop; if a message fails after it, the new
    // output is dropped. Both ways the drive is asked for again.
    try {
      con.step(kLocReportFileOpen);
      channel = con.openOutput(std::string(1, drive) + ":SATDATA.TXT");
      con.setCursor(20, 12);
      con.setColors(colour::lightGreen, colour::red);
      con.print("SAVING DATA ON DRIVE ");
      con.print(std::string(1, drive));
      con.printLine(": AS FILE: SATDATA.TXT");
      con.setColors(colour::yellow, colour::blue);
      // From here the sink owns the channel, and its destructor drops the file unless close() has
      // run first.
      return {ReportSink::file(con, channel), drive};
    } catch (const console::Failure&) {
      if (channel >= 0) con.dropOutput(channel);
    }
    con.setCursor(18, 1);
    con.setColors(colour::lightGreen, colour::red);
    con.print("*** CAN'T OPEN FILE - CHECK DRIVE ");
    con.print(std::string(1, drive));
    con.printLine(":   *** ");
    con.playTune(kCannotOpenTune);
    con.setCursor(18, 1);
    con.setColors(colour::yellow, colour::blue);
    blanks(con, 65);
    con.newLine();
  }
}

}  // namespace prediction
