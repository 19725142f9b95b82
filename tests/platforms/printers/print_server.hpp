#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace printing::testing {

/// A print server of the test's own (print_server.sh in a temporary directory), reached
/// through CUPS_SERVER, which start() sets for this process and its children. Stopped by
/// its process id when destroyed.
class PrintServer {
 public:
  /// The running server, or null with `whyNot` saying why it cannot run on this machine
  /// (not root, no cupsd). A server that should start and does not fails the test.
  static std::unique_ptr<PrintServer> start(std::string& whyNot);
  ~PrintServer();
  PrintServer(const PrintServer&) = delete;
  PrintServer& operator=(const PrintServer&) = delete;

  /// Runs a print-system command (lpadmin, cupsdisable, ...) against this server; fails the
  /// test when it does not succeed.
  void command(const std::vector<std::string>& argv) const;
  /// A new enabled queue that accepts jobs; its jobs go to jobFiles(name).
  void addQueue(const std::string& name) const;
  /// The contents of the jobs the queue has printed so far, in job order.
  std::vector<std::string> jobFiles(const std::string& name) const;
  /// Waits (up to 30 s) until the queue has printed `count` jobs; the jobs then.
  std::vector<std::string> waitForJobs(const std::string& name, std::size_t count) const;
  /// The number of jobs the server knows for the queue, printed or not.
  int jobCount(const std::string& name) const;
  /// A new enabled queue that accepts jobs and keeps printing each one until release().
  void addHeldQueue(const std::string& name) const;
  /// Waits (up to 30 s) until the held queue is printing its job `job`; false if it never
  /// starts.
  bool waitUntilHeld(const std::string& name, int job) const;
  /// Lets the held queue finish its job `job`.
  void release(const std::string& name, int job) const;

  /// Stops the server (SIGTERM) and waits for its end.
  void stop();
  /// Freezes the server (SIGSTOP): it takes connections but answers nothing until thawed
  /// (SIGCONT).
  void freeze() const;
  void thaw() const;

 private:
  PrintServer(std::string dir, pid_t pid) : dir_(std::move(dir)), pid_(pid) {}
  std::string dir_;
  pid_t pid_;
};

}  // namespace printing::testing
