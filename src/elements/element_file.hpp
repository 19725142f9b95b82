#pragma once

#include <span>

#include "console/console.hpp"
#include "elements/element_record.hpp"

namespace elements {

inline constexpr const char* kElementFileName = "SATKEP.DAT";

/// The element file SATKEP.DAT on a console record channel of 56-byte records. Each
/// operation names its own step for a failure report and gives the caller's step back
/// when it succeeds. The channel stays open until close() or the console closes all files;
/// destroying the object does not close it.
class ElementFile {
 public:
  /// Opens SATKEP.DAT for reading and writing; never truncates.
  void open(console::Console& con);
  /// Record k (from 1); bytes past the end of the file read as zero.
  ElementRecord read(int k);
  /// Replaces record k; a write past the end extends the file.
  void write(int k, const ElementRecord& record);
  /// Writes records k, k + 1, ... in one write.
  void writeRange(int k, std::span<const ElementRecord> records);
  /// Pushes what was written to the disk.
  void flush();
  /// Replaces the whole file by `records` in one step: an interruption leaves the old
  /// contents or the new ones.
  void replaceAll(std::span<const ElementRecord> records);
  void close();
  /// Takes the file's advisory lock for as long as it stays open; false when another
  /// copy of the program holds it.
  bool lock();

  bool isOpen() const { return channel_ >= 0; }
  int channel() const { return channel_; }

 private:
  console::Console* con_ = nullptr;
  int channel_ = -1;
};

}  // namespace elements
