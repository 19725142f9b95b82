#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "console/colours.hpp"
#include "numbers/failure.hpp"

namespace console {

using numbers::codeNumber;
using numbers::FailureCode;

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kGraphicsBytes = 16384;

enum class ScreenMode { text, graphics };

/// The byte of the graphics memory that holds pixel (x, y), 0 <= x < 640, 0 <= y < 200:
/// even scan lines from byte 0, odd ones from 8192, 80 bytes a line. graphicsByte(9, 3) is
/// 8192 + 80 + 1.
inline constexpr std::size_t graphicsByte(int x, int y) {
  return 8192 * static_cast<std::size_t>(y % 2) + 80 * static_cast<std::size_t>(y / 2) +
         static_cast<std::size_t>(x / 8);
}

/// One character cell: a code page 437 byte and its colours.
struct Cell {
  std::uint8_t ch = 32;
  std::uint8_t foreground = colour::white;  // 0..31; 16..31 blink
  std::uint8_t background = colour::black;  // 0..7
  bool operator==(const Cell&) const = default;
};

/// Everything the program can see: what a platform shows.
struct Screen {
  ScreenMode mode = ScreenMode::text;
  std::array<Cell, kRows * kColumns> cells{};
  /// Graphics memory: even scan lines from byte 0, odd ones from 8192, 80 bytes a line,
  /// leftmost pixel in the most significant bit.
  std::array<std::uint8_t, kGraphicsBytes> graphics{};
  std::uint8_t border = 0;
  std::uint8_t graphicsColour =
      colour::lightGreen;  // colour of lit pixels and text in graphics mode
  int cursorRow = 1;       // 1..25
  int cursorColumn = 1;    // 1..80
  bool cursorVisible = false;
  bool lineInput = false;  // a typed line is being read: the cursor shows on any screen

  const Cell& at(int row, int column) const { return cells[(row - 1) * kColumns + (column - 1)]; }
  Cell& at(int row, int column) { return cells[(row - 1) * kColumns + (column - 1)]; }
  bool pixel(int x, int y) const { return (graphics[graphicsByte(x, y)] >> (7 - x % 8)) & 1; }
};

/// The scan codes of the extended keys. F1 to F10 are 59 to 68 in a row.
namespace scan {
inline constexpr std::uint8_t shiftTab = 15;
inline constexpr std::uint8_t f1 = 59;
inline constexpr std::uint8_t f6 = 64;
inline constexpr std::uint8_t f9 = 67;
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t pageUp = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t pageDown = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t del = 83;
inline constexpr std::uint8_t ctrlLeft = 115;
inline constexpr std::uint8_t ctrlRight = 116;
inline constexpr std::uint8_t ctrlEnd = 117;
inline constexpr std::uint8_t ctrlPageDown = 118;
inline constexpr std::uint8_t ctrlHome = 119;
inline constexpr std::uint8_t ctrlPageUp = 132;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
}  // namespace scan

/// A key as the PC keyboard gives it: an ordinary character, an extended key (code 0 and
/// one of the `scan` codes), or the Break key (Ctrl-C).
struct Key {
  enum class Kind { ordinary, extended, breakKey };
  Kind kind = Kind::ordinary;
  std::uint8_t code = 0;  // the character code, or the scan code of an extended key
  bool operator==(const Key&) const = default;
};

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
