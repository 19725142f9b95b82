#pragma once

#include "console/printer_port.hpp"

namespace console {

/// The first parallel port of Linux (/dev/lp0), its status byte through the lp driver.
class ParallelPort final : public PrinterPort {
 public:
  /// With `endAsked`, a wait for the printer that a signal breaks is not taken up again
  /// once `endAsked()` is true: the write fails with 24, so that the program can end.
  explicit ParallelPort(bool (*endAsked)() = nullptr);
  ~ParallelPort() override;
  ParallelPort(const ParallelPort&) = delete;
  ParallelPort& operator=(const ParallelPort&) = delete;

  /// True when the machine has the device.
  static bool present();

  std::uint16_t address() override;
  std::uint8_t status() override;
  int write(std::span<const std::uint8_t> bytes) override;
  int endJob(bool complete) override;

 private:
  bool interruptedToEnd() const;

  bool present_ = false;
  bool (*endAsked_)() = nullptr;
  int fd_ = -1;
};

}  // namespace console
