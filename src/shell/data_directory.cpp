/*
 * Finds the directory the program works in and fills it with copies of the bundled files where
 * needed. prepareDataDirectory leads: it either stays where it is or gets a place from
 * userDataDirectory, has seedDataDirectory fill it and then changes to it. That change holds for
 * the whole process, so a relative path means another place afterwards.
 */
#include "shell/data_directory.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace shell {
namespace fs = std::filesystem;

std::optional<std::string> userDataDirectory(const char* xdgDataHome, const char* home) {
  // An empty or relative value is passed over like a missing one, and HOME is tried next.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
    return std::string(xdgDataHome) + "/orbitdesk";
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/orbitdesk";
  return std::nullopt;
}

std::string bundledDataDirectory(const std::string& relative) {
  std::error_code error;
  // On Linux this link names the running program's file. From /usr/bin/orbitdesk,
  // "../share/orbitdesk" becomes /usr/share/orbitdesk. If the link cannot be read, the empty
  // result makes prepareDataDirectory do nothing.
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return (program.parent_path() / relative).lexically_normal().string();
}

std::string seedDataDirectory(const std::string& bundled, const std::string& directory) {
  std::error_code error;
  fs::create_directories(directory, error);
  if (error) return directory + ": " + error.message();
  for (const char* name : kDataFiles) {
    const fs::path target = fs::path(directory) / name;
    // The link itself is looked at, not its target, so even a link that leads nowhere counts as
    // present and is not replaced.
    if (fs::exists(fs::symlink_status(target, error))) continue;
    // Copied beside its place and renamed into it, so no half file is ever taken for data.
    const fs::path partial = fs::path(directory) / (std::string(name) + ".new");
    // Overwriting lets a partial copy from an interrupted run be replaced instead of stopping this
    // one.
    fs::copy_file(fs::path(bundled) / name, partial, fs::copy_options::overwrite_existing, error);
    // The copy is the user's to edit, also where the bundled file is read-only.
    if (!error)
      fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write,
                      fs::perm_options::add, error);
    if (!error) fs::rename(partial, target, error);
    // Files seeded before the failure stay, and a later run copies only those still missing.
    if (error) {
      std::error_code ignored;
      fs::remove(partial, ignored);
      return target.string() + ": " + error.message();
    }
  }
  return "";
}

std::string prepareDataDirectory(const std::string& bundled) {
  bool anyHere = false;
  for (const char* name : kDataFiles) anyHere = anyHere || ::access(name, F_OK) == 0;
  std::error_code error;
  if (anyHere || bundled.empty() || !fs::is_directory(bundled, error)) return "";
  std::optional<std::string> directory =
      userDataDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!directory) return "neither XDG_DATA_HOME nor HOME names a data directory";
  std::string failed = seedDataDirectory(bundled, *directory);
  if (!failed.empty()) return failed;
  if (::chdir(directory->c_str()) != 0) return *directory + ": " + std::strerror(errno);
  return "";
}

}  // namespace shell
