#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace console {

/// A printer the platform writes to: the parallel port, or a print queue that takes a
/// report as one job. The port shows itself to the program as a parallel adapter: an
/// address and a status register whose bits 7, 6 and 5 the readiness test reads.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;

  /// Base I/O address of the adapter, 0 when there is none.
  virtual std::uint16_t address() = 0;
  /// The status register (the byte at address + 1).
  virtual std::uint8_t status() = 0;
  /// Sends bytes; 0 on success or a failure code (24, 25, 27, 57).
  virtual int write(std::span<const std::uint8_t> bytes) = 0;
  /// Ends what was written since the last end: with `complete` it is a whole document and
  /// is printed; otherwise it is dropped where it has not reached the paper yet. 0 on
  /// success or a failure code.
  virtual int endJob(bool complete) = 0;
  /// The printer's name and its own reason for the last "not ready" it gave, for a line on
  /// standard error after the program ends; empty when it was never found not ready or has
  /// no reason to give.
  virtual std::string notReadySeen() const { return {}; }
};

}  // namespace console
