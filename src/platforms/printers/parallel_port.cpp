/*
 * Writes report bytes straight to the Linux printer device and reads its status byte with an
 * ioctl. Whether the device exists is asked once, at construction, and address, status and write
 * all go by that answer. The first write opens the descriptor, later ones reuse it, and endJob
 * closes it, so a further write opens the device again.
 */
#include "platforms/printers/parallel_port.hpp"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "numbers/failure.hpp"
#include "platforms/printers/printer_failure.hpp"

namespace console {

using numbers::codeNumber;
using numbers::FailureCode;
namespace {

constexpr std::uint16_t kPrinterBase = 0x378;
constexpr const char* kPrinterDevice = "/dev/lp0";
constexpr int kPrinterTimeoutMs = 10000;

}  // namespace

ParallelPort::ParallelPort(bool (*endAsked)()) : present_(present()), endAsked_(endAsked) {}

ParallelPort::~ParallelPort() {
  endJob(true);
}

bool ParallelPort::present() {
  struct stat st;
  return ::stat(kPrinterDevice, &st) == 0 && S_ISCHR(st.st_mode);
}

std::uint16_t ParallelPort::address() {
  return present_ ? kPrinterBase : 0;
}

std::uint8_t ParallelPort::status() {
  if (!present_) return 0xFF;  // nothing on the bus
  int fd = ::open(kPrinterDevice, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0xFF;
  int status = 0xFF;
  if (ioctl(fd, LPGETSTATUS, &status) < 0) status = 0xFF;
  ::close(fd);
  return static_cast<std::uint8_t>(status & 0xFF);
}

int ParallelPort::write(std::span<const std::uint8_t> bytes) {
  if (!present_) return codeNumber(FailureCode::deviceTimeout);
  if (fd_ < 0) {
    fd_ = ::open(kPrinterDevice, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return printerFailureCode(errno);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    // The device may take only part: of 100 bytes with 60 taken, the next round offers 40 from
    // offset 60.
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (interruptedToEnd()) return codeNumber(FailureCode::deviceTimeout);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EBUSY)) {
      // The printer is busy: wait a while for it, never for ever.
      pollfd out{fd_, POLLOUT, 0};
      // The limit holds for each wait, not for the whole write: after a wake-up the write is tried
      // again, and a later wait gets the full 10000 ms.
      int ready = poll(&out, 1, kPrinterTimeoutMs);
      if (ready > 0) continue;
      if (ready < 0 && errno == EINTR && !interruptedToEnd()) continue;
      return codeNumber(FailureCode::deviceTimeout);
    }
    // A write that returns 0 sets no errno, so it is reported as EIO, which gives 25.
    return printerFailureCode(n < 0 ? errno : EIO);
  }
  return 0;
}

bool ParallelPort::interruptedToEnd() const {
  return endAsked_ != nullptr && endAsked_();
}

// What was written is on the paper already: the port has nothing to keep or drop.
int ParallelPort::endJob(bool) {
  // The test lets the destructor call this again after a job has already ended.
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  return 0;
}

}  // namespace console
