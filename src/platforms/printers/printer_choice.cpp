/*
 * Picks a printer and builds its port, joined by a plain PrinterChoice value. Choosing touches no
 * device, since the caller says whether the parallel port is present.
 */
#include "platforms/printers/printer_choice.hpp"

#include "platforms/printers/cups_port.hpp"
#include "platforms/printers/parallel_port.hpp"

namespace console {

PrinterChoice choosePrinter(std::string_view namedQueue, bool parallelPortPresent) {
  if (!namedQueue.empty()) return {PrinterChoice::Kind::queue, std::string(namedQueue)};
  if (parallelPortPresent) return {PrinterChoice::Kind::parallel, ""};
  return {PrinterChoice::Kind::queue, ""};
}

std::unique_ptr<PrinterPort> openPrinterPort(const PrinterChoice& choice, bool (*endAsked)()) {
  if (choice.kind == PrinterChoice::Kind::parallel) return std::make_unique<ParallelPort>(endAsked);
  // Only the parallel port takes endAsked.
  return std::make_unique<CupsPort>(choice.queue);
}

}  // namespace console
