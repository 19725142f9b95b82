#include "console/platform/cups_port.hpp"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

// The print server as its users name it: a socket path, or host:port.
std::string serverName() {
  const std::string server = cupsServer();
  if (!server.empty() && server.front() == '/') return server;
  return server + ":" + std::to_string(ippPort());
}

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// The server's own words for the state of a queue: its state message and the reasons
// other than "none", as "closed for lunch (paused)"; empty when it gives none.
std::string stateReason(const cups_dest_t& dest) {
  std::string reasons;
  if (const char* keywords = cupsGetOption("printer-state-reasons", dest.num_options, dest.options);
      keywords != nullptr && std::strcmp(keywords, "none") != 0) {
    reasons = keywords;
  }
  std::string message;
  if (const char* uri = cupsGetOption("printer-uri-supported", dest.num_options, dest.options)) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (ipp_attribute_t* attribute =
            response ? ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT)
                     : nullptr) {
      if (const char* text = ippGetString(attribute, 0, nullptr)) message = text;
    }
  }
  if (message.empty()) return reasons;
  return reasons.empty() ? message : message + " (" + reasons + ")";
}

// Why a queue reads as not ready, for the line after the program ends.
std::string notReadyText(const std::string& queue, const cups_dest_t* dest) {
  const std::string name =
      queue.empty() && dest != nullptr ? std::string(dest->name) + " (the default)" : queue;
  std::string line = "print queue " + name + " was not ready";
  if (dest == nullptr) return line + ": the print server " + serverName() + " no longer has it";
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  std::string how;
  if (state != nullptr && std::strcmp(state, "5") == 0) how = "stopped";
  if (accepting == nullptr || std::strcmp(accepting, "true") != 0) {
    how += std::string(how.empty() ? "" : ", ") + "rejecting jobs";
  }
  if (!how.empty()) line += ": " + how;
  if (const std::string reason = stateReason(*dest); !reason.empty()) {
    line += "; the server's reason: " + reason;
  }
  return line;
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
  if (dest && ready(*dest)) return kReadyStatus;
  notReady_ = notReadyText(queue_, dest.get());
  return kBusyStatus;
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

std::optional<std::string> checkPrintQueue(const std::string& queue) {
  if (lookUp(queue)) return std::nullopt;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
  if (!response) {
    return "no print server answers at " + serverName() + ", so the print queue " + queue +
           " cannot be used";
  }
  // A server without queues answers "not found".
  const ipp_status_t status = ippGetStatusCode(response.get());
  if (status > IPP_STATUS_OK_CONFLICTING && status != IPP_STATUS_ERROR_NOT_FOUND) {
    return "the print server " + serverName() + " has no print queue " + queue +
           " and does not list its queues (" + cupsLastErrorString() + ")";
  }
  std::vector<std::string> names;
  for (ipp_attribute_t* attribute = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME);
       attribute != nullptr;
       attribute = ippFindNextAttribute(response.get(), "printer-name", IPP_TAG_NAME)) {
    if (const char* name = ippGetString(attribute, 0, nullptr)) names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string line = "the print server " + serverName() + " has no print queue " + queue;
  if (names.empty()) return line + "; it has no queues at all";
  line += "; its queues are";
  for (std::size_t k = 0; k < names.size(); ++k) line += (k == 0 ? " " : ", ") + names[k];
  return line;
}

}  // namespace console
