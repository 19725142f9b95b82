#pragma once

#include <stdexcept>
#include <string>

namespace tool_common {

/// A data file that cannot be read, replaced or locked: the message names it and says why.
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The directory of the data files a tool uses when none is named, as orbitdesk finds its
/// own: `here` (returned as "") when it holds any of the program's data files, else the
/// user's data directory ($XDG_DATA_HOME/orbitdesk or $HOME/.local/share/orbitdesk, with a
/// trailing "/") when it exists, else "" again.
std::string dataFileDirectory(const std::string& here, const char* xdgDataHome, const char* home);

/// The path of the data file `name` in the dataFileDirectory of the current directory and
/// the environment: "SATKEP.DAT", or "/home/op/.local/share/orbitdesk/SATKEP.DAT".
std::string defaultDataFile(const std::string& name);

/// The bytes of a file that must be a regular one. It is opened without waiting, so a FIFO
/// without a writer cannot hang the tool, and refused when it is a directory, FIFO, device
/// or socket. Throws FileError.
std::string readRegularFile(const std::string& path);

/// The file to write for `path`: the path itself when nothing is there yet or it is a
/// regular file; the file a symbolic link names (the last of a chain), so that the file is
/// replaced in its own directory and the link stays. Throws FileError for a link to
/// nothing and for anything but a regular file.
std::string replaceablePath(const std::string& path);

/// The editors' advisory lock (flock) on a data file, held from construction to
/// destruction while a tool replaces the file. A file that does not exist yet needs none.
/// Throws FileError while another program, such as orbitdesk in one of its editors,
/// holds the lock.
class EditorLock {
 public:
  explicit EditorLock(const std::string& path);
  ~EditorLock();
  EditorLock(const EditorLock&) = delete;
  EditorLock& operator=(const EditorLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace tool_common
