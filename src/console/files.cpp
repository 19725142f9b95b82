// Files and devices: record files, output files, the printer and the screen as channels.

#include <algorithm>
#include <cctype>
#include <utility>

#include "console/console_impl.hpp"

namespace console {

namespace {

constexpr std::size_t kMaxChannels = 15;
constexpr int kMaxRecord = 32767;

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

/// A bare file name: no directory parts, no NUL, not empty.
bool plainName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && name != "." && name != "..";
}

void check(long result) {
  if (result < 0) fail(codeOfResult(result));
}

/// A printer answers 0 or its failure code (24, 25, 27, 57).
void checkPrinter(int code) {
  if (code != 0) fail(static_cast<FailureCode>(code < 0 ? -code : code));
}

/// The new file of a replacement until its rename: closed and removed on every way out
/// that does not rename it, failures and program endings alike.
struct TemporaryFile {
  explicit TemporaryFile(Files& f) : files(f) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  Files& files;
  int handle = -1;
  std::string path;
  bool renamed = false;
  ~TemporaryFile() {
    if (handle >= 0) files.closeFile(handle);
    if (!renamed && !path.empty()) files.removeFile(path);
  }
};

/// An output file's end. Closed whole, its new file is pushed to the disk, closed and
/// renamed over the old one, and the directory synced, so that a reader finds the old file
/// or the new one, never a part; any other end (unfinished, or a step that fails) removes
/// the new file and keeps the old one.
void closeOutputFile(Files& files, const Channel& c, bool complete) {
  TemporaryFile temp(files);
  temp.handle = c.handle;
  temp.path = c.temporary;
  if (!complete) return;
  check(files.syncFile(temp.handle));
  check(files.closeFile(std::exchange(temp.handle, -1)));
  check(files.renameFile(temp.path, c.path));
  temp.renamed = true;
  check(files.syncDirectory(c.path));
}

}  // namespace

std::string Console::Impl::pathIn(char drive, std::string_view name) {
  if (!plainName(name)) fail(FailureCode::badFileName);
  std::optional<std::string> dir = platform.driveDirectory(drive);
  if (!dir) fail(FailureCode::diskNotReady);
  return *dir + std::string(name);
}

Channel& Console::Impl::channel(int number) {
  if (number < 1 || number > static_cast<int>(channels.size()) ||
      channels[static_cast<std::size_t>(number - 1)].kind == Channel::Kind::closed) {
    fail(FailureCode::badFileNumber);
  }
  return channels[static_cast<std::size_t>(number - 1)];
}

int Console::Impl::addChannel(Channel c) {
  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (channels[i].kind == Channel::Kind::closed) {
      channels[i] = std::move(c);
      return static_cast<int>(i + 1);
    }
  }
  if (channels.size() >= kMaxChannels) {
    if (c.handle >= 0) platform.files().closeFile(c.handle);
    if (!c.temporary.empty()) platform.files().removeFile(c.temporary);
    fail(FailureCode::tooManyFiles);
  }
  channels.push_back(std::move(c));
  return static_cast<int>(channels.size());
}

void Console::Impl::closeChannel(Channel& c, bool complete) {
  Channel old = std::move(c);
  c = Channel{};
  if (old.kind == Channel::Kind::printer) {
    // A document the printer does not take (a print server that refuses it or does not
    // answer) is a printer failure, never a report printed.
    checkPrinter(platform.printer().endJob(complete));
    return;
  }
  if (!old.temporary.empty()) {
    closeOutputFile(platform.files(), old, complete);
    return;
  }
  if (old.handle >= 0) {
    // What was written reaches the disk before the channel is given up; a sync that fails
    // is reported like a failed close, never taken as done.
    int synced = 0;
    if (old.writable && old.kind != Channel::Kind::printer)
      synced = platform.files().syncFile(old.handle);
    int closed = platform.files().closeFile(old.handle);
    check(synced);
    check(closed);
  }
}

void Console::checkFile(std::string_view name) {
  int handle = impl_->platform.files().openFile(impl_->pathIn('\0', name), FileMode::readExisting);
  check(handle);
  impl_->platform.files().closeFile(handle);
}

