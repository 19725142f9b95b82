#include "platforms/printers/cups_port.hpp"

#include <cups/cups.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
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

// A job that failed is cancelled on a fresh connection, waiting at most this long.
constexpr std::chrono::milliseconds kCancelTimeout{3000};
constexpr const char* kJobTitle = "orbitdesk report";

// The print library, loaded on first use rather than at start: it and the libraries it
// pulls in (TLS, Kerberos, service discovery...) weigh some megabytes that only a print
// queue needs. Every call goes through a pointer of the function's own declared type.
constexpr const char* kCupsLibrary = "libcups.so.2";

struct Cups {
  decltype(&::cupsDoRequest) doRequest;
  decltype(&::cupsEncryption) encryption;
  decltype(&::cupsFinishDocument) finishDocument;
  decltype(&::cupsFreeDests) freeDests;
  decltype(&::cupsGetNamedDest) getNamedDest;
  decltype(&::cupsGetOption) getOption;
  decltype(&::cupsLastErrorString) lastErrorString;
  decltype(&::cupsServer) server;
  decltype(&::cupsStartDocument) startDocument;
  decltype(&::cupsUser) user;
  decltype(&::cupsWriteRequestData) writeRequestData;
  decltype(&::httpAssembleURIf) assembleUriF;
  decltype(&::httpClose) close;
  decltype(&::httpConnect2) connect2;
  decltype(&::httpSetTimeout) setTimeout;
  decltype(&::ippAddString) addString;
  decltype(&::ippDelete) deleteIpp;
  decltype(&::ippFindAttribute) findAttribute;
  decltype(&::ippFindNextAttribute) findNextAttribute;
  decltype(&::ippGetInteger) getInteger;
  decltype(&::ippGetStatusCode) getStatusCode;
  decltype(&::ippGetString) getString;
  decltype(&::ippNewRequest) newRequest;
  decltype(&::ippPort) port;
};

struct CupsLoad {
  std::optional<Cups> cups;  // empty when the library or one of its functions is missing
  std::string failure;       // why, then
};

template <typename Function>
bool bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

CupsLoad loadCups() {
  CupsLoad load;
  void* library = ::dlopen(kCupsLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    load.failure = why != nullptr ? why : kCupsLibrary;
    return load;
  }
  Cups c{};
  // Each pointer is found by the name of the function whose type it has.
#define ORBITDESK_BIND(member, function) bind<decltype(&::function)>(library, #function, c.member)
  const bool all =
      ORBITDESK_BIND(doRequest, cupsDoRequest) && ORBITDESK_BIND(encryption, cupsEncryption) &&
      ORBITDESK_BIND(finishDocument, cupsFinishDocument) &&
      ORBITDESK_BIND(freeDests, cupsFreeDests) && ORBITDESK_BIND(getNamedDest, cupsGetNamedDest) &&
      ORBITDESK_BIND(getOption, cupsGetOption) &&
      ORBITDESK_BIND(lastErrorString, cupsLastErrorString) && ORBITDESK_BIND(server, cupsServer) &&
      ORBITDESK_BIND(startDocument, cupsStartDocument) && ORBITDESK_BIND(user, cupsUser) &&
      ORBITDESK_BIND(writeRequestData, cupsWriteRequestData) &&
      ORBITDESK_BIND(assembleUriF, httpAssembleURIf) && ORBITDESK_BIND(close, httpClose) &&
      ORBITDESK_BIND(connect2, httpConnect2) && ORBITDESK_BIND(setTimeout, httpSetTimeout) &&
      ORBITDESK_BIND(addString, ippAddString) && ORBITDESK_BIND(deleteIpp, ippDelete) &&
      ORBITDESK_BIND(findAttribute, ippFindAttribute) &&
      ORBITDESK_BIND(findNextAttribute, ippFindNextAttribute) &&
      ORBITDESK_BIND(getInteger, ippGetInteger) &&
      ORBITDESK_BIND(getStatusCode, ippGetStatusCode) && ORBITDESK_BIND(getString, ippGetString) &&
      ORBITDESK_BIND(newRequest, ippNewRequest) && ORBITDESK_BIND(port, ippPort);
#undef ORBITDESK_BIND
  if (!all) {
    const char* why = ::dlerror();
    load.failure = why != nullptr ? why : kCupsLibrary;
    ::dlclose(library);
    return load;
  }
  load.cups = c;
  return load;
}

const CupsLoad& cupsLoad() {
  static const CupsLoad load = loadCups();
  return load;
}

// The library, loaded once on the first call; null when it cannot be.
const Cups* cups() {
  const CupsLoad& load = cupsLoad();
  return load.cups ? &*load.cups : nullptr;
}

