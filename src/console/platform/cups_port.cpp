#include "console/platform/cups_port.hpp"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "numbers/failure.hpp"

namespace console {
namespace {

// What the readiness test reads from a queue: an adapter at the usual address, and a
// status register that says ready (not busy, acknowledge idle, selected, no error) or
// busy.
constexpr std::uint16_t kQueueAddress = 0x378;
constexpr std::uint8_t kReadyStatus = 0xDF;
constexpr std::uint8_t kBusyStatus = 0x5F;

constexpr int kConnectTimeoutMs = 30000;
constexpr const char* kJobTitle = "orbitdesk report";

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;

struct HttpDeleter {
  void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpDeleter>;

// The queue "name" or "name/instance" as the print system knows it; the default
// destination for an empty name. Null when there is no such queue or no print system.
Dest lookUp(const std::string& queue) {
  if (queue.empty()) return Dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
  std::string::size_type slash = queue.find('/');
  std::string name = queue.substr(0, slash);
  std::optional<std::string> instance;
  if (slash != std::string::npos) instance = queue.substr(slash + 1);
  return Dest(
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), instance ? instance->c_str() : nullptr));
}

bool ready(const cups_dest_t& dest) {
  const char* state = cupsGetOption("printer-state", dest.num_options, dest.options);
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest.num_options, dest.options);
  // 3 idle, 4 processing, 5 stopped.
  bool running = state != nullptr && (std::strcmp(state, "3") == 0 || std::strcmp(state, "4") == 0);
  return running && accepting != nullptr && std::strcmp(accepting, "true") == 0;
}

// An unnamed temporary file: it vanishes with its descriptor, whichever way the program
// ends.
int openSpool() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  std::string path = dir + "/orbitdesk-print-XXXXXX";
  fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(path.c_str());
  return fd;
}

}  // namespace

CupsPort::CupsPort(std::string queue) : queue_(std::move(queue)) {}

CupsPort::~CupsPort() {
  dropSpool();
}

std::uint16_t CupsPort::address() {
  return lookUp(queue_) ? kQueueAddress : 0;
}

std::uint8_t CupsPort::status() {
  Dest dest = lookUp(queue_);
  return dest && ready(*dest) ? kReadyStatus : kBusyStatus;
}

int CupsPort::write(std::span<const std::uint8_t> bytes) {
  if (spool_ < 0) {
    spool_ = openSpool();
    if (spool_ < 0) return numbers::codeNumber(numbers::FailureCode::deviceIoError);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(spool_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return numbers::codeNumber(numbers::FailureCode::deviceIoError);
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int CupsPort::endJob(bool complete) {
  int code = complete && spool_ >= 0 ? submit() : 0;
  dropSpool();
  return code;
}

void CupsPort::dropSpool() {
  if (spool_ >= 0) ::close(spool_);
  spool_ = -1;
}

// Sends the spooled bytes as one raw job. The job is created first and gets its document
// in one request; when any step fails the job is cancelled, so the queue never prints a
// part of a report.
int CupsPort::submit() {
  Dest dest = lookUp(queue_);
  if (!dest) return numbers::codeNumber(numbers::FailureCode::deviceFault);
  Http http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                         kConnectTimeoutMs, nullptr));
  if (!http) return numbers::codeNumber(numbers::FailureCode::deviceFault);
  int job = cupsCreateJob(http.get(), dest->name, kJobTitle, 0, nullptr);
  if (job <= 0) return numbers::codeNumber(numbers::FailureCode::deviceFault);

  bool sent = ::lseek(spool_, 0, SEEK_SET) == 0 &&
              cupsStartDocument(http.get(), dest->name, job, kJobTitle, CUPS_FORMAT_RAW, 1) ==
                  HTTP_STATUS_CONTINUE;
  char buffer[16384];
  while (sent) {
    ssize_t n = ::read(spool_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sent = n == 0;
      break;
    }
    sent = cupsWriteRequestData(http.get(), buffer, static_cast<std::size_t>(n)) ==
           HTTP_STATUS_CONTINUE;
  }
  if (sent) sent = cupsFinishDocument(http.get(), dest->name) == IPP_STATUS_OK;
  if (sent) return 0;

  // The document request may stand half done on this connection: cancel on a fresh one.
  http.reset();
  cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
  return numbers::codeNumber(numbers::FailureCode::deviceFault);
}

}  // namespace console
