#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/platform/printer_port.hpp"

namespace console {

/// A print queue of the local print system. The bytes of one report are spooled to an
/// unlinked temporary file and sent as one raw job when the report ends complete, so a
/// report cut short (a failure, Break, a signal) never reaches the queue.
///
/// To the readiness test the queue looks like a parallel adapter: a queue that exists has
/// an address; one that is idle or printing and accepts jobs reads as ready, one that is
/// stopped or rejects jobs as not ready. No such queue (or no print system) is no adapter.
class CupsPort final : public PrinterPort {
 public:
  /// `queue` empty: the default destination.
  explicit CupsPort(std::string queue);
  ~CupsPort() override;
  CupsPort(const CupsPort&) = delete;
  CupsPort& operator=(const CupsPort&) = delete;

  std::uint16_t address() override;
  std::uint8_t status() override;
  int write(std::span<const std::uint8_t> bytes) override;
  int endJob(bool complete) override;
  std::string notReadySeen() const override { return notReady_; }

 private:
  int submit();
  void dropSpool();

  std::string queue_;
  int spool_ = -1;        // the job so far, -1 before the first byte
  std::string notReady_;  // why the queue last read as not ready, empty while it never did
};

/// A queue named by the user, checked before the program starts: nothing when the print
/// server has it; otherwise the reason, naming the queues the server has, or saying that
/// no print server answers.
std::optional<std::string> checkPrintQueue(const std::string& queue);

}  // namespace console