// Why there is no print library, for the messages of a queue that cannot be reached.
std::string noLibraryText() {
  return std::string("the print library ") + kCupsLibrary + " cannot be used (" +
         cupsLoad().failure + ")";
}

struct DestDeleter {
  void operator()(cups_dest_t* dest) const { cups()->freeDests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestDeleter>;

struct HttpDeleter {
  void operator()(http_t* http) const { cups()->close(http); }
};
using Http = std::unique_ptr<http_t, HttpDeleter>;

// The queue "name" or "name/instance" as the print system knows it; the default
// destination for an empty name. Null when there is no such queue or no print system.
Dest lookUp(const std::string& queue) {
  if (cups() == nullptr) return nullptr;
  if (queue.empty()) return Dest(cups()->getNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
  std::string::size_type slash = queue.find('/');
  std::string name = queue.substr(0, slash);
  std::optional<std::string> instance;
  if (slash != std::string::npos) instance = queue.substr(slash + 1);
  return Dest(cups()->getNamedDest(CUPS_HTTP_DEFAULT, name.c_str(),
                                   instance ? instance->c_str() : nullptr));
}

bool ready(const cups_dest_t& dest) {
  const char* state = cups()->getOption("printer-state", dest.num_options, dest.options);
  const char* accepting =
      cups()->getOption("printer-is-accepting-jobs", dest.num_options, dest.options);
  // 3 idle, 4 processing, 5 stopped.
  bool running = state != nullptr && (std::strcmp(state, "3") == 0 || std::strcmp(state, "4") == 0);
  return running && accepting != nullptr && std::strcmp(accepting, "true") == 0;
}

// The print server as its users name it: a socket path, or host:port.
std::string serverName() {
  const std::string server = cups()->server();
  if (!server.empty() && server.front() == '/') return server;
  return server + ":" + std::to_string(cups()->port());
}

struct IppDeleter {
  void operator()(ipp_t* ipp) const { cups()->deleteIpp(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// The server's own words for the state of a queue: its state message and the reasons
// other than "none", as "closed for lunch (paused)"; empty when it gives none.
std::string stateReason(const cups_dest_t& dest) {
  std::string reasons;
  if (const char* keywords =
          cups()->getOption("printer-state-reasons", dest.num_options, dest.options);
      keywords != nullptr && std::strcmp(keywords, "none") != 0) {
    reasons = keywords;
  }
  std::string message;
  if (const char* uri =
          cups()->getOption("printer-uri-supported", dest.num_options, dest.options)) {
    ipp_t* request = cups()->newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups()->addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups()->addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                      "printer-state-message");
    Ipp response(cups()->doRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (ipp_attribute_t* attribute =
            response ? cups()->findAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT)
                     : nullptr) {
      if (const char* text = cups()->getString(attribute, 0, nullptr)) message = text;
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
  if (cups() == nullptr) return line + ": " + noLibraryText();
  if (dest == nullptr) return line + ": the print server " + serverName() + " no longer has it";
  const char* state = cups()->getOption("printer-state", dest->num_options, dest->options);
  const char* accepting =
      cups()->getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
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

// A connection to the print server whose every wait ends after `timeout`: a connect
// that takes longer fails, and a wait for an answer or for room to send gives up, noting
// that it did in `timedOut`.
Http connectBounded(std::chrono::milliseconds timeout, bool& timedOut) {
  if (cups() == nullptr) return nullptr;
  Http http(cups()->connect2(cups()->server(), cups()->port(), nullptr, AF_UNSPEC,
                             cups()->encryption(), 1, static_cast<int>(timeout.count()), nullptr));
  if (!http) {
    timedOut = errno == ETIMEDOUT;
    return http;
  }
  cups()->setTimeout(
      http.get(), std::chrono::duration<double>(timeout).count(),
      [](http_t*, void* flag) {
        *static_cast<bool*>(flag) = true;
        return 0;  // give up the wait
      },
      &timedOut);
  return http;
}

// The URI of a queue or of a job on the server of the connection.
std::string serverUri(const char* resource, const std::string& name) {
  char uri[HTTP_MAX_URI];
  cups()->assembleUriF(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                       cups()->port(), "%s%s", resource, name.c_str());
  return uri;
}

// Creates a job on the queue `name`: its id, or 0 when the server refuses it or does not
// answer. Asked on the connection given, so that its time limits hold (the library's own
// job creation looks the queue up again, on another connection, without them).
int createJob(http_t* http, const std::string& name) {
  ipp_t* request = cups()->newRequest(IPP_OP_CREATE_JOB);
  cups()->addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                    serverUri("/printers/", name).c_str());
  cups()->addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                    cups()->user());
  cups()->addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, kJobTitle);
  ipp_t* response = cups()->doRequest(http, request, ("/printers/" + name).c_str());
  int job = 0;
  if (response != nullptr && cups()->getStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
    if (ipp_attribute_t* id = cups()->findAttribute(response, "job-id", IPP_TAG_INTEGER)) {
      job = cups()->getInteger(id, 0);
    }
  }
  cups()->deleteIpp(response);
  return job;
}

void cancelJob(http_t* http, int job) {
  ipp_t* request = cups()->newRequest(IPP_OP_CANCEL_JOB);
  cups()->addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                    serverUri("/jobs/", std::to_string(job)).c_str());
  cups()->addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                    cups()->user());
  cups()->deleteIpp(cups()->doRequest(http, request, "/jobs/"));
}

}  // namespace

CupsPort::CupsPort(std::string queue, std::chrono::milliseconds answerTimeout)
    : queue_(std::move(queue)), answerTimeout_(answerTimeout) {}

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
// part of a report. Every wait on the server is bounded (answerTimeout_).
int CupsPort::submit() {
  bool timedOut = false;
  auto failure = [&timedOut] {
    return numbers::codeNumber(timedOut ? numbers::FailureCode::deviceTimeout
                                        : numbers::FailureCode::deviceFault);
  };
  Http http = connectBounded(answerTimeout_, timedOut);
  if (!http) return failure();
  // A named queue is not looked up again (the lookup of a name the server does not answer
  // for goes on to search the network, unbounded): a queue that is gone refuses the job.
  // The default destination's name is found on this connection.
  std::string name = queue_.substr(0, queue_.find('/'));
  if (name.empty()) {
    Dest dest(cups()->getNamedDest(http.get(), nullptr, nullptr));
    if (!dest) return failure();
    name = dest->name;
  }
  int job = createJob(http.get(), name);
  if (job <= 0) return failure();

  bool sent = ::lseek(spool_, 0, SEEK_SET) == 0 &&
              cups()->startDocument(http.get(), name.c_str(), job, kJobTitle, CUPS_FORMAT_RAW, 1) ==
                  HTTP_STATUS_CONTINUE;
  char buffer[16384];
  while (sent) {
    ssize_t n = ::read(spool_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sent = n == 0;
      break;
    }
    sent = cups()->writeRequestData(http.get(), buffer, static_cast<std::size_t>(n)) ==
           HTTP_STATUS_CONTINUE;
  }
  if (sent) sent = cups()->finishDocument(http.get(), name.c_str()) == IPP_STATUS_OK;
  if (sent) return 0;

  // The document request may stand half done on this connection: cancel on a fresh one.
  const int code = failure();
  http.reset();
  bool cancelTimedOut = false;
  if (Http cancel = connectBounded(std::min(answerTimeout_, kCancelTimeout), cancelTimedOut)) {
    cancelJob(cancel.get(), job);
  }
  return code;
}

std::optional<std::string> checkPrintQueue(const std::string& queue) {
  if (cups() == nullptr) {
    return "no print server answers: " + noLibraryText() + ", so the print queue " + queue +
           " cannot be used";
  }
  if (lookUp(queue)) return std::nullopt;
  ipp_t* request = cups()->newRequest(IPP_OP_CUPS_GET_PRINTERS);
  cups()->addString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                    "printer-name");
  Ipp response(cups()->doRequest(CUPS_HTTP_DEFAULT, request, "/"));
  if (!response) {
    return "no print server answers at " + serverName() + ", so the print queue " + queue +
           " cannot be used";
  }
  // A server without queues answers "not found".
  const ipp_status_t status = cups()->getStatusCode(response.get());
  if (status > IPP_STATUS_OK_CONFLICTING && status != IPP_STATUS_ERROR_NOT_FOUND) {
    return "the print server " + serverName() + " has no print queue " + queue +
           " and does not list its queues (" + cups()->lastErrorString() + ")";
  }
  std::vector<std::string> names;
  for (ipp_attribute_t* attribute =
           cups()->findAttribute(response.get(), "printer-name", IPP_TAG_NAME);
       attribute != nullptr;
       attribute = cups()->findNextAttribute(response.get(), "printer-name", IPP_TAG_NAME)) {
    if (const char* name = cups()->getString(attribute, 0, nullptr)) names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  std::string line = "the print server " + serverName() + " has no print queue " + queue;
  if (names.empty()) return line + "; it has no queues at all";
  line += "; its queues are";
  for (std::size_t k = 0; k < names.size(); ++k) line += (k == 0 ? " " : ", ") + names[k];
  return line;
}

}  // namespace console
