#pragma once

// A realtime mode on the HeadlessPlatform: data files built from values in its temporary
// directory, keys scheduled on the virtual clock, and every presented frame recorded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "activity/next.hpp"
#include "console/console.hpp"
#include "console/panels.hpp"
#include "console/platform/headless_platform.hpp"
#include "orbit/model_types.hpp"
#include "realtime/realtime.hpp"
#include "support/utc.hpp"

namespace realtime::testing {

using support::utcMicros;

/// The worked element set of the orbit model (epoch 87 day 100.5, inclination 98.7, ...).
orbit::ElementSet workedSet(std::string name = "WORKED");

/// One presented frame: when, in which mode, and its text rows.
struct Frame {
  std::int64_t micros = 0;
  console::ScreenMode mode = console::ScreenMode::text;
  std::vector<std::string> rows;  // rows[r - 1] is row r as text
  const std::string& row(int r) const { return rows[static_cast<std::size_t>(r - 1)]; }
};

/// Passes everything to a HeadlessPlatform and keeps a copy of every frame.
class RecordingPlatform : public console::Platform {
 public:
  explicit RecordingPlatform(console::HeadlessPlatform& inner) : inner_(inner) {}
  const std::vector<Frame>& frames() const { return frames_; }
  /// Every panel grid presented, with the time it came.
  struct PanelFrame {
    std::int64_t micros = 0;
    console::PanelGrid grid;
  };
  const std::vector<PanelFrame>& panelFrames() const { return panelFrames_; }

  void present(const console::Screen& screen, bool urgent) override;
  console::GridSize panelRoom() override { return inner_.panelRoom(); }
  void presentPanels(const console::PanelGrid& grid) override;
  std::optional<console::Key> nextKey() override { return inner_.nextKey(); }
  std::int64_t nowMicros() override { return inner_.nowMicros(); }
  void sleepUntil(std::int64_t micros, bool wakeOnKey) override {
    inner_.sleepUntil(micros, wakeOnKey);
  }
  void tone(double hz, std::int64_t start, std::int64_t duration) override {
    inner_.tone(hz, start, duration);
  }
  void silence() override { inner_.silence(); }
  std::uint16_t printerPortAddress() override { return inner_.printerPortAddress(); }
  std::uint8_t readPort(std::uint16_t port) override { return inner_.readPort(port); }
  int printerWrite(std::span<const std::uint8_t> bytes) override {
    return inner_.printerWrite(bytes);
  }
  int printerClose(bool complete) override { return inner_.printerClose(complete); }
  std::optional<std::string> driveDirectory(char drive) override {
    return inner_.driveDirectory(drive);
  }
  int openFile(const std::string& path, console::FileMode mode) override {
    return inner_.openFile(path, mode);
  }
  long readAt(int handle, std::int64_t offset, std::span<std::uint8_t> out) override {
    return inner_.readAt(handle, offset, out);
  }
  long writeAt(int handle, std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    return inner_.writeAt(handle, offset, bytes);
  }
  int syncFile(int handle) override { return inner_.syncFile(handle); }
  std::int64_t fileSize(int handle) override { return inner_.fileSize(handle); }
  int truncateFile(int handle, std::int64_t length) override {
    return inner_.truncateFile(handle, length);
  }
  int closeFile(int handle) override { return inner_.closeFile(handle); }
  int replaceFile(const std::string& source, const std::string& target) override {
    return inner_.replaceFile(source, target);
  }
  int renameFile(const std::string& source, const std::string& target) override {
    return inner_.renameFile(source, target);
  }
  int checkReplaceable(const std::string& path) override { return inner_.checkReplaceable(path); }
  int removeFile(const std::string& path) override { return inner_.removeFile(path); }
  int createTemporaryFile(const std::string& target, std::string& path) override {
    return inner_.createTemporaryFile(target, path);
  }
  int syncDirectory(const std::string& path) override { return inner_.syncDirectory(path); }
  int lockFile(int handle) override { return inner_.lockFile(handle); }
  int sameFile(int handle, const std::string& path) override {
    return inner_.sameFile(handle, path);
  }

 private:
  console::HeadlessPlatform& inner_;
  std::vector<Frame> frames_;
  std::vector<PanelFrame> panelFrames_;
};

/// A realtime mode about to be entered: the clock screen has just handed over (graphics
/// mode, cleared), the station is at latitude 40, west longitude 75, 100 m.
class RealtimeRun {
 public:
  explicit RealtimeRun(std::int64_t startMicros = utcMicros(1987, 4, 10, 14, 20, 0));

  void writeElements(const std::vector<orbit::ElementSet>& sets);
  void writeStation(std::string_view callsign, std::string_view location, float heightM,
                    float westLongitude, float latitude);
  void writeMap();

  /// Schedules a key `millis` after the start of the run.
  void keyAt(std::int64_t millis, console::Key key);
  void textAt(std::int64_t millis, std::string_view text);

  /// Enters the realtime mode with the clock's display date and runs it to its end.
  activity::Next run();

  /// Virtual milliseconds since the start.
  std::int64_t elapsedMillis() const { return (headless.now() - start) / 1000; }

  RealtimeSettings settings;  // what the command line asked (nothing by default)
  console::HeadlessPlatform headless;
  RecordingPlatform recorder{headless};
  console::Console con{recorder};
  std::int64_t start = 0;
};

}  // namespace realtime::testing
