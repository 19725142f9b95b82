#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/printer_port.hpp"

namespace console {

/// The printer of the screen tests: an adapter at an address the test sets, with the status
/// byte it sets, that keeps every byte printed and how each job ended.
class RecordingPrinter : public PrinterPort {
 public:
  /// The adapter's base address (0: none) and its status register.
  void setAdapter(std::uint16_t address, std::uint8_t status) {
    address_ = address;
    status_ = status;
  }
  /// write answers with this code from now on (0: the bytes are printed).
  void failWith(int code) { failure_ = code; }
  const std::vector<std::uint8_t>& printed() const { return printed_; }
  /// How each job ended so far: true for a whole document.
  const std::vector<bool>& jobEnds() const { return jobEnds_; }

  std::uint16_t address() override { return address_; }
  std::uint8_t status() override { return status_; }
  int write(std::span<const std::uint8_t> bytes) override {
    if (failure_ != 0) return failure_;
    printed_.insert(printed_.end(), bytes.begin(), bytes.end());
    return 0;
  }
  int endJob(bool complete) override {
    jobEnds_.push_back(complete);
    return 0;
  }

 private:
  std::uint16_t address_ = 0;
  std::uint8_t status_ = 0;
  int failure_ = 0;
  std::vector<std::uint8_t> printed_;
  std::vector<bool> jobEnds_;
};

}  // namespace console
