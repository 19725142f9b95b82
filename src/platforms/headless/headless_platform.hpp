#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.hpp"
#include "console/printer_port.hpp"
#include "platforms/files/posix_files.hpp"
#include "platforms/headless/recording_printer.hpp"

namespace console {

/// The platform of the screen tests: keys from a script, a virtual clock that moves only
/// when the program waits, recorded tones, the recording printer, drives in a temporary
/// directory, and the last presented screen to read back.
///
///   HeadlessPlatform platform;
///   Console con(platform);
///   platform.pushText("12\r");
///   Number n = con.readNumber("AGE", Kind::integer);
class HeadlessPlatform : public Platform {
 public:
  /// Thrown when the program waits for a key that the script will never give.
  struct OutOfKeys : std::runtime_error {
    OutOfKeys() : std::runtime_error("the program waits for a key the test does not give") {}
  };

  /// A tone as the program asked for it: `duration` is the sounding part of a note (a rest
  /// has frequency 0); silence() cuts tones short at the moment it is called.
  struct Tone {
    double hz;
    std::int64_t start;
    std::int64_t duration;
  };

  /// 1987-04-10 14:20:00 UTC.
  static constexpr std::int64_t kDefaultStart = 545062800LL * 1000000;

  explicit HeadlessPlatform(std::int64_t startMicros = kDefaultStart);
  ~HeadlessPlatform() override;

  // --- Keys ---
  void pushKey(Key k);
  /// Each byte a key; "\r" is Enter, "\x1b" Escape, "\b" Backspace.
  void pushText(std::string_view text);
  /// The key arrives when the virtual clock reaches `micros`.
  void pushKeyAt(std::int64_t micros, Key k);
  /// The key arrives after `polls` more calls of nextKey().
  void pushKeyAfterPolls(int polls, Key k);
  static Key f9() { return ext(67); }
  static Key f10() { return ext(68); }
  static Key enter() { return Key{Key::Kind::ordinary, 13}; }
  static Key escape() { return Key{Key::Kind::ordinary, 27}; }
  static Key breakKey() { return Key{Key::Kind::breakKey, 0}; }
  static Key ext(std::uint8_t scan) { return Key{Key::Kind::extended, scan}; }
  /// Keys given to the program so far and still waiting.
  bool keysLeft() const;

  // --- Clock ---
  std::int64_t now() const { return now_; }
  void advance(std::int64_t micros) { now_ += micros; }

  // --- Sound ---
  const std::vector<Tone>& tones() const { return tones_; }
  void clearTones() { tones_.clear(); }
  int silences() const { return silences_; }

  // --- Printer ---
  /// The printer the program prints to unless a test gives another.
  RecordingPrinter& recordingPrinter() { return recordingPrinter_; }
  const RecordingPrinter& recordingPrinter() const { return recordingPrinter_; }
  /// Prints through `port` instead (not owned; null: the recording printer again).
  void usePrinter(PrinterPort* port) { printer_ = port != nullptr ? port : &recordingPrinter_; }

  // --- Drives and files ---
  const std::string& directory() const { return directory_; }
  /// The files of the drives' directory, for a test to set their name source.
  PosixFiles& posixFiles() { return posixFiles_; }
  /// Goes to the files through `files` instead (not owned; null: the POSIX files again).
  void useFiles(Files* files) { files_ = files != nullptr ? files : &posixFiles_; }
  /// The directory for a drive letter; nullopt makes the letter unknown.
  void setDrive(char letter, std::optional<std::string> dir);
  void writeFile(std::string_view name, std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> readFile(std::string_view name) const;
  bool fileExists(std::string_view name) const;
  /// The names in the drives' directory, sorted (left-over temporary files show here).
  std::vector<std::string> fileNames() const;

  // --- Screen ---
  const Screen& lastScreen() const { return screen_; }
  /// Row r (1..25) of the last screen as its 80 code page 437 bytes.
  std::string row(int r) const;

  // --- Panels ---
  /// The terminal is `rows` x `columns` with the panels on (80 x 25 at start: no room).
  void setTerminalSize(int rows, int columns) { terminal_ = GridSize{rows, columns}; }
  /// The last presented panel grid.
  const PanelGrid& lastPanels() const { return panels_; }
  /// `length` cells of the last panel grid from row, column on (1-based), as UTF-8.
  std::string panelText(int row, int column, int length) const;

  // --- Platform ---
  void present(const Screen& screen, bool urgent) override;
  GridSize panelRoom() override;
  void presentPanels(const PanelGrid& grid) override;
  std::optional<Key> nextKey() override;
  std::int64_t nowMicros() override { return now_; }
  void sleepUntil(std::int64_t micros, bool wakeOnKey) override;
  void tone(double hz, std::int64_t startMicros, std::int64_t durationMicros) override;
  void silence() override;
  Files& files() override { return *files_; }
  PrinterPort& printer() override { return *printer_; }
  std::optional<std::string> driveDirectory(char drive) override;

 private:
  /// More empty polls than this in a row mean the program waits for keys that never come.
  static constexpr long long kMaxEmptyPolls = 20'000'000;

  void releaseDueKeys();

  std::int64_t now_;
  std::deque<Key> keys_;
  std::multimap<std::int64_t, Key> timedKeys_;
  std::multimap<long long, Key> polledKeys_;
  long long polls_ = 0;
  long long emptyPolls_ = 0;
  std::vector<Tone> tones_;
  int silences_ = 0;
  RecordingPrinter recordingPrinter_;
  PrinterPort* printer_ = &recordingPrinter_;
  std::string directory_;
  std::map<char, std::optional<std::string>> drives_;
  Screen screen_;
  GridSize terminal_{kRows, kColumns};
  PanelGrid panels_;
  PosixFiles posixFiles_;
  Files* files_ = &posixFiles_;
};

}  // namespace console
