#pragma once

#include <array>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

#include "console/files_port.hpp"

namespace console {

/// The files on a POSIX system: whole-record pread/pwrite, fsync and rename, with every
/// operating-system error turned into the program's failure code. Only regular files are
/// opened, and no open waits (a FIFO or device is refused).
class PosixFiles : public Files {
 public:
  /// With `endAsked`, a system call interrupted by a signal is not tried again once
  /// `endAsked()` is true: it fails, so that the program can end.
  explicit PosixFiles(bool (*endAsked)() = nullptr) : endAsked_(endAsked) { descriptors_.fill(-1); }
  ~PosixFiles() override;
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;

  int openFile(const std::string& path, FileMode mode) override;
  long readAt(int handle, std::int64_t offset, std::span<std::uint8_t> out) override;
  long writeAt(int handle, std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  int syncFile(int handle) override;
  std::int64_t fileSize(int handle) override;
  int truncateFile(int handle, std::int64_t length) override;
  int closeFile(int handle) override;
  int replaceFile(const std::string& source, const std::string& target) override;
  int renameFile(const std::string& source, const std::string& target) override;
  int checkReplaceable(const std::string& path) override;
  int removeFile(const std::string& path) override;
  int createTemporaryFile(const std::string& target, std::string& path) override;
  int syncDirectory(const std::string& path) override;
  int lockFile(int handle) override;
  int sameFile(int handle, const std::string& path) override;

  /// The program's failure code for an errno value: ENOENT 53, ENOSPC 61, EROFS 70, ...
  static int failureCode(int error);

  /// Where the random part of a temporary file's name comes from: `count` letters and
  /// digits. A test gives its own to know the names the next temporary files try.
  using NameSource = std::string (*)(std::size_t count);
  void setNameSource(NameSource source) { nameSource_ = source; }

 private:
  static constexpr int kMaxHandles = 32;
  std::array<int, kMaxHandles> descriptors_;
  bool (*endAsked_)();
  NameSource nameSource_ = nullptr;  // nullptr: hard to guess, from the system
  int descriptor(int handle) const;
  int freeSlot() const;
  /// True when an interrupted call is to be tried again.
  bool retry() const { return errno == EINTR && (endAsked_ == nullptr || !endAsked_()); }
};

}  // namespace console
