#pragma once

// The Console's state and the helpers its parts share. Only the console's own sources
// include this header.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/panels.hpp"
#include "console/platform.hpp"

namespace console {

/// One speaker tick: the timer runs at 1 193 180 / 2048 = 582.6 ticks a second.
inline constexpr double kTickMicros = 1e6 / 582.6;
/// Between empty polls a key wait sleeps this long, so it never spins a core.
inline constexpr std::int64_t kKeyPollMicros = 10000;
/// The keyboard buffer holds 15 keys, as the PC's does.
inline constexpr std::size_t kKeyBufferSize = 15;
/// The background music queue holds 256 notes.
inline constexpr std::size_t kMusicQueueSize = 256;

struct KeyEvent {
  bool enabled = false;
  bool stopped = false;
  bool pending = false;
  bool running = false;  // its handler is running now
  std::function<void()> handler;
};

enum class MusicStyle { normal, legato, staccato };

struct MusicState {
  int octave = 4;
  int length = 4;
  int tempo = 120;
  MusicStyle style = MusicStyle::normal;
  bool background = false;
};

struct Channel {
  enum class Kind { closed, record, file, printer, screen };
  Kind kind = Kind::closed;
  int handle = -1;
  int recordLength = 0;
  bool writable = true;
  bool locked = false;        // holds the file's advisory lock (record channels)
  std::int64_t position = 0;  // where the next output byte goes (file channels)
  std::string path;
  std::string temporary;  // output files: the new file written until it takes `path`
};

struct Console::Impl {
  explicit Impl(Platform& p) : platform(p) {}

  Platform& platform;
  Screen screen;
  PanelGrid panels;  // beside and below the screen, as large as the terminal
  int foreground = colour::white;
  int background = colour::black;

  // Keyboard.
  std::deque<Key> keyBuffer;
  std::array<KeyEvent, 2> events;  // F9, F10

  // Sound.
  MusicState music;
  std::deque<std::int64_t> queuedStarts;  // start times of notes not yet sounding
  std::int64_t queueEnd = 0;              // when the last queued note ends
  std::int64_t foregroundEnd = 0;         // when the last foreground sound ends

  // Clock, failures, files.
  std::int64_t clockOffset = 0;
  FailureHandler failureHandler = FailureHandler::none;
  int location = 0;
  std::vector<Channel> channels;
  // The failure report being written, from beginFailureReport to the end of the program.
  std::optional<Failure> reportedFailure;
  std::string reportText;
  std::vector<std::string> endNotes;  // noteForEnd's lines, each once

  // --- Screen (text.cpp) ---
  void changed() { platform.present(screen, false); }
  void presentNow() { platform.present(screen, true); }
  void putChar(std::uint8_t ch);
  void writeText(std::string_view text);
  void writeItem(std::string_view text);
  void newLine();
  void scrollUp();
  void clear();
  void drawCell(int row, int column);

  // --- Keys (keys.cpp) ---
  /// Moves waiting keys from the platform into the buffer and the F9/F10 pending flags;
  /// with `deliver` a pending press of a key that is on is delivered at once.
  void pumpKeys(bool deliver);
  void deliverPending();
  /// The Break key: a new line, "*Break*", and the end of the program.
  [[noreturn]] void breakNow();
  /// Acts on a Break key waiting in the buffer.
  void actOnBreak();
  /// Waits until `micros` on the platform clock, showing the screen first and taking keys in.
  void waitUntil(std::int64_t micros);

  // --- Input (input.cpp) ---
  enum class Answer { accepted, redo, overflow };
  /// The prompt and line dialogue shared by readLine and readNumber: asks until `accept`
  /// takes the typed line.
  void askLine(std::string_view prompt, Asking asking,
               const std::function<Answer(const std::string&)>& accept);
  std::string editLine();

  // --- Sound (sound.cpp) ---
  /// When a beep or the refusal signal may start: after an earlier foreground sound (waited
  /// for) and after the background notes still queued (not waited for).
  std::int64_t signalStart();
  void beep();
  void refuseSignal();
  void silenceNow();

  // --- Program (program.cpp) ---
  [[noreturn]] void endProgram();

  // --- Files (files.cpp) ---
  Channel& channel(int number);
  int addChannel(Channel c);
  /// Closes a channel; a printer channel ends its document whole (`complete`) or
  /// unfinished.
  void closeChannel(Channel& c, bool complete);
  std::string pathIn(char drive, std::string_view name);
};

/// Throws the failure with the step now running as its location.
[[noreturn]] inline void fail(FailureCode code) {
  throw Failure{code, 0};
}

/// A platform call that fails returns its failure code's number negated.
inline FailureCode codeOfResult(long result) {
  return static_cast<FailureCode>(-result);
}
inline constexpr int resultOf(FailureCode code) {
  return -numbers::codeNumber(code);
}

}  // namespace console
