#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "console/files_port.hpp"
#include "console/panels.hpp"
#include "console/printer_port.hpp"
#include "console/screen.hpp"
#include "numbers/failure.hpp"

namespace console {

using numbers::codeNumber;
using numbers::FailureCode;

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

  /// The files the program reads and writes.
  virtual Files& files() = 0;

  /// The printer the program prints to.
  virtual PrinterPort& printer() = 0;

  /// The directory a drive letter stands for ('\0': the current directory), ending in '/'
  /// or empty for the current directory. A letter the platform does not know gives nullopt.
  virtual std::optional<std::string> driveDirectory(char drive) = 0;
};

}  // namespace console
