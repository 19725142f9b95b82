#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/printer_port.hpp"

namespace console {

/// Which printer the program uses.
struct PrinterChoice {
  enum class Kind { parallel, queue };
  Kind kind = Kind::parallel;
  std::string queue;  // for a queue: its name, empty for the default destination
  bool operator==(const PrinterChoice&) const = default;
};

/// A named queue is used as named; otherwise the parallel port where the machine has one,
/// else the print system's default destination.
PrinterChoice choosePrinter(std::string_view namedQueue, bool parallelPortPresent);

/// The port for a choice; `endAsked` as for ParallelPort.
std::unique_ptr<PrinterPort> openPrinterPort(const PrinterChoice& choice,
                                             bool (*endAsked)() = nullptr);

}  // namespace console