std::optional<std::string> Console::readWholeFile(std::string_view name, std::size_t maxBytes) {
  if (!plainName(name)) return std::nullopt;
  const std::optional<std::string> dir = impl_->platform.driveDirectory('\0');
  if (!dir) return std::nullopt;
  Files& files = impl_->platform.files();
  const int handle = files.openFile(*dir + std::string(name), FileMode::readExisting);
  if (handle < 0) return std::nullopt;
  std::optional<std::string> text;
  const std::int64_t size = files.fileSize(handle);
  if (size >= 0 && static_cast<std::uint64_t>(size) <= maxBytes) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (files.readAt(handle, 0, bytes) == static_cast<long>(bytes.size())) {
      text.emplace(bytes.begin(), bytes.end());
    }
  }
  files.closeFile(handle);
  return text;
}

int Console::openRecordFile(std::string_view name, int recordLength) {
  if (recordLength < 1 || recordLength > 32767) fail(FailureCode::illegalFunctionCall);
  Channel c;
  c.kind = Channel::Kind::record;
  c.recordLength = recordLength;
  c.path = impl_->pathIn('\0', name);
  c.handle = impl_->platform.files().openFile(c.path, FileMode::readWriteExisting);
  if (c.handle == -70) {
    // A write-protected file can still be read; writing to it fails with 70.
    c.handle = impl_->platform.files().openFile(c.path, FileMode::readExisting);
    c.writable = false;
  }
  check(c.handle);
  return impl_->addChannel(std::move(c));
}

std::vector<std::uint8_t> Console::readRecord(int number, int k) {
  Channel& c = impl_->channel(number);
  if (c.kind != Channel::Kind::record) fail(FailureCode::badFileMode);
  if (k < 1 || k > kMaxRecord) fail(FailureCode::badRecordNumber);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(c.recordLength), 0);
  // Bytes past the end of the file read as zero.
  check(impl_->platform.files().readAt(c.handle, std::int64_t{k - 1} * c.recordLength, record));
  return record;
}

void Console::writeRecords(int number, int k, std::span<const std::uint8_t> bytes) {
  Channel& c = impl_->channel(number);
  if (c.kind != Channel::Kind::record) fail(FailureCode::badFileMode);
  std::size_t length = static_cast<std::size_t>(c.recordLength);
  if (bytes.empty() || bytes.size() % length != 0) fail(FailureCode::illegalFunctionCall);
  std::int64_t last = k + static_cast<std::int64_t>(bytes.size() / length) - 1;
  if (k < 1 || last > kMaxRecord) fail(FailureCode::badRecordNumber);
  if (!c.writable) fail(FailureCode::diskWriteProtect);
  // A file put in this one's place since it was opened is not written through the old one.
  check(impl_->platform.files().sameFile(c.handle, c.path));
  long written =
      impl_->platform.files().writeAt(c.handle, std::int64_t{k - 1} * c.recordLength, bytes);
  check(written);
  if (static_cast<std::size_t>(written) != bytes.size()) fail(FailureCode::diskFull);
}

void Console::flushFile(int number) {
  Channel& c = impl_->channel(number);
  if (c.handle >= 0) check(impl_->platform.files().syncFile(c.handle));
}

void Console::replaceRecordFile(int number, std::span<const std::uint8_t> bytes) {
  Impl& impl = *impl_;
  Files& files = impl.platform.files();
  Channel& c = impl.channel(number);
  if (c.kind != Channel::Kind::record) fail(FailureCode::badFileMode);
  if (!c.writable) fail(FailureCode::diskWriteProtect);
  // Only the file this channel reads is replaced: one put in its place since is kept.
  check(files.sameFile(c.handle, c.path));
  // The new contents go to a new file beside the old one, which is then renamed into
  // place. It is locked before it gets the name, so the lock never lapses.
  TemporaryFile temp(files);
  temp.handle = files.createTemporaryFile(c.path, temp.path);
  check(temp.handle);
  if (c.locked) check(files.lockFile(temp.handle));
  long written = files.writeAt(temp.handle, 0, bytes);
  check(written);
  if (static_cast<std::size_t>(written) != bytes.size()) fail(FailureCode::diskFull);
  check(files.syncFile(temp.handle));
  check(files.replaceFile(temp.path, c.path));
  temp.renamed = true;
  // The channel goes on with the file the name now names: the new one, or the old one
  // rewritten where it lies when the name is a link.
  if (files.sameFile(temp.handle, c.path) == 0) std::swap(c.handle, temp.handle);
  check(files.syncDirectory(c.path));
}

