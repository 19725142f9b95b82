#include "elements/element_file.hpp"

#include <algorithm>
#include <cassert>
#include <vector>

#include "elements/locations.hpp"

namespace elements {
namespace {

// Names a step for the time of one file operation and gives the caller's step back when
// the operation succeeds; after a failure the loop reports the file step.
template <typename Operation>
auto fileStep(console::Console& con, int location, Operation operation) {
  const int previous = con.currentLocation();
  con.step(location);
  if constexpr (std::is_void_v<decltype(operation())>) {
    operation();
    con.step(previous);
  } else {
    auto result = operation();
    con.step(previous);
    return result;
  }
}

std::vector<std::uint8_t> joined(std::span<const ElementRecord> records) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(records.size() * kElementRecordLength);
  for (const ElementRecord& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  return bytes;
}

}  // namespace

void ElementFile::open(console::Console& con) {
  con_ = &con;
  channel_ = fileStep(con, kLocOpenElementFile,
                      [&] { return con.openRecordFile(kElementFileName, kElementRecordLength); });
}

ElementRecord ElementFile::read(int k) {
  assert(isOpen() && k >= 1);
  const std::vector<std::uint8_t> bytes =
      fileStep(*con_, kLocReadElementRecord, [&] { return con_->readRecord(channel_, k); });
  ElementRecord record{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
  return record;
}

void ElementFile::write(int k, const ElementRecord& record) {
  writeRange(k, std::span<const ElementRecord>(&record, 1));
}

void ElementFile::writeRange(int k, std::span<const ElementRecord> records) {
  assert(isOpen() && k >= 1);
  const std::vector<std::uint8_t> bytes = joined(records);
  fileStep(*con_, kLocWriteElementRecord, [&] { con_->writeRecords(channel_, k, bytes); });
}

void ElementFile::flush() {
  assert(isOpen());
  fileStep(*con_, kLocFlushElementFile, [&] { con_->flushFile(channel_); });
}

void ElementFile::replaceAll(std::span<const ElementRecord> records) {
  assert(isOpen());
  const std::vector<std::uint8_t> bytes = joined(records);
  fileStep(*con_, kLocReplaceElementFile, [&] { con_->replaceRecordFile(channel_, bytes); });
}

void ElementFile::close() {
  if (!isOpen()) return;
  fileStep(*con_, kLocCloseElementFile, [&] { con_->closeFile(channel_); });
  channel_ = -1;
}

}  // namespace elements
