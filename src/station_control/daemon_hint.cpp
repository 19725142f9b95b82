/*
 * Finds out whether a network device fails to open because no daemon is listening, and words the
 * advice for that case. The device text is split into host and port, the host is resolved, and its
 * addresses are tried in turn until one accepts a connection. The probe connection is closed at
 * once and nothing is sent over it. An empty result means that there is no such advice to give.
 */
#include "station_control/daemon_hint.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace station_control {
namespace {

// How long one address is given to accept a connection.
constexpr int kConnectMillis = 1000;

struct Address {
  std::string host;
  std::string port;
};

// host:port as the library reads a network device: "[v6]:port", "host:port" or "host"
// alone (the daemon's usual port); an empty device is localhost.
Address addressOf(const std::string& device, const char* defaultPort) {
  if (device.empty()) return {"localhost", defaultPort};
  if (device.front() == '[') {
    const std::size_t close = device.find(']');
    if (close != std::string::npos) {
      const std::string rest = device.substr(close + 1);
      // "[::1]:4533" gives host "::1" and port "4533"; "[::1]" and "[::1]:" take the default port.
      return {device.substr(1, close - 1),
              rest.size() > 1 && rest[0] == ':' ? rest.substr(1) : defaultPort};
    }
  }
  const std::size_t colon = device.rfind(':');
  // More than one colon without brackets is a bare IPv6 address, so "::1" is all host and takes
  // the default port.
  if (colon == std::string::npos || device.find(':') != colon) return {device, defaultPort};
  return {device.substr(0, colon), device.substr(colon + 1)};
}

// True when something at `info` accepts a connection within the deadline.
bool accepts(const addrinfo& info) {
  // Non-blocking, so that connect returns at once and the wait is bounded by poll instead of the
  // system's own, much longer timeout.
  const int fd =
      ::socket(info.ai_family, info.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, info.ai_protocol);
  if (fd < 0) return false;
  bool connected = ::connect(fd, info.ai_addr, info.ai_addrlen) == 0;
  if (!connected && errno == EINPROGRESS) {
    pollfd waiting{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded. A poll
    // that times out returns 0 and counts as no answer.
    connected = ::poll(&waiting, 1, kConnectMillis) == 1 &&
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  ::close(fd);
  return connected;
}

}  // namespace

std::string nothingAnswers(DaemonKind kind, const Device& device) {
  if (device.model != kNetworkModel) return "";
  const bool rotator = kind == DaemonKind::rotator;
  const Address address = addressOf(device.device, rotator ? "4533" : "4532");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // A host that does not resolve gets no advice, as no address was tried.
  if (::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found) != 0) return "";
  bool answered = false;
  // Each silent address can take the full second, so two of them hold the caller for about two.
  for (const addrinfo* info = found; info != nullptr && !answered; info = info->ai_next) {
    answered = accepts(*info);
  }
  ::freeaddrinfo(found);
  if (answered) return "";
  const char* daemon = rotator ? "rotctld" : "rigctld";
  const char* what = rotator ? "rotator" : "radio";
  return "nothing answers at " + address.host + " port " + address.port + "; start " + daemon +
         " there first with your " + what + "'s model and device, as '" + daemon +
         " -m MODEL -r /dev/ttyUSB0 -t " + address.port + " &' (" + daemon +
         " -l lists the models)";
}

}  // namespace station_control