bool Console::lockRecordFile(int number) {
  Channel& c = impl_->channel(number);
  Files& files = impl_->platform.files();
  if (c.kind != Channel::Kind::record) fail(FailureCode::badFileMode);
  // The lock counts only on the file the name still names: a copy that held it may have
  // replaced the file between this channel's opening and the lock.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int locked = files.lockFile(c.handle);
    if (locked == resultOf(FailureCode::fileAlreadyOpen)) return false;
    check(locked);
    const int same = files.sameFile(c.handle, c.path);
    if (same == 0) {
      c.locked = true;
      return true;
    }
    if (same != resultOf(FailureCode::fileNotFound)) check(same);
    const int reopened =
        files.openFile(c.path, c.writable ? FileMode::readWriteExisting : FileMode::readExisting);
    check(reopened);
    files.closeFile(c.handle);
    c.handle = reopened;
  }
  return false;  // replaced again and again: in use elsewhere
}

int Console::openOutput(std::string_view device) {
  Impl& impl = *impl_;
  std::string name = upper(device);
  Channel c;
  if (name == "LPT1:") {
    c.kind = Channel::Kind::printer;
    return impl.addChannel(std::move(c));
  }
  if (name == "SCRN:") {
    c.kind = Channel::Kind::screen;
    return impl.addChannel(std::move(c));
  }
  char drive = '\0';
  std::string_view file = device;
  if (device.size() >= 2 && device[1] == ':') {
    if (!std::isalpha(static_cast<unsigned char>(device[0]))) fail(FailureCode::badFileName);
    drive = name[0];
    file = device.substr(2);
  } else if (device.find(':') != std::string_view::npos) {
    fail(FailureCode::deviceUnavailable);  // a device this machine does not have
  }
  c.kind = Channel::Kind::file;
  c.path = impl.pathIn(drive, file);
  // The file is written under a new name beside the old one and takes its name when it is
  // closed whole (closeOutputFile). A link, or anything else but a file, in the name's place
  // is refused: it is never followed or replaced.
  c.handle = impl.platform.files().checkReplaceable(c.path);
  if (c.handle >= 0) c.handle = impl.platform.files().createTemporaryFile(c.path, c.temporary);
  // A drive whose directory is missing or cannot be written is a drive that is not ready.
  if (drive != '\0' && (c.handle == resultOf(FailureCode::fileNotFound) ||
                        c.handle == resultOf(FailureCode::diskWriteProtect)))
    fail(FailureCode::diskNotReady);
  check(c.handle);
  return impl.addChannel(std::move(c));
}

void Console::writeOutput(int number, std::string_view bytes) {
  Impl& impl = *impl_;
  Channel& c = impl.channel(number);
  auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  switch (c.kind) {
    case Channel::Kind::printer: {
      checkPrinter(impl.platform.printer().write(data));
      break;
    }
    case Channel::Kind::screen:
      impl.writeText(bytes);
      impl.changed();
      break;
    case Channel::Kind::file: {
      long written = impl.platform.files().writeAt(c.handle, c.position, data);
      if (written < 0 || static_cast<std::size_t>(written) != data.size()) {
        // The position moves past what did reach the file (an output file only grows at
        // its end), so that nothing written later lands on it.
        std::int64_t size = impl.platform.files().fileSize(c.handle);
        if (size > c.position) {
          c.position = std::min<std::int64_t>(size, c.position + std::ssize(data));
        }
        check(written);
        fail(FailureCode::diskFull);
      }
      c.position += written;
      break;
    }
    default:
      fail(FailureCode::badFileMode);
  }
}

void Console::closeFile(int number) {
  impl_->closeChannel(impl_->channel(number), true);
}

void Console::dropOutput(int number) {
  impl_->closeChannel(impl_->channel(number), false);
}

void Console::closeAll() {
  // Every channel is closed even when one of them fails; the first failure is reported
  // once all are closed.
  std::optional<Failure> first;
  for (Channel& c : impl_->channels) {
    if (c.kind == Channel::Kind::closed) continue;
    try {
      impl_->closeChannel(c, true);
    } catch (const Failure& f) {
      if (!first) first = f;
    }
  }
  impl_->channels.clear();
  if (first) throw *first;
}

}  // namespace console
