#include "platforms/files/posix_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "numbers/failure.hpp"

namespace console {

using numbers::codeNumber;
using numbers::FailureCode;

namespace {

/// The directory part of `path` ("" for the current directory) and the name after it.
std::string directoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// `count` letters and digits, hard to guess: the name of a temporary file is never known
/// before it is made.
std::string randomName(std::size_t count) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[16] = {};
  if (count > sizeof bytes) count = sizeof bytes;
  if (::getrandom(bytes, count, GRND_NONBLOCK) != static_cast<ssize_t>(count)) {
    // No entropy yet: the clock and the process; O_EXCL still keeps the name unique.
    static unsigned counter = 0;
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    unsigned long long mix = static_cast<unsigned long long>(ts.tv_nsec) ^
                             (static_cast<unsigned long long>(::getpid()) << 32) ^ ++counter;
    for (std::size_t k = 0; k < count;
         ++k, mix = mix * 6364136223846793005ULL + 1442695040888963407ULL) {
      bytes[k] = static_cast<unsigned char>(mix >> 56);
    }
  }
  std::string name;
  for (std::size_t k = 0; k < count; ++k) name += kAlphabet[bytes[k] % (sizeof kAlphabet - 1)];
  return name;
}

/// Writes the contents of `source` over `target` (through links), cut to the new length
/// and synced; 0 or minus the failure code.
int copyContents(const std::string& source, const std::string& target, bool (*endAsked)()) {
  auto retry = [endAsked] { return errno == EINTR && (endAsked == nullptr || !endAsked()); };
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (in < 0) return -PosixFiles::failureCode(errno);
  int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (out < 0) {
    const int code = -PosixFiles::failureCode(errno);
    ::close(in);
    return code;
  }
  int code = 0;
  struct stat st {};
  if (::fstat(out, &st) != 0 || !S_ISREG(st.st_mode)) code = -codeNumber(FailureCode::badFileName);
  char buffer[4096];
  off_t length = 0;
  while (code == 0) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && retry()) continue;
    if (n < 0) {
      code = -PosixFiles::failureCode(errno);
      break;
    }
    if (n == 0) break;
    ssize_t done = 0;
    while (done < n) {
      ssize_t w = ::pwrite(out, buffer + done, static_cast<std::size_t>(n - done), length + done);
      if (w < 0 && retry()) continue;
      if (w <= 0) {
        code = w < 0 ? -PosixFiles::failureCode(errno) : -codeNumber(FailureCode::diskFull);
        break;
      }
      done += w;
    }
    length += n;
  }
  if (code == 0 && ::ftruncate(out, length) != 0) code = -PosixFiles::failureCode(errno);
  if (code == 0 && ::fsync(out) != 0 && errno != EINVAL) code = -PosixFiles::failureCode(errno);
  ::close(out);
  ::close(in);
  return code;
}

}  // namespace

PosixFiles::~PosixFiles() {
  for (int& fd : descriptors_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int PosixFiles::failureCode(int error) {
  switch (error) {
    case ENOENT:
      return codeNumber(FailureCode::fileNotFound);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return codeNumber(FailureCode::diskFull);
    case EROFS:
    case EACCES:
    case EPERM:
    case ETXTBSY:
      return codeNumber(FailureCode::diskWriteProtect);
    case EMFILE:
    case ENFILE:
      return codeNumber(FailureCode::tooManyFiles);
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
    case ELOOP:
      return codeNumber(FailureCode::badFileName);
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
      return codeNumber(FailureCode::diskNotReady);
    case EBADF:
      return codeNumber(FailureCode::badFileNumber);
    case EBUSY:
      return codeNumber(FailureCode::fileAlreadyOpen);
    case EIO:
    default:
      return codeNumber(FailureCode::deviceIoError);
  }
}

int PosixFiles::descriptor(int handle) const {
  if (handle < 0 || handle >= kMaxHandles) return -1;
  return descriptors_[handle];
}

int PosixFiles::freeSlot() const {
  for (int slot = 0; slot < kMaxHandles; ++slot) {
    if (descriptors_[slot] < 0) return slot;
  }
  return -1;
}

int PosixFiles::openFile(const std::string& path, FileMode mode) {
  if (path.empty() || path.find('\0') != std::string::npos)
    return -codeNumber(FailureCode::badFileName);
  const int slot = freeSlot();
  if (slot < 0) return -codeNumber(FailureCode::tooManyFiles);
  // Only plain files hold records, pictures or reports. Anything else is refused before it
  // is opened, since opening a FIFO or a device could wait for ever or act on the device.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return -codeNumber(FailureCode::badFileName);
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  switch (mode) {
    case FileMode::readExisting:
      flags |= O_RDONLY;
      break;
    case FileMode::readWriteExisting:
      flags |= O_RDWR;
      break;
    case FileMode::createReplace:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0644);
  } while (fd < 0 && retry());
  if (fd < 0) {
    const int error = errno;
    // A FIFO put in place since the look above: refused like any other non-file.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return -codeNumber(FailureCode::badFileName);
    return -failureCode(error);
  }
  // The same look at what was opened, against a swap since the first; the file is then
  // read and written with ordinary, waiting calls.
  const int status = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
      ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -codeNumber(FailureCode::badFileName);
  }
  descriptors_[slot] = fd;
  return slot;
}

