#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "console/printer_port.hpp"

namespace console {

/// A print queue of the local print system. The bytes of one report are spooled to an
/// unlinked temporary file and sent as one raw job when the report ends complete, so a
/// report cut short (a failure, Break, a signal) never reaches the queue.
///
/// To the readiness test the queue looks like a parallel adapter: a queue that exists has
/// an address; one that is idle or printing and accepts jobs reads as ready, one that is
/// stopped or rejects jobs as not ready. No such queue (or no print system) is no adapter.
///
/// Handing a report over waits on the print server at most `answerTimeout` at each step
/// (connecting, each answer, room to send more): a server that refuses the job or goes
/// away fails the report with 25 (Device Fault), one that stops answering with 24 (Device
/// Timeout), and the job is cancelled where one was made.
class CupsPort final : public PrinterPort {
 public:
  static constexpr std::chrono::milliseconds kAnswerTimeout{10000};

  /// `queue` empty: the default destination.
  explicit CupsPort(std::string queue, std::chrono::milliseconds answerTimeout = kAnswerTimeout);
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
  std::chrono::milliseconds answerTimeout_;
  int spool_ = -1;        // the job so far, -1 before the first byte
  std::string notReady_;  // why the queue last read as not ready, empty while it never did
};

/// A queue named by the user, checked before the program starts: nothing when the print
/// server has it; otherwise the reason, naming the queues the server has, or saying that
/// no print server answers.
std::optional<std::string> checkPrintQueue(const std::string& queue);

}  // namespace console
