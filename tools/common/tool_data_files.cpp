/*
 * Locates the tools' data files, reads them whole, and prepares their replacement by resolving
 * links and taking an advisory lock. Reading and locking open the file first and then check the
 * open descriptor, so the answer concerns the file in hand and not whatever the name points to by
 * then. System errors in these steps become a FileError that names the path, while the directory
 * search quietly falls back to an empty prefix.
 */
#include "tool_data_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shell/data_directory.hpp"

namespace tool_common {
namespace {

// What a file that is no regular one is, for a message.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Follows links, so a link to a directory counts; a path that cannot be examined counts as no
// directory.
bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The name is appended as it is, so `directory` must be empty or end with a slash.
bool holdsDataFile(const std::string& directory) {
  for (const char* name : shell::kDataFiles) {
    if (::access((directory + name).c_str(), F_OK) == 0) return true;
  }
  return false;
}

}  // namespace

std::string dataFileDirectory(const std::string& here, const char* xdgDataHome, const char* home) {
  // An empty `here` stays empty: a slash added to it would turn a relative name into one under the
  // root.
  const std::string hereWithSlash = here.empty() || here.ends_with('/') ? here : here + "/";
  if (holdsDataFile(hereWithSlash)) return "";
  const std::optional<std::string> user = shell::userDataDirectory(xdgDataHome, home);
  if (user && isDirectory(*user)) return *user + "/";
  return "";
}

std::string defaultDataFile(const std::string& name) {
  return dataFileDirectory("", std::getenv("XDG_DATA_HOME"), std::getenv("HOME")) + name;
}

std::string readRegularFile(const std::string& path) {
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, so the type check below
    // gets its turn to refuse it.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw FileError("cannot read " + path + ": " + std::strerror(errno));
  // Closes the descriptor on every way out, the throws included. It points at the local fd, which
  // is declared earlier and so outlives it.
  const auto closed = std::unique_ptr<int, void (*)(int*)>(&fd, [](int* f) { ::close(*f); });
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw FileError("cannot read " + path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) {
    throw FileError("cannot read " + path + ": it is " + kindOf(st.st_mode) +
                    ", not a regular file");
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError("cannot read " + path + ": " + std::strerror(errno));
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::string replaceablePath(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, not its target. A name that does not exist yet is accepted
  // unchanged.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return path;
    throw FileError("cannot write " + path + ": " + std::strerror(errno));
  }
  std::string target = path;
  if (S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
      throw FileError("cannot write " + path + ": it is a link to " +
                      (errno == ENOENT ? std::string("a file that does not exist")
                                       : std::string(std::strerror(errno))));
    }
    target = resolved;
    // st still describes the link; it is filled again so that the type check below judges the
    // target.
    if (::stat(target.c_str(), &st) != 0) {
      throw FileError("cannot write " + path + ": " + std::strerror(errno));
    }
  }
  if (!S_ISREG(st.st_mode)) {
    throw FileError("cannot write " + path + ": it is " + kindOf(st.st_mode) +
                    "; only a regular file is replaced");
  }
  return target;
}

EditorLock::EditorLock(const std::string& path) {
  // The lock counts only on the file the name still names: one renamed into its place
  // between the opening and the lock is opened and locked again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int fd;
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENOENT) return;  // nothing there that an editor could hold
    if (fd < 0) throw FileError("cannot lock " + path + ": " + std::strerror(errno));
    int result;
    do {
      // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for its holder.
      result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    // Saved before close, which may overwrite errno; it means something only when result is not 0.
    const int error = errno;
    if (result != 0 && error == EWOULDBLOCK) {
      ::close(fd);
      throw FileError("cannot write " + path +
                      ": it is being edited (another program, such as orbitdesk in its "
                      "editor, holds its lock); nothing was written, try again when it is "
                      "left");
    }
    // A file system without locks leaves nothing to agree on with another program.
    if (result != 0 && error != ENOLCK && error != EOPNOTSUPP && error != EINVAL) {
      ::close(fd);
      throw FileError("cannot lock " + path + ": " + std::strerror(error));
    }
    struct stat open {};
    struct stat named {};
    // Device and inode together identify a file. On a mismatch the next attempt opens the name
    // afresh, and the third one ends in the throw below.
    if (::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
        open.st_dev == named.st_dev && open.st_ino == named.st_ino) {
      fd_ = fd;
      return;
    }
    ::close(fd);
  }
  throw FileError("cannot lock " + path + ": it is replaced again and again by another program");
}

EditorLock::~EditorLock() {
  // Closing the descriptor gives up the flock taken through it.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace tool_common
