#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours.hpp"
#include "console/screen.hpp"
#include "numbers/failure.hpp"
#include "numbers/numbers.hpp"

namespace console {

using numbers::Failure;
using numbers::FailureCode;
using numbers::Kind;
using numbers::Number;

class Platform;
class PanelGrid;

/// Thrown by endProgram: caught in main, which restores the terminal and exits.
struct ProgramEnd {
  int exitStatus = 0;
  /// A failure report that the end of the program cleared from the screen (it was written on
  /// the graphics screen), as text lines for standard error; empty otherwise.
  std::string lostReport = {};
  /// The lines noteForEnd kept, for standard error after the terminal is restored.
  std::vector<std::string> notes = {};
};

/// The two function keys that can be trapped as key events.
enum class FunctionKey { f9, f10 };

/// How a question is asked: "? " after the prompt or not, and whether the cursor stays on
/// the answer's line after Enter.
struct Asking {
  bool questionMark = true;
  bool stayOnLine = false;
};

/// Whether a formatted print ends its line.
enum class LineEnd { none, end };

/// Which failure handler is current. The program loop catches every Failure and acts on it.
enum class FailureHandler { none, missingFile, report };

/// How putBlock combines a block with the screen.
enum class PutAction { xorPut, pset, preset, orPut, andPut };

/// A block of pixels taken by saveBlock: one byte (0 or 1) per pixel, row by row.
struct Block {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

/// The emulated PC console: every screen, key, sound, clock, graphics and file operation of
/// the program goes through here. It holds the state and the rules; the Platform only
/// carries out what it decides.
class Console {
 public:
  explicit Console(Platform& platform);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // --- Screen set-up -------------------------------------------------------------------
  void setTextMode();
  void clearScreen();
  /// Every argument may be omitted (kept). Row 1..25 and column 1..80, else failure 5; the
  /// cursor's first and last scan lines are checked (0..31) but change nothing shown.
  void setCursor(std::optional<int> row, std::optional<int> column = {},
                 std::optional<bool> visible = {}, std::optional<int> firstLine = {},
                 std::optional<int> lastLine = {});
  int cursorRow() const;
  int cursorColumn() const;
  /// Fails with 5 in graphics mode.
  void setColors(std::optional<int> foreground, std::optional<int> background = {},
                 std::optional<int> border = {});

  // --- Printing: a print statement is a sequence of these calls -------------------------
  /// A text item (followed by the ";" separator): fitted, then written; control characters act.
  void print(std::string_view text);
  /// A number item: free form plus one trailing blank, fitted as one item.
  void print(const Number& n);
  /// The "," separator: to the next print zone (1, 15, 29, 43, 57), or a new line from 57 on.
  void zone();
  /// The end of a statement without a separator: a new line.
  void newLine();
  /// A text item followed by the end of the statement.
  void printLine(std::string_view text);
  void tab(int column);
  void spaces(int n);
  /// Values through a format text, with or without the line end after the last value:
  /// printFormatted("###", values, LineEnd::end).
  void printFormatted(std::string_view format, std::span<const Number> values, LineEnd lineEnd);

  // --- Input -----------------------------------------------------------------------------
  /// A typed answer to a prompt: readLine("NAME", {.questionMark = false}).
  std::string readLine(std::string_view prompt, Asking asking = {});
  /// A typed number of a kind, asked again until it reads as one:
  /// readNumber("SATELLITE No.", Kind::integer, {.questionMark = false}).
  Number readNumber(std::string_view prompt, Kind kind, Asking asking = {});
  /// Never waits: "" when no key is waiting, one character, or "\0" and a scan code.
  std::string pollKey();
  /// Polls until a key comes, without spinning a core (sleeps between empty polls).
  std::string waitKey();
  /// Takes in the keys typed so far, as the keyboard does while the program computes, and
  /// acts on Break among them at once (a new line, "*Break*", the end of the program), so
  /// that a long computation which reads no key still ends on Break. While the keyboard
  /// buffer is full, further keys are dropped, as the PC's keyboard drops them.
  void checkBreak();
  /// Lets about `micros` of real time pass (shows the screen, wakes on a key); used by loops
  /// that must not burn a core. True when a key cut the rest short.
  bool rest(std::int64_t micros);

  // --- Key events (F9, F10) ---------------------------------------------------------------
  void setKeyHandler(FunctionKey key, std::function<void()> handler);
  void keyOn(FunctionKey key);
  void keyOff(FunctionKey key);
  void keyStop(FunctionKey key);

