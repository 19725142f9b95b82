/*
 * Scripted keys drive a program here in virtual time. Keys set for a time or a poll count wait in
 * maps of their own until nextKey() or sleepUntil() finds them due and moves them to the one queue
 * that nextKey() hands out. The clock now_ ties the parts together: it releases timed keys, jumps
 * ahead in sleepUntil() and decides where silence() cuts tones. A wait for a key that cannot come
 * ends in OutOfKeys instead of a hang.
 */
#include "platforms/headless/headless_platform.hpp"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace console {

HeadlessPlatform::HeadlessPlatform(std::int64_t startMicros) : now_(startMicros) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "orbitdesk-headless-XXXXXX").string();
  // mkdtemp replaces the X's inside `pattern` itself, so afterwards it holds the real name; the
  // slash added next lets file names be appended directly.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  directory_ = pattern + "/";
}

HeadlessPlatform::~HeadlessPlatform() {
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void HeadlessPlatform::pushKey(Key k) {
  keys_.push_back(k);
}

void HeadlessPlatform::pushText(std::string_view text) {
  for (char c : text) keys_.push_back(Key{Key::Kind::ordinary, static_cast<std::uint8_t>(c)});
}

void HeadlessPlatform::pushKeyAt(std::int64_t micros, Key k) {
  timedKeys_.emplace(micros, k);
}

// nextKey() counts itself before it releases keys: with polls_ at 10 and `polls` 3 the key is due
// at 13, so the third call from now can already return it.
void HeadlessPlatform::pushKeyAfterPolls(int polls, Key k) {
  polledKeys_.emplace(polls_ + polls, k);
}

bool HeadlessPlatform::keysLeft() const {
  return !keys_.empty() || !timedKeys_.empty() || !polledKeys_.empty();
}

void HeadlessPlatform::releaseDueKeys() {
  while (!timedKeys_.empty() && timedKeys_.begin()->first <= now_) {
    keys_.push_back(timedKeys_.begin()->second);
    timedKeys_.erase(timedKeys_.begin());
  }
  while (!polledKeys_.empty() && polledKeys_.begin()->first <= polls_) {
    keys_.push_back(polledKeys_.begin()->second);
    polledKeys_.erase(polledKeys_.begin());
  }
}

std::optional<Key> HeadlessPlatform::nextKey() {
  ++polls_;
  releaseDueKeys();
  if (keys_.empty()) {
    // Only a delivered key resets this count; moving the clock does not.
    if (++emptyPolls_ > kMaxEmptyPolls) throw OutOfKeys();
    return std::nullopt;
  }
  emptyPolls_ = 0;
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

// The clock never runs backwards. With wakeOnKey, a waiting key returns at once, and a timed key
// within the limit stops the clock at its own time: from 100, a sleep until 800 with a key at 500
// ends at 500. That key stays in timedKeys_ until the next release. If only poll-counted or later
// keys remain, the whole sleep passes, since further polls may still bring one.
void HeadlessPlatform::sleepUntil(std::int64_t micros, bool wakeOnKey) {
  if (!wakeOnKey) {
    if (micros > now_) now_ = micros;
    return;
  }
  releaseDueKeys();
  if (!keys_.empty()) return;
  if (!timedKeys_.empty() && timedKeys_.begin()->first <= micros) {
    if (timedKeys_.begin()->first > now_) now_ = timedKeys_.begin()->first;
    return;
  }
  if (timedKeys_.empty() && polledKeys_.empty()) throw OutOfKeys();
  if (micros > now_) now_ = micros;
}

void HeadlessPlatform::tone(double hz, std::int64_t startMicros, std::int64_t durationMicros) {
  tones_.push_back({hz, startMicros, durationMicros});
}

// With the clock at 1000, a tone from 800 lasting 500 is cut to 200, one starting at 1000 is
// dropped, and one already over stays whole.
void HeadlessPlatform::silence() {
  ++silences_;
  std::vector<Tone> heard;
  for (Tone t : tones_) {
    if (t.start >= now_) continue;  // never sounded
    if (t.start + t.duration > now_) t.duration = now_ - t.start;
    heard.push_back(t);
  }
  tones_ = std::move(heard);
}

void HeadlessPlatform::setDrive(char letter, std::optional<std::string> dir) {
  if (dir && !dir->empty() && dir->back() != '/') *dir += '/';
  drives_[letter] = std::move(dir);
}

// An entry from setDrive() wins even when it holds nullopt, which is how a test hides one of the
// default letters.
std::optional<std::string> HeadlessPlatform::driveDirectory(char drive) {
  auto it = drives_.find(drive);
  if (it != drives_.end()) return it->second;
  if (drive == '\0' || (drive >= 'A' && drive <= 'F')) return directory_;
  return std::nullopt;
}

void HeadlessPlatform::writeFile(std::string_view name, std::span<const std::uint8_t> bytes) {
  std::ofstream out(directory_ + std::string(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty vector; fileExists() tells the two apart.
std::vector<std::uint8_t> HeadlessPlatform::readFile(std::string_view name) const {
  std::ifstream in(directory_ + std::string(name), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

bool HeadlessPlatform::fileExists(std::string_view name) const {
  return std::filesystem::exists(directory_ + std::string(name));
}

std::vector<std::string> HeadlessPlatform::fileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so sorting keeps comparisons repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string HeadlessPlatform::row(int r) const {
  std::string text;
  for (int c = 1; c <= kColumns; ++c) text += static_cast<char>(screen_.at(r, c).ch);
  return text;
}

void HeadlessPlatform::present(const Screen& screen, bool) {
  screen_ = screen;
}

GridSize HeadlessPlatform::panelRoom() {
  // One larger dimension is enough for room: 25 rows by 120 columns returns the full terminal
  // size.
  if (terminal_.rows <= kRows && terminal_.columns <= kColumns) return {};
  return terminal_;
}

void HeadlessPlatform::presentPanels(const PanelGrid& grid) {
  panels_ = grid;
}

std::string HeadlessPlatform::panelText(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length; ++c) text += encodeUtf8(panels_.at(row, c).ch);
  return text;
}

}  // namespace console
