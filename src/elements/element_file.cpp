/*
 * Moves element records between memory and SATKEP.DAT through the console. open comes first: it
 * stores the console pointer and the channel that the other operations use, so the console must
 * outlive that use. Console calls run inside asStep under their own step numbers, and single
 * writes share the path of range writes.
 */
#include "elements/element_file.hpp"

#include <algorithm>
#include <cassert>
#include <vector>

#include "console/step.hpp"
#include "elements/locations.hpp"

namespace elements {
namespace {

// Lays the records end to end so that the console gets them in one call: two records make 112
// bytes.
std::vector<std::uint8_t> joined(std::span<const ElementRecord> records) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(records.size() * kElementRecordLength);
  for (const ElementRecord& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  return bytes;
}

}  // namespace

void ElementFile::open(console::Console& con) {
  con_ = &con;
  channel_ = console::asStep(con, kLocOpenElementFile, [&] {
    return con.openRecordFile(kElementFileName, kElementRecordLength);
  });
}

ElementRecord ElementFile::read(int k) {
  assert(isOpen() && k >= 1);
  const std::vector<std::uint8_t> bytes =
      console::asStep(*con_, kLocReadElementRecord, [&] { return con_->readRecord(channel_, k); });
  // Starts as zeros, so a read of 30 bytes leaves bytes 30 to 55 zero.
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
  console::asStep(*con_, kLocWriteElementRecord, [&] { con_->writeRecords(channel_, k, bytes); });
}

void ElementFile::flush() {
  assert(isOpen());
  console::asStep(*con_, kLocFlushElementFile, [&] { con_->flushFile(channel_); });
}

void ElementFile::replaceAll(std::span<const ElementRecord> records) {
  assert(isOpen());
  const std::vector<std::uint8_t> bytes = joined(records);
  console::asStep(*con_, kLocReplaceElementFile, [&] { con_->replaceRecordFile(channel_, bytes); });
}

bool ElementFile::lock() {
  assert(isOpen());
  return console::asStep(*con_, kLocLockElementFile,
                         [&] { return con_->lockRecordFile(channel_); });
}

void ElementFile::close() {
  // A second close returns here, because the first set the channel to -1.
  if (!isOpen()) return;
  console::asStep(*con_, kLocCloseElementFile, [&] { con_->closeFile(channel_); });
  channel_ = -1;
}

}  // namespace elements
