#pragma once

// The headless platform that also keeps what the program showed: for messages that stand
// on the screen only while a tune plays, for the frames of a realtime run, for a row to act
// on when it first shows.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/panels.hpp"
#include "platforms/headless/headless_platform.hpp"

namespace support {

class RecordingPlatform : public console::HeadlessPlatform {
 public:
  /// With `keep` every frame is kept from the first on (keepFrames).
  explicit RecordingPlatform(std::int64_t startMicros = kDefaultStart, bool keep = false)
      : HeadlessPlatform(startMicros), keepFrames(keep) {}

  /// One presented frame: when, in which mode, and its text rows.
  struct Frame {
    std::int64_t micros = 0;
    console::ScreenMode mode = console::ScreenMode::text;
    std::vector<std::string> rows;  // rows[r - 1] is row r as text
    const std::string& row(int r) const { return rows[static_cast<std::size_t>(r - 1)]; }
  };
  /// One presented panel grid, with the time it came.
  struct PanelFrame {
    std::int64_t micros = 0;
    console::PanelGrid grid;
  };

  /// Keeps every frame and panel grid whole (a long run holds many).
  bool keepFrames;
  /// Keeps each row text shown, and runs the actions of whenShown.
  bool recording = false;

  const std::vector<Frame>& frames() const { return frames_; }
  const std::vector<PanelFrame>& panelFrames() const { return panelFrames_; }

  /// True when some shown row held `text`.
  bool wasShown(std::string_view text) const {
    return std::any_of(seen_.begin(), seen_.end(),
                       [&](const std::string& r) { return r.find(text) != std::string::npos; });
  }
  /// True when some shown row held `text` from column `column` on.
  bool wasShownAt(std::string_view text, int column) const {
    return std::any_of(seen_.begin(), seen_.end(), [&](const std::string& r) {
      return r.compare(static_cast<std::size_t>(column - 1), text.size(), text) == 0;
    });
  }
  /// Runs `action` once, when a row first shows `text` (another program acting on the
  /// files while this one waits on that screen, a key typed at a given moment).
  void whenShown(std::string text, std::function<void()> action) {
    actions_.emplace_back(std::move(text), std::move(action));
  }
  std::size_t rowsSeen() const { return seen_.size(); }
  /// Forgets the rows shown so far; the next frame's rows are all taken again.
  void forgetRows() {
    seen_.clear();
    compared_ = false;
  }

  void present(const console::Screen& screen, bool urgent) override {
    // Only the rows that changed since the frame before are taken: most frames repeat most
    // of the screen.
    std::array<bool, console::kRows + 1> changed{};
    for (int r = 1; recording && r <= console::kRows; ++r) {
      changed[r] = !compared_ || std::memcmp(&screen.at(r, 1), &lastScreen().at(r, 1),
                                             console::kColumns * sizeof(console::Cell)) != 0;
    }
    HeadlessPlatform::present(screen, urgent);
    if (keepFrames) {
      Frame frame{now(), screen.mode, {}};
      for (int r = 1; r <= console::kRows; ++r) frame.rows.push_back(row(r));
      frames_.push_back(std::move(frame));
    }
    compared_ = recording;
    for (int r = 1; recording && r <= console::kRows; ++r) {
      if (!changed[r]) continue;
      std::string text = row(r);
      rowShown(text);
      for (auto& [shown, action] : actions_) {
        if (action && text.find(shown) != std::string::npos) std::exchange(action, nullptr)();
      }
      seen_.insert(std::move(text));
    }
  }

  void presentPanels(const console::PanelGrid& grid) override {
    HeadlessPlatform::presentPanels(grid);
    if (keepFrames) panelFrames_.push_back(PanelFrame{now(), grid});
  }

 protected:
  /// Each row text that was new against the frame before, as it is taken.
  virtual void rowShown(const std::string& /*text*/) {}

 private:
  std::vector<Frame> frames_;
  std::vector<PanelFrame> panelFrames_;
  std::set<std::string> seen_;
  bool compared_ = false;  // the next frame is compared with the one before
  std::vector<std::pair<std::string, std::function<void()>>> actions_;
};

}  // namespace support
