#pragma once

#include <cstdint>
#include <span>

#include "platforms/headless/headless_platform.hpp"

namespace support {

/// Writes fail with "Disk full" once `full` is set, as on a disk without room.
class DiskFullFiles : public console::PosixFiles {
 public:
  bool full = false;
  long writeAt(int handle, std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    if (full) return -61;
    return PosixFiles::writeAt(handle, offset, bytes);
  }
};

/// The headless platform on a disk that can fill up (`disk.full`).
class DiskFullPlatform : public console::HeadlessPlatform {
 public:
  DiskFullPlatform() { useFiles(&disk); }
  DiskFullFiles disk;
};

}  // namespace support
