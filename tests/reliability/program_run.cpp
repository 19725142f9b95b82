/*
 * Drives the whole program headless and lets its file operations fail or end the run at chosen
 * points. ProgramRun queues keys on a virtual clock and runs the shell; its FaultPlatform hands
 * the console a FaultFiles, which notes the file operations it overrides before passing them on to
 * PosixFiles. Rules must be set before the operation they are to hit, and they match by the end of
 * a file name. Two maps, from handle to path and from temporary path to visible name, let rules
 * and record speak of "NAME.new". An ending travels as a thrown ProgramEnd, which run() turns into
 * a result.
 */
#include "program_run.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <utility>

#include "elements/element_editor.hpp"
#include "elements/element_record.hpp"
#include "elements/mbf.hpp"
#include "prediction/prediction.hpp"
#include "realtime/realtime.hpp"
#include "station/station_editor.hpp"
#include "support/data_files.hpp"
#include "support/worked_example.hpp"

namespace reliability {

orbit::ElementSet workedSet(std::string name) {
  return worked::elementSet(std::move(name));
}

std::vector<std::uint8_t> mapFile(int length) {
  std::vector<std::uint8_t> bytes = support::pictureFile(
      length, 0, static_cast<std::size_t>(std::min(length, console::kGraphicsBytes)));
  // Counting starts at byte 7, the first one after the header, so the header itself stays
  // untouched.
  for (std::size_t k = 7; k < bytes.size(); k += 7) bytes[k] = 0x18;
  return bytes;
}

// --- FaultFiles ------------------------------------------------------------------------

namespace {

// The size test comes first because the subtraction would wrap round for a tail longer than the
// string.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A number turned into "nan" or "inf" by some formatting that bypassed the program's own.
bool showsBadNumber(std::string row) {
  // Lower-casing a copy first lets one search find "NaN", "NAN" and "-INF" alike.
  for (char& c : row) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return row.find("nan") != std::string::npos || row.find("inf") != std::string::npos;
}

}  // namespace

void FaultFiles::failWrites(std::string name, int code, std::int64_t budget) {
  writeRules_.push_back({std::move(name), code, budget});
}

void FaultFiles::failOpens(std::string name, int code, int skip, bool forWritingOnly) {
  openRules_.push_back({std::move(name), code, skip, forWritingOnly});
}

void FaultFiles::endWhenWritten(std::string name, std::int64_t bytes) {
  endRule_ = Rule{std::move(name), 0, bytes};
}

// Dropping the rule along with the flag makes the ending happen once; a rule left with its budget
// used up would raise the flag again at the next matching write.
bool FaultFiles::takeEnding() {
  if (!ending_) return false;
  ending_ = false;
  endRule_.reset();
  return true;
}

void FaultFiles::failSyncs(std::string name, int code) {
  syncRules_.push_back({std::move(name), code, 0});
}

// A path without a slash comes back whole, since npos + 1 is 0.
std::string FaultFiles::nameOf(const std::string& path) const {
  auto temporary = temporaries_.find(path);
  const std::string& seen = temporary == temporaries_.end() ? path : temporary->second;
  return seen.substr(seen.rfind('/') + 1);
}

void FaultFiles::note(std::string_view operation, const std::string& name) {
  operations_.push_back(std::string(operation) + " " + name);
  // The operation is already in the record when the exception leaves, but it has not been carried
  // out. Clearing endAt_ first keeps a repeat of the same operation from throwing again.
  if (operations_.back() == endAt_ && operation != "close" && operation != "remove") {
    endAt_.clear();
    throw console::ProgramEnd{128 + 15};
  }
}

int FaultFiles::openFile(const std::string& path, console::FileMode mode) {
  note("open", nameOf(path));
  for (Rule& rule : openRules_) {
    if (!endsWith(path, rule.name)) continue;
    if (rule.forWritingOnly && mode == console::FileMode::readExisting) continue;
    // With a skip of 1 the first matching opening lowers the budget to 0 and goes on to the next
    // rule; the second one fails.
    if (rule.budget > 0) {
      --rule.budget;
      continue;
    }
    return -rule.code;
  }
  int handle = PosixFiles::openFile(path, mode);
  if (handle >= 0) paths_[handle] = path;
  return handle;
}

long FaultFiles::writeAt(int handle, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  auto path = paths_.find(handle);
  if (path != paths_.end()) note("write", nameOf(path->second));
  // Reaching the count only raises a flag, so this write still goes ahead and the program ends at
  // the next present. With 100 bytes asked for, writes of 60 and 40 bring the budget to 40 and
  // then 0, which raises it.
  if (endRule_ && path != paths_.end() && endsWith(nameOf(path->second), endRule_->name)) {
    endRule_->budget -= std::ssize(bytes);
    if (endRule_->budget <= 0) ending_ = true;
  }
  for (Rule& rule : writeRules_) {
    if (path == paths_.end() || !endsWith(nameOf(path->second), rule.name)) continue;
    // The first matching rule with room pays for the write and later rules are not asked.
    if (rule.budget >= static_cast<std::int64_t>(bytes.size())) {
      rule.budget -= static_cast<std::int64_t>(bytes.size());
      break;
    }
    // With code 61 and a budget of 100, a write of 60 passes, the next 60 store 40 and return 40,
    // and the one after returns -61. Any other code refuses the crossing write whole and leaves
    // the budget as it was.
    if (rule.code != 61 || rule.budget == 0) return -rule.code;
    // A full disk takes what still fits and reports the short count.
    auto part = bytes.first(static_cast<std::size_t>(rule.budget));
    rule.budget = 0;
    return PosixFiles::writeAt(handle, offset, part);
  }
  return PosixFiles::writeAt(handle, offset, bytes);
}

int FaultFiles::syncFile(int handle) {
  auto path = paths_.find(handle);
  if (path != paths_.end()) {
    note("sync", nameOf(path->second));
    for (const Rule& rule : syncRules_) {
      if (endsWith(nameOf(path->second), rule.name)) return -rule.code;
    }
  }
  return PosixFiles::syncFile(handle);
}

int FaultFiles::closeFile(int handle) {
  auto path = paths_.find(handle);
  if (path != paths_.end()) {
    note("close", nameOf(path->second));
    // The system may give the same handle number to the next file opened, which would otherwise be
    // taken for this one.
    paths_.erase(path);
  }
  return PosixFiles::closeFile(handle);
}

int FaultFiles::replaceFile(const std::string& source, const std::string& target) {
  note("rename", nameOf(source) + " " + nameOf(target));
  // When the rename fails both maps stay as they are, so later operations on the file are still
  // recorded under "NAME.new".
  const int result = PosixFiles::replaceFile(source, target);
  if (result == 0) {
    // The renamed file is known by its new name from now on.
    for (auto& [handle, path] : paths_) {
      if (path == source) path = target;
    }
    temporaries_.erase(source);
  }
  return result;
}

int FaultFiles::renameFile(const std::string& source, const std::string& target) {
  note("rename", nameOf(source) + " " + nameOf(target));
  const int result = PosixFiles::renameFile(source, target);
  if (result == 0) temporaries_.erase(source);
  return result;
}

int FaultFiles::checkReplaceable(const std::string& path) {
  note("check", nameOf(path));
  return PosixFiles::checkReplaceable(path);
}

int FaultFiles::removeFile(const std::string& path) {
  note("remove", nameOf(path));
  return PosixFiles::removeFile(path);
}

int FaultFiles::createTemporaryFile(const std::string& target, std::string& path) {
  // The real path is known only after creation, so rules are matched against this made-up name. A
  // rule for "SATKEP.DAT" therefore does not hit "SATKEP.DAT.new".
  const std::string seen = target + ".new";
  note("create", nameOf(seen));
  for (Rule& rule : openRules_) {
    if (!endsWith(seen, rule.name)) continue;
    if (rule.budget > 0) {
      --rule.budget;
      continue;
    }
    return -rule.code;
  }
  int handle = PosixFiles::createTemporaryFile(target, path);
  if (handle >= 0) {
    paths_[handle] = path;
    temporaries_[path] = seen;
  }
  return handle;
}

int FaultFiles::syncDirectory(const std::string& path) {
  note("syncDirectory", nameOf(path));
  return PosixFiles::syncDirectory(path);
}

int FaultFiles::lockFile(int handle) {
  auto path = paths_.find(handle);
  if (path != paths_.end()) note("lock", nameOf(path->second));
  return PosixFiles::lockFile(handle);
}

int FaultFiles::sameFile(int handle, const std::string& path) {
  note("sameFile", nameOf(path));
  return PosixFiles::sameFile(handle, path);
}

// --- FaultPlatform ---------------------------------------------------------------------

FaultPlatform::FaultPlatform(std::int64_t startMicros) : RecordingPlatform(startMicros) {
  recording = true;
  // The base class is constructed before the member disk, so disk is handed over here, once it
  // exists.
  useFiles(&disk);
}

void FaultPlatform::present(const console::Screen& screen, bool urgent) {
  // Checked before the frame is passed on, so the screen that would follow the last counted write
  // is never shown.
  if (disk.takeEnding()) throw console::ProgramEnd{128 + 15};
  RecordingPlatform::present(screen, urgent);
}

void FaultPlatform::rowShown(const std::string& text) {
  if (badRow_.empty() && showsBadNumber(text)) badRow_ = text;
}

// --- ProgramRun ------------------------------------------------------------------------

ProgramRun::ProgramRun(std::int64_t startMicros) : platform(startMicros) {
  activities.prediction = [](console::Console& con) {
    return prediction::runPredictionRequest(con);
  };
  activities.realtime = [](console::Console& con, const std::string& displayDate) {
    return realtime::runRealtimeTracking(con, displayDate);
  };
  activities.elementEditor = elements::runElementEditor;
  activities.stationEditor = station::runStationEditor;
  // Typing starts from the platform's own start time, which puts the first key half a second into
  // the run.
  typedAt_ = startMicros;
}

void ProgramRun::writeGoodFiles() {
  writeFile("SATKEP.DAT", elementFile({workedSet()}));
  writeFile("SATGRD.DAT", stationFile("DL0ABC", "TESTSTATION", 100.0f, 75.0f, 40.0f));
  writeFile("SATMAP.DAT", mapFile());
}

void ProgramRun::keys(std::string_view text) {
  for (char c : text) key(console::Key{console::Key::Kind::ordinary, static_cast<std::uint8_t>(c)});
}

void ProgramRun::key(console::Key k) {
  // The time moves before the key is queued, so a wait adds to the usual gap: after wait(5000) the
  // next key comes 5.5 seconds after the last.
  typedAt_ += 500'000;
  platform.pushKeyAt(typedAt_, k);
}

Ending ProgramRun::run() {
  // The kind of exception that leaves the shell tells how the run ended; others pass through to
  // the test.
  try {
    shell::runProgram(con, activities);
  } catch (const console::ProgramEnd&) {
    return Ending::programEnd;
  } catch (const console::HeadlessPlatform::OutOfKeys&) {
    return Ending::waitsForKey;
  }
}

std::string ProgramRun::screenText() const {
  std::string text;
  // The bar closing each row makes trailing blanks visible.
  for (int r = 1; r <= console::kRows; ++r) text += platform.row(r) + "|\n";
  return text;
}

// The answers must keep the order of the questions. They ask for half an hour from 14:19 in
// one-minute steps; Enter alone answers the minimum elevation and the frequency.
std::string predictionKeys(std::string_view satellite) {
  // Year, month, day, hour, minute, span hours and minutes, step, minimum elevation, the
  // file, the satellite, the frequency, the drive, and no other request.
  return "P1987\r4\r10\r14\r19\r0\r30\r1\r\rF" + std::string(satellite) + "\r\rC\rn";
}

}  // namespace reliability
