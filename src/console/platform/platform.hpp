#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "console/panels.hpp"
#include "console/screen.hpp"
#include "numbers/failure.hpp"

namespace console {

using numbers::codeNumber;
using numbers::FailureCode;

/// How a file is opened.
enum class FileMode {
  readExisting,       // read only; fails with 53 when missing
  readWriteExisting,  // read and write, never truncated; fails with 53 when missing
  createReplace,      // write; a new empty file, an existing one is replaced
};

/// The only door to the real machine. It holds no behaviour rule: the Console decides
/// what is shown, heard and stored, a platform only carries it out.
class Platform {
 public:
  virtual ~Platform() = default;

  /// Shows the screen. With `urgent` false a platform may drop the frame when it drew one
  /// less than about 1/60 s ago; the Console passes true whenever it waits for a key.
  virtual void present(const Screen& screen, bool urgent) = 0;

  /// The terminal's size when the panels are on and it has cells beside or below the
  /// screen; 0 x 0 otherwise (the panels are off, or the terminal is 80 x 25 or smaller).
  virtual GridSize panelRoom() { return {}; }

  /// Shows the panel grid beside and below the screen. A grid of another size than the
  /// terminal's (it was resized since) is not shown.
  virtual void presentPanels(const PanelGrid& /*grid*/) {}

  /// The next key if one is waiting; never waits.
  virtual std::optional<Key> nextKey() = 0;

  /// The system's UTC clock, microseconds since 1970-01-01 00:00:00.
  virtual std::int64_t nowMicros() = 0;

  /// Waits until the given time; with `wakeOnKey` returns early when a key arrives.
  virtual void sleepUntil(std::int64_t micros, bool wakeOnKey) = 0;

  /// Schedules a tone of `hz` starting at `startMicros` (platform clock) for `durationMicros`.
  /// Tones are given in the order they sound; a frequency of 0 is a rest.
  virtual void tone(double hz, std::int64_t startMicros, std::int64_t durationMicros) = 0;

  /// Stops every tone at once, also those scheduled for later.
  virtual void silence() = 0;

  /// Base I/O address of the first printer adapter, 0 when there is none.
  virtual std::uint16_t printerPortAddress() = 0;

  /// Reads an I/O port (the printer's status port is base + 1).
  virtual std::uint8_t readPort(std::uint16_t port) = 0;

  /// Sends bytes to the printer; 0 on success or a failure code (24, 25, 27, 57).
  virtual int printerWrite(std::span<const std::uint8_t> bytes) = 0;

  /// Ends the printer output of one channel: with `complete` the bytes written since the
  /// last end are a whole document (a print queue prints them now); without it the
  /// program ends with the document unfinished and a queue drops it. 0 or a failure code.
  /// A printer that prints as it is written has nothing to end.
  virtual int printerClose(bool /*complete*/) { return 0; }

  /// The directory a drive letter stands for ('\0': the current directory), ending in '/'
  /// or empty for the current directory. A letter the platform does not know gives nullopt.
  virtual std::optional<std::string> driveDirectory(char drive) = 0;

  // Files. Operations return a handle or a byte count >= 0, or minus a failure code
  // (ENOENT 53, ENOSPC 61, EROFS/EACCES 70, EIO 57, ...). Only regular files open (any
  // other kind fails with 64), and no operation waits for ever.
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
