/*
 * Deletes temporary files that an interrupted replacement left beside the data files.
 * isTemporaryName judges the name alone; removeLeftOverFiles then checks type, owner and age
 * before it deletes. Its checks and removals go through one open directory descriptor, so they
 * stay in the same directory even if its path changes meanwhile.
 */
#include "shell/left_over_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "shell/data_directory.hpp"

namespace shell {
namespace {

constexpr std::size_t kRandomLength = 6;
constexpr std::time_t kAgeSeconds = 60;

bool letterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// `text` is `prefix`, then six letters or digits, then `suffix`.
bool randomBetween(std::string_view text, std::string_view prefix, std::string_view suffix) {
  // The exact length comes first, so prefix and suffix cannot overlap and six characters lie
  // between them. SATKEP.DAT.a1B2c3.new has 11 + 6 + 4 = 21.
  if (text.size() != prefix.size() + kRandomLength + suffix.size()) return false;
  if (!text.starts_with(prefix) || !text.ends_with(suffix)) return false;
  for (char c : text.substr(prefix.size(), kRandomLength)) {
    if (!letterOrDigit(c)) return false;
  }
  return true;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// `lead`, the file's name and a dot: the part of a temporary name before the random one.
std::string prefixOf(std::string_view lead, std::string_view file) {
  std::string prefix(lead);
  prefix.append(file);
  prefix.push_back('.');
  return prefix;
}

}  // namespace

bool isTemporaryName(std::string_view name) {
  for (const char* file : kProgramReplacedFiles) {
    if (randomBetween(name, prefixOf("", file), ".new")) return true;
  }
  for (const char* file : kToolReplacedFiles) {
    if (randomBetween(name, prefixOf(".", file), "")) return true;
  }
  return false;
}

std::vector<std::string> removeLeftOverFiles(const std::string& directory, std::time_t now) {
  std::vector<std::string> removed;
  const int dirFd =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return removed;
  // On success the descriptor belongs to the directory stream and is closed with it, so later
  // returns must not close it; on failure it is still ours to close.
  std::unique_ptr<DIR, DirCloser> dir(::fdopendir(dirFd));
  if (!dir) {
    ::close(dirFd);
    return removed;
  }
  // Only beside the data files: a directory without any of them is not the program's.
  bool holdsData = false;
  struct stat st {};
  for (const char* name : kDataFiles) {
    holdsData = holdsData || ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
  }
  // The report is not among kDataFiles, yet a directory that holds only a report counts too.
  holdsData = holdsData || ::fstatat(dirFd, "SATDATA.TXT", &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!holdsData) return removed;
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (!isTemporaryName(name)) continue;
    // Describes a link itself rather than its target, so the test for a regular file below turns
    // links away.
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != user) continue;
    // A younger file may still be in use by another running program. With now at 1000, a file
    // changed at 940 stays and one changed at 939 goes; a time in the future also keeps the file.
    if (st.st_mtim.tv_sec >= now - kAgeSeconds) continue;
    // A removal that fails is passed over and not listed. The path is plain joining, which is why
    // a named directory must end in '/'.
    if (::unlinkat(dirFd, name.c_str(), 0) == 0) removed.push_back(directory + name);
  }
  return removed;
}

}  // namespace shell
