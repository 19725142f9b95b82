#pragma once

#include <cstdint>
#include <span>

#include "console/platform/headless_platform.hpp"

namespace support {

/// Writes fail with "Disk full" once `full` is set, as on a disk without room.
class DiskFullPlatform : public console::HeadlessPlatform {
 public:
  bool full = false;
  long writeAt(int handle, std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    if (full) return -61;
    return HeadlessPlatform::writeAt(handle, offset, bytes);
  }
};

}  // namespace support
