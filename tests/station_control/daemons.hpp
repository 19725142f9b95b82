#pragma once

// The rotator and radio daemons of the station-control library for the tests: started on a
// free port in a directory of the test, with their verbose log in a file there, and stopped
// by their process id.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace station_control::testing {

class Daemon {
 public:
  /// Starts `program` (rotctld or rigctld) with `args` on `port` (0: a free one) and waits
  /// until it accepts connections; nothing when it is not installed or does not start.
  static std::optional<Daemon> start(const std::string& program, const std::string& directory,
                                     const std::vector<std::string>& args, int port = 0);

  Daemon(Daemon&& other) noexcept;
  Daemon& operator=(Daemon&& other) noexcept;
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  ~Daemon();

  /// Ends the daemon (SIGTERM, then waits for it); its log is complete afterwards.
  void stop();

  /// Sends the daemon a signal: SIGSTOP freezes it with its port open (and returns once it
  /// has stopped), SIGCONT thaws it.
  void signal(int number) const;

  int port() const { return port_; }
  /// host:port for the network models.
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string log() const;

 private:
  Daemon(pid_t pid, int port, std::string logPath) : pid_(pid), port_(port), logPath_(logPath) {}
  pid_t pid_ = -1;
  int port_ = 0;
  std::string logPath_;
};

/// A TCP port of 127.0.0.1 that nothing listens on just now.
int freePort();

/// True when `program` is found on the PATH.
bool installed(const std::string& program);

/// The standard output of a command line.
std::string commandOutput(const std::string& command);

}  // namespace station_control::testing
