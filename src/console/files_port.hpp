#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace console {

/// How a file is opened.
enum class FileMode {
  readExisting,       // read only; fails with 53 when missing
  readWriteExisting,  // read and write, never truncated; fails with 53 when missing
  createReplace,      // write; a new empty file, an existing one is replaced
};

/// The files the program reads and writes. Operations return a handle or a byte count
/// >= 0, or minus a failure code (ENOENT 53, ENOSPC 61, EROFS/EACCES 70, EIO 57, ...).
/// Only regular files open (any other kind fails with 64), and no operation waits for ever.
class Files {
 public:
  virtual ~Files() = default;

  virtual int openFile(const std::string& path, FileMode mode) = 0;
  virtual long readAt(int handle, std::int64_t offset, std::span<std::uint8_t> out) = 0;
  virtual long writeAt(int handle, std::int64_t offset, std::span<const std::uint8_t> bytes) = 0;
  virtual int syncFile(int handle) = 0;
  virtual std::int64_t fileSize(int handle) = 0;
  /// Cuts the file to `length` bytes.
  virtual int truncateFile(int handle, std::int64_t length) = 0;
  virtual int closeFile(int handle) = 0;
  /// Replaces `target` by `source` in one step (rename).
  virtual int replaceFile(const std::string& source, const std::string& target) = 0;
  /// Gives `source` the name `target` in one step (rename): whatever `target` named, a link
  /// included, is replaced, never written through.
  virtual int renameFile(const std::string& source, const std::string& target) = 0;
  /// 0 when `path` names nothing or a regular file; 64 when it names anything else (a link,
  /// a directory, a FIFO, a device). Nothing found there is opened or followed.
  virtual int checkReplaceable(const std::string& path) = 0;
  virtual int removeFile(const std::string& path) = 0;
  /// Makes a new file of a unique name in the directory of `target`, open for reading and
  /// writing, with the permission bits `target` has; never follows or reuses anything
  /// found under that name. Its name goes to `path`.
  virtual int createTemporaryFile(const std::string& target, std::string& path) = 0;
  /// Pushes the directory entries of the directory holding `path` to the disk.
  virtual int syncDirectory(const std::string& path) = 0;
  /// Takes the advisory lock of an open file for this handle without waiting: 0, or 55
  /// when another holder has it.
  virtual int lockFile(int handle) = 0;
  /// 0 when `path` still names the file open under `handle`; 53 when it names another
  /// one or none.
  virtual int sameFile(int handle, const std::string& path) = 0;
};

}  // namespace console
