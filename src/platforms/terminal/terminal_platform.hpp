#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "console/platform.hpp"
#include "console/printer_port.hpp"
#include "platforms/terminal/terminal_keys.hpp"
#include "platforms/terminal/terminal_layout.hpp"
#include "platforms/terminal/terminal_setup.hpp"
#include "platforms/terminal/terminal_sound.hpp"
#include "platforms/terminal/terminal_view.hpp"

namespace console {

namespace terminal {
class SquareWaveVoice;

/// What the terminal on `fd` and its terminfo entry (TERM) say about it.
TerminalTraits readTerminalTraits(int fd);
}  // namespace terminal

/// Thrown for a terminal the screen cannot be shown on, before anything is drawn; what() is
/// the one line that says what it lacks and what to use instead.
struct TerminalRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The real machine: the screen in an ncursesw terminal, keys from it, the sound card (or
/// the terminal bell), the system's UTC clock, a printer port and real files.
/// Only one may exist at a time; it restores the terminal when destroyed, and on SIGTERM,
/// SIGHUP, SIGINT or a lost terminal its next call throws ProgramEnd.
class TerminalPlatform final : public Platform {
 public:
  /// Takes over the terminal and prints through `printer`; throws std::runtime_error when
  /// stdin/stdout is no terminal and TerminalRefused when it is one the screen cannot be
  /// shown on (or when UTF-8 is forced and no UTF-8 locale is installed). `charset` chooses
  /// the screen output's encoding; with `panels` the screen sits at the top left and the
  /// panel grid is shown in the room beside and below it.
  TerminalPlatform(std::unique_ptr<PrinterPort> printer, terminal::Charset charset,
                   bool panels = false);
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  /// Gives the terminal back; with `showFinalScreen` the last text screen is written to
  /// the normal terminal so that it stays visible. Called at most once (later: nothing).
  void restore(bool showFinalScreen);

  /// True once a termination signal asked the program to end: a port that waits for a
  /// device gives up then (ParallelPort).
  static bool askedToEnd();

  void present(const Screen& screen, bool urgent) override;
  GridSize panelRoom() override;
  void presentPanels(const PanelGrid& grid) override;
  std::optional<Key> nextKey() override;
  std::int64_t nowMicros() override;
  void sleepUntil(std::int64_t micros, bool wakeOnKey) override;
  void tone(double hz, std::int64_t startMicros, std::int64_t durationMicros) override;
  void silence() override;
  Files& files() override { return *files_; }
  PrinterPort& printer() override { return *printer_; }
  std::optional<std::string> driveDirectory(char drive) override;

 private:
  // Draws the presented screen when it differs from what the terminal shows.
  void draw();
  void drawIfDue();
  // The parts of a drawing: the screen in its layout, or the enlarge notice in place of a
  // screen the terminal is too small for; one cell with its attributes and colour pair.
  void drawScreen(const Screen& s, const terminal::Layout& layout);
  void drawTooSmallNotice(int rows, int columns);
  void drawPanels(const PanelGrid& grid);
  void put(int y, int x, char32_t ch, int fg, int bg);
  void readKeys();
  void ringDueBells();

  std::unique_ptr<Files> files_;
  bool active_ = false;
  bool utf8_ = false;
  int colourCount_ = 0;
  std::unique_ptr<Screen> shown_;  // what the program last presented
  std::unique_ptr<Screen> drawn_;  // what is on the terminal
  bool panels_ = false;            // the panels are on
  PanelGrid shownPanels_;          // the panel grid the program last presented
  PanelGrid drawnPanels_;          // the one on the terminal
  bool dirty_ = false;
  bool forceDraw_ = true;  // after a resize or at start
  std::int64_t lastDraw_ = 0;
  int lastRows_ = -1;
  int lastColumns_ = -1;
  short pairs_[16][16] = {};  // colour pair of each terminal colour pair, 0: none yet
  short nextPair_ = 1;
  std::deque<Key> keys_;
  terminal::Size startSize_;                     // the terminal's size at start
  std::optional<terminal::Size> requestedSize_;  // the size it was asked to take, if any
  terminal::KeyDecoder decoder_;  // joins the escape sequences terminfo does not name
  std::unique_ptr<terminal::SquareWaveVoice> voice_;
  terminal::BellQueue bells_;             // the bell where no sound card opens
  std::unique_ptr<PrinterPort> printer_;  // the given port, ending the program on a signal
};

}  // namespace console
