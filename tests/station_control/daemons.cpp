/*
 * Runs real daemons as child processes for the tests. Starting one forks, sends the child's output
 * to a log file and polls the port until a connection succeeds. The resulting object owns the
 * process: moving it hands the process id over, and an id of -1 means there is nothing left to
 * stop. Stopping also reaps the child.
 */
#include "station_control/daemons.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace station_control::testing {
namespace {

// Probes by making a real connection and closing it at once, so each successful probe shows up at
// the daemon as a short-lived client.
bool accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

}  // namespace

// The port is left at 0 in the bind, which makes the kernel pick an unused one; getsockname then
// reads back the number chosen.
int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

bool installed(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Runs the line through the shell. Standard error isn't captured, and the result is empty when the
// pipe can't be opened.
std::string commandOutput(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

std::optional<Daemon> Daemon::start(const std::string& program, const std::string& directory,
                                    const std::vector<std::string>& args, int port) {
  if (!installed(program)) return std::nullopt;
  if (port == 0) port = freePort();
  static int started = 0;
  // The counter gives each start its own log: a second rigctld in the same directory doesn't
  // truncate the first one's.
  const std::string logPath = directory + "/" + program + "-" + std::to_string(++started) + ".log";
  std::vector<std::string> words = {program, "-t", std::to_string(port), "-vvvvv"};
  words.insert(words.end(), args.begin(), args.end());
  const pid_t pid = fork();
  if (pid == 0) {
    // Opened before the chdir, so a relative log path still refers to the caller's directory.
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(log, 1);
    dup2(log, 2);
    if (chdir(directory.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only if execvp fails. _exit ends the child without running the test program's exit
    // handlers or flushing its copied buffers.
    _exit(127);
  }
  Daemon daemon(pid, port, logPath);
  // 250 tries with 20 ms between them: about 5 seconds. After that the destructor ends the child.
  for (int k = 0; k < 250; ++k) {
    if (accepts(port)) return daemon;
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      // The child has just been reaped, so its id must not be signalled by the destructor.
      daemon.pid_ = -1;
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

Daemon::Daemon(Daemon&& other) noexcept
    : pid_(other.pid_), port_(other.port_), logPath_(std::move(other.logPath_)) {
  other.pid_ = -1;
}

// The daemon held so far is stopped before its id is overwritten; otherwise nothing would end it.
Daemon& Daemon::operator=(Daemon&& other) noexcept {
  if (this != &other) {
    stop();
    pid_ = other.pid_;
    port_ = other.port_;
    logPath_ = std::move(other.logPath_);
    other.pid_ = -1;
  }
  return *this;
}

Daemon::~Daemon() {
  stop();
}

// Harmless to call twice, since the id is cleared after the wait.
void Daemon::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGCONT);  // a frozen one ends too
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void Daemon::signal(int number) const {
  if (pid_ <= 0) return;
  kill(pid_, number);
  // A stop takes effect a moment later, when every thread of the daemon has stopped: wait
  // for that, so nothing the daemon answers afterwards is taken as answered before.
  if (number == SIGSTOP) {
    int status = 0;
    // WUNTRACED makes the wait return for a stopped child, not just an ended one; an interrupted
    // wait is repeated.
    while (waitpid(pid_, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
  }
}

std::string Daemon::log() const {
  std::ifstream in(logPath_);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace station_control::testing
