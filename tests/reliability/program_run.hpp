#pragma once

// The whole program on the headless platform: the real activities behind the real menu,
// data files built in the test, keys typed on the virtual clock, every frame checked for
// texts a number must never become, and file writes that can be made to fail.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "orbit/model_types.hpp"
#include "platforms/files/posix_files.hpp"
#include "shell/shell.hpp"
#include "support/record_files.hpp"
#include "support/recording_platform.hpp"
#include "support/utc.hpp"

namespace reliability {

/// Microseconds since 1970 of a UTC date and time.
using support::utcMicros;

/// A low polar orbit of epoch 10 April 1987, 12:00 UTC.
orbit::ElementSet workedSet(std::string name = "OSCAR-X");

/// The bytes of an element file and of a station record.
using support::elementFile;
using support::stationFile;

/// A map picture of `length` bytes of memory after the 7-byte header (lit every 7th byte).
std::vector<std::uint8_t> mapFile(int length = 16384);

/// The files of the drives, failing writes, opens and syncs on request and writing down the
/// file operations in their order. A temporary file made to replace NAME answers to the
/// rules and in the record as "NAME.new".
class FaultFiles : public console::PosixFiles {
 public:
  /// Writes to files whose name ends in `name` fail with `code` once `budget` bytes went
  /// through (a write that crosses the budget writes its part and returns the short count
  /// when `code` is 61, as a full disk does).
  void failWrites(std::string name, int code, std::int64_t budget = 0);
  /// Opening files whose name ends in `name` fails with `code` after `skip` openings went
  /// through; with `forWritingOnly` only openings for writing fail (a write-protected file).
  void failOpens(std::string name, int code, int skip = 0, bool forWritingOnly = false);
  /// Syncs of files whose name ends in `name` fail with `code`.
  void failSyncs(std::string name, int code);
  /// Ends the program (as a signal does on the terminal) when the operation `operation`
  /// of operations() is about to run; closing and removing never end it.
  void endAt(std::string operation) { endAt_ = std::move(operation); }

  /// The file operations so far, one "operation name" each ("write SATKEP.DAT.new",
  /// "rename SATKEP.DAT.new SATKEP.DAT"); reads and sizes are left out.
  const std::vector<std::string>& operations() const { return operations_; }
  /// Once `bytes` have been written to files whose name ends in `name`, the next present
  /// ends the program as SIGTERM does on the terminal (ProgramEnd with status 143).
  void endWhenWritten(std::string name, std::int64_t bytes);
  /// True once the bytes of endWhenWritten went through; the rule is then spent.
  bool takeEnding();

  int openFile(const std::string& path, console::FileMode mode) override;
  long writeAt(int handle, std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  int syncFile(int handle) override;
  int closeFile(int handle) override;
  int replaceFile(const std::string& source, const std::string& target) override;
  int renameFile(const std::string& source, const std::string& target) override;
  int checkReplaceable(const std::string& path) override;
  int removeFile(const std::string& path) override;
  int createTemporaryFile(const std::string& target, std::string& path) override;
  int syncDirectory(const std::string& path) override;
  int lockFile(int handle) override;
  int sameFile(int handle, const std::string& path) override;

 private:
  struct Rule {
    std::string name;
    int code;
    std::int64_t budget;  // bytes still written, or openings still allowed
    bool forWritingOnly = false;
  };

  std::vector<Rule> writeRules_;
  std::vector<Rule> openRules_;
  std::vector<Rule> syncRules_;
  std::optional<Rule> endRule_;
  bool ending_ = false;
  std::map<int, std::string> paths_;                // as the rules see them
  std::map<std::string, std::string> temporaries_;  // real path: the name the rules see
  std::vector<std::string> operations_;
  std::string endAt_;
  void note(std::string_view operation, const std::string& path);
  std::string nameOf(const std::string& path) const;
};

/// The recording headless platform on FaultFiles (`disk`): it keeps every row shown, notes
/// rows that show a number gone wrong, and ends the program where `disk` says so.
class FaultPlatform : public support::RecordingPlatform {
 public:
  explicit FaultPlatform(std::int64_t startMicros = kDefaultStart);

  void present(const console::Screen& screen, bool urgent) override;

  /// The first shown row that holds a NaN or infinity as text, empty when none did.
  const std::string& badRow() const { return badRow_; }

  FaultFiles disk;

 protected:
  void rowShown(const std::string& text) override;

 private:
  std::string badRow_;
};

/// How a run of the program ended.
enum class Ending {
  programEnd,   // endProgram: D at the menu, a failure report, Break
  waitsForKey,  // the keys ran out while the program waited for one
};

/// The program with all its activities on a FaultPlatform. Keys are typed on the virtual
/// clock half a second apart (the console's keyboard buffer holds 15 keys).
class ProgramRun {
 public:
  explicit ProgramRun(std::int64_t startMicros = utcMicros(1987, 4, 10, 14, 20, 0));

  /// Good data files: the worked element set, a station, a map.
  void writeGoodFiles();
  void writeFile(std::string_view name, const std::vector<std::uint8_t>& bytes) {
    platform.writeFile(name, bytes);
  }

  void keys(std::string_view text);
  void key(console::Key k);
  void line(std::string_view text) { keys(std::string(text) + "\r"); }
  /// The next key comes `millis` later than it would.
  void wait(std::int64_t millis) { typedAt_ += millis * 1000; }

  /// Runs the program until it ends or waits for a key it will not get.
  Ending run();

  /// The screen text, one row a line, for failure messages.
  std::string screenText() const;
  std::string row(int r) const { return platform.row(r); }

  FaultPlatform platform;
  console::Console con{platform};
  shell::Activities activities;

 private:
  std::int64_t typedAt_ = 0;
};

/// The typed answers of one prediction request from the menu on, to the file on drive C.
std::string predictionKeys(std::string_view satellite = "1");

}  // namespace reliability