long PosixFiles::readAt(int handle, std::int64_t offset, std::span<std::uint8_t> out) {
  int fd = descriptor(handle);
  if (fd < 0) return -codeNumber(FailureCode::badFileNumber);
  if (offset < 0) return -codeNumber(FailureCode::badRecordNumber);
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(fd, out.data() + done, out.size() - done,
                        static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && retry()) continue;
    if (n < 0) return -failureCode(errno);
    if (n == 0) break;  // end of file
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

long PosixFiles::writeAt(int handle, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  int fd = descriptor(handle);
  if (fd < 0) return -codeNumber(FailureCode::badFileNumber);
  if (offset < 0) return -codeNumber(FailureCode::badRecordNumber);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && retry()) continue;
    if (n < 0) return -failureCode(errno);
    if (n == 0) return -codeNumber(FailureCode::diskFull);  // nothing more fits
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

int PosixFiles::syncFile(int handle) {
  int fd = descriptor(handle);
  if (fd < 0) return -codeNumber(FailureCode::badFileNumber);
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return -failureCode(errno);
  return 0;
}

std::int64_t PosixFiles::fileSize(int handle) {
  int fd = descriptor(handle);
  if (fd < 0) return -codeNumber(FailureCode::badFileNumber);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -failureCode(errno);
  return static_cast<std::int64_t>(st.st_size);
}

int PosixFiles::truncateFile(int handle, std::int64_t length) {
  int fd = descriptor(handle);
  if (fd < 0) return -codeNumber(FailureCode::badFileNumber);
  if (length < 0) return -codeNumber(FailureCode::badRecordNumber);
  while (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return -failureCode(errno);
  }
  return 0;
}

int PosixFiles::closeFile(int handle) {
  int fd = descriptor(handle);
  if (fd < 0) return -codeNumber(FailureCode::badFileNumber);
  descriptors_[handle] = -1;
  // The descriptor is gone whatever close reports; an error still reaches the program.
  if (::close(fd) != 0 && errno != EINTR) return -failureCode(errno);
  return 0;
}

int PosixFiles::replaceFile(const std::string& source, const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || st.st_nlink > 1)) {
    // A renamed file would cut the link: the linked file is rewritten where it lies,
    // so that every name of it sees the new contents.
    const int code = copyContents(source, target, endAsked_);
    ::unlink(source.c_str());
    return code;
  }
  if (::rename(source.c_str(), target.c_str()) != 0) return -failureCode(errno);
  return 0;
}

int PosixFiles::renameFile(const std::string& source, const std::string& target) {
  if (::rename(source.c_str(), target.c_str()) != 0) return -failureCode(errno);
  return 0;
}

int PosixFiles::checkReplaceable(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos)
    return -codeNumber(FailureCode::badFileName);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : -failureCode(errno);
  return S_ISREG(st.st_mode) ? 0 : -codeNumber(FailureCode::badFileName);
}

int PosixFiles::removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return -failureCode(errno);
  return 0;
}

int PosixFiles::createTemporaryFile(const std::string& target, std::string& path) {
  if (target.empty() || target.find('\0') != std::string::npos)
    return -codeNumber(FailureCode::badFileName);
  const int slot = freeSlot();
  if (slot < 0) return -codeNumber(FailureCode::tooManyFiles);
  // The new file takes the permission bits and, where allowed, the owner of the file it
  // is to replace; a file that replaces nothing gets the usual bits the umask leaves.
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  const std::string dir = directoryOf(target);
  const std::string name = target.substr(dir.size());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate =
        dir + name + "." + (nameSource_ != nullptr ? nameSource_(6) : randomName(6)) + ".new";
    // A new name, made here and now: nothing planted under it can be followed or reused.
    int fd;
    do {
      fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                  replacing ? 0600 : 0644);
    } while (fd < 0 && retry());
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -failureCode(errno);
    if (replacing && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
      [[maybe_unused]] int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    if (replacing && ::fchmod(fd, old.st_mode & 0777) != 0) {
      const int code = -failureCode(errno);
      ::unlink(candidate.c_str());
      ::close(fd);
      return code;
    }
    descriptors_[slot] = fd;
    path = candidate;
    return slot;
  }
  return -codeNumber(FailureCode::deviceIoError);
}

int PosixFiles::syncDirectory(const std::string& path) {
  const std::string dir = directoryOf(path);
  // A directory that cannot be opened cannot be synced either; the rename stands.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int code = 0;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) code = -failureCode(errno);
  ::close(fd);
  return code;
}

int PosixFiles::lockFile(int handle) {
  int fd = descriptor(handle);
  if (fd < 0) return -codeNumber(FailureCode::badFileNumber);
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && retry());
  if (result == 0) return 0;
  if (errno == EWOULDBLOCK) return -codeNumber(FailureCode::fileAlreadyOpen);
  // A file system without locks: there is nothing to agree on with another copy.
  if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return 0;
  return -failureCode(errno);
}

int PosixFiles::sameFile(int handle, const std::string& path) {
  int fd = descriptor(handle);
  if (fd < 0) return -codeNumber(FailureCode::badFileNumber);
  struct stat open {};
  struct stat named {};
  if (::fstat(fd, &open) != 0) return -failureCode(errno);
  if (::stat(path.c_str(), &named) != 0) return -failureCode(errno);
  if (open.st_dev != named.st_dev || open.st_ino != named.st_ino)
    return -codeNumber(FailureCode::fileNotFound);
  return 0;
}

}  // namespace console