  // --- Program state and failures ------------------------------------------------------------
  /// Closes every file, silences sound at once, resets the music state, removes the failure
  /// handler. Screen, colours, cursor and key-event states stay.
  void resetProgramState();
  /// Closes every file, silences sound, shows the cursor, throws ProgramEnd.
  [[noreturn]] void endProgram();
  void setFailureHandler(FailureHandler handler);
  FailureHandler failureHandler() const;
  /// Names the step now running; a Failure thrown with location 0 is given this location.
  void step(int location);
  int currentLocation() const;
  /// From here to the end of the program everything written is the report of `failure`, so
  /// that it can still be told when the end of the program clears the screen.
  void beginFailureReport(const Failure& failure);
  /// The no-handler ending: new line, the message, " in line ", the location, endProgram.
  [[noreturn]] void endWithFailure(const Failure& failure);
  /// Keeps a line for standard error, told once after the program ends (in ProgramEnd).
  void noteForEnd(std::string_view line);

  // --- Sound ---------------------------------------------------------------------------------
  void beep();
  void playTune(std::string_view music);

  // --- Clock ---------------------------------------------------------------------------------
  std::string dateText();  // MM-DD-YYYY
  std::string timeText();  // HH:MM:SS, rounded to the second (24:00:00 in the last half second)
  // Fails with 5. A two-digit year YY is the year ending in YY from `twoDigitWindow` on:
  // with 1900 it is 19YY, with 1986 it is 1986-1999 or 2000-2085.
  void setDate(std::string_view text, int twoDigitWindow = 1900);
  void setTime(std::string_view text);  // fails with 5

  // --- Graphics ------------------------------------------------------------------------------
  void setGraphicsMode();
  void drawLine(int x1, int y1, int x2, int y2);
  void drawCircle(int x, int y, int radius);
  Block saveBlock(int x1, int y1, int x2, int y2) const;
  void putBlock(int x, int y, const Block& block, PutAction action = PutAction::xorPut);
  /// Fails with 54 for a bad marker byte, 62 for a short file, 53 for a missing one.
  void loadScreenImage(std::string_view fileName);

  // --- Printer port and busy counts ----------------------------------------------------------
  std::uint16_t printerPortAddress();
  std::uint8_t readPort(std::uint16_t address);
  /// A busy count of `counts` empty steps, about 0.25 ms each.
  void pause(int counts);

  // --- Files: channels stay open until closed or until reset/end -----------------------------
  /// Opens a data file by bare name in the current directory for reading (failure 53 when
  /// missing) and closes it again.
  void checkFile(std::string_view name);
  /// The whole contents of a file by bare name in the current directory, read without a
  /// channel; nothing when it is missing, cannot be read or holds more than `maxBytes`.
  std::optional<std::string> readWholeFile(std::string_view name, std::size_t maxBytes);
  /// Opens a file of fixed records for reading and writing; never truncates.
  int openRecordFile(std::string_view name, int recordLength);
  /// Record k (from 1); bytes past the end read as zero.
  std::vector<std::uint8_t> readRecord(int channel, int k);
  /// Writes record k, or consecutive records from k on, in one write; extends the file.
  /// Fails with 53, writing nothing, when the file's name no longer names the open file.
  void writeRecords(int channel, int k, std::span<const std::uint8_t> bytes);
  /// Pushes what was written to the disk (fsync).
  void flushFile(int channel);
  /// Replaces the whole contents of a record file by `bytes` in one step (new file renamed
  /// into place), so an interruption leaves the old or the new contents, never a mix.
  /// Fails with 53, changing nothing, when the file's name no longer names the open file.
  void replaceRecordFile(int channel, std::span<const std::uint8_t> bytes);
  /// Takes the advisory lock of a record file for as long as the channel stays open (also
  /// across replaceRecordFile), so that two copies of the program never edit one file at
  /// once; false, with nothing changed, when another holder has it.
  bool lockRecordFile(int channel);
  /// Opens "LPT1:" (the printer) or "X:NAME" (a file on drive X, a new file) for output.
  /// A file is written under a new name beside X:NAME and replaces it only when closed by
  /// closeFile or closeAll; anything but a file at X:NAME (a link, a FIFO) fails with 64.
  int openOutput(std::string_view device);
  void writeOutput(int channel, std::string_view bytes);
  /// Closes a channel. The printer takes what a channel wrote as one document when the
  /// program closes it here or in closeAll, and an output file takes its name; a channel
  /// still open when the program ends (a failure, Break) is closed unfinished.
  void closeFile(int channel);
  /// Closes an output channel unfinished: a file's new contents are removed and the old
  /// file is kept, a printer document is dropped where it has not reached the paper.
  void dropOutput(int channel);
  void closeAll();

  /// What the platform shows (and the tests read).
  const Screen& screen() const;

  // --- Panels beside and below the screen (opt-in) -------------------------------------------
  /// The grid of the cells a larger terminal has beside and below the screen: the
  /// terminal's size when the panels are on and there is room, else 0 x 0 (nothing can be
  /// written). When the terminal's size changed since the last call the grid comes back at
  /// the new size and blank, so a panel drawn whole each time also redraws after a resize.
  PanelGrid& panels();
  /// Shows the panel grid as it is now; the classic screen is not touched.
  void presentPanels();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace console
