#include "console/platform/posix_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace console {

namespace {

constexpr int kBadFileNumber = 52;
constexpr int kDeviceIoError = 57;
constexpr int kBadFileName = 64;

/// Syncs the directory holding `path`, so a rename into it survives a power cut.
void syncDirectoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

/// Writes the contents of `source` over `target` (through links), cut to the new length
/// and synced; 0 or minus the failure code.
int copyContents(const std::string& source, const std::string& target) {
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return -PosixFiles::failureCode(errno);
  int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) {
    const int code = -PosixFiles::failureCode(errno);
    ::close(in);
    return code;
  }
  int code = 0;
  char buffer[4096];
  off_t length = 0;
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      code = -PosixFiles::failureCode(errno);
      break;
    }
    if (n == 0) break;
    ssize_t done = 0;
    while (done < n) {
      ssize_t w = ::pwrite(out, buffer + done, static_cast<std::size_t>(n - done), length + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        code = w < 0 ? -PosixFiles::failureCode(errno) : -61;
        break;
      }
      done += w;
    }
    if (code != 0) break;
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
      return 53;  // File not found
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 61;  // Disk full
    case EROFS:
    case EACCES:
    case EPERM:
    case ETXTBSY:
      return 70;  // Disk Write Protect
    case EMFILE:
    case ENFILE:
      return 67;  // Too many files
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
    case ELOOP:
      return kBadFileName;
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
      return 71;  // Disk not Ready
    case EBADF:
      return kBadFileNumber;
    case EBUSY:
      return 55;  // File already open
    case EIO:
    default:
      return kDeviceIoError;
  }
}

int PosixFiles::descriptor(int handle) const {
  if (handle < 0 || handle >= kMaxHandles) return -1;
  return descriptors_[handle];
}

int PosixFiles::openFile(const std::string& path, FileMode mode) {
  if (path.empty() || path.find('\0') != std::string::npos) return -kBadFileName;
  int slot = 0;
  while (slot < kMaxHandles && descriptors_[slot] >= 0) ++slot;
  if (slot == kMaxHandles) return -67;
  int flags = O_CLOEXEC;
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
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -failureCode(errno);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    // Only plain files hold records or reports; a directory or device is a bad name.
    ::close(fd);
    return -kBadFileName;
  }
  descriptors_[slot] = fd;
  return slot;
}

long PosixFiles::readAt(int handle, std::int64_t offset, std::span<std::uint8_t> out) {
  int fd = descriptor(handle);
  if (fd < 0) return -kBadFileNumber;
  if (offset < 0) return -63;
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(fd, out.data() + done, out.size() - done,
                        static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -failureCode(errno);
    if (n == 0) break;  // end of file
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

long PosixFiles::writeAt(int handle, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  int fd = descriptor(handle);
  if (fd < 0) return -kBadFileNumber;
  if (offset < 0) return -63;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -failureCode(errno);
    if (n == 0) return -61;  // nothing more fits
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

int PosixFiles::syncFile(int handle) {
  int fd = descriptor(handle);
  if (fd < 0) return -kBadFileNumber;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return -failureCode(errno);
  return 0;
}

std::int64_t PosixFiles::fileSize(int handle) {
  int fd = descriptor(handle);
  if (fd < 0) return -kBadFileNumber;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -failureCode(errno);
  return static_cast<std::int64_t>(st.st_size);
}

int PosixFiles::truncateFile(int handle, std::int64_t length) {
  int fd = descriptor(handle);
  if (fd < 0) return -kBadFileNumber;
  if (length < 0) return -63;
  while (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return -failureCode(errno);
  }
  return 0;
}

int PosixFiles::closeFile(int handle) {
  int fd = descriptor(handle);
  if (fd < 0) return -kBadFileNumber;
  descriptors_[handle] = -1;
  // The descriptor is gone whatever close reports; an error still reaches the program.
  if (::close(fd) != 0 && errno != EINTR) return -failureCode(errno);
  return 0;
}

int PosixFiles::replaceFile(const std::string& source, const std::string& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode) || st.st_nlink > 1) {
      // A renamed file would cut the link: the linked file is rewritten where it lies,
      // so that every name of it sees the new contents.
      const int code = copyContents(source, target);
      ::unlink(source.c_str());
      return code;
    }
    // The new file keeps the permission bits of the one it replaces.
    ::chmod(source.c_str(), st.st_mode & 07777);
  }
  if (::rename(source.c_str(), target.c_str()) != 0) return -failureCode(errno);
  syncDirectoryOf(target);
  return 0;
}

int PosixFiles::removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return -failureCode(errno);
  return 0;
}

}  // namespace console
