#pragma once

// Data files that need no codec: the map picture file and the smallest set of the three
// files that the start-up checks let through.

#include <cstdint>
#include <vector>

#include "platforms/headless/headless_platform.hpp"

namespace support {

/// A map picture file: the marker byte, two unused words, N = `length`, then `bytes`
/// picture bytes of `fill` (fewer or more than N for a file that is cut short or too long).
inline std::vector<std::uint8_t> pictureFile(int length, std::uint8_t fill, std::size_t bytes) {
  std::vector<std::uint8_t> file{0xFD,
                                 0x00,
                                 0xB8,
                                 0x00,
                                 0x00,
                                 static_cast<std::uint8_t>(length & 0xFF),
                                 static_cast<std::uint8_t>(length >> 8)};
  file.resize(7 + bytes, fill);
  return file;
}

/// Writes the data files that the start-up checks look for, each as small as it can be
/// (an empty element file, an empty station file, a picture of its header only), leaving
/// out the ones whose flag is false.
inline void writeStartUpFiles(console::HeadlessPlatform& platform, bool elements = true,
                              bool station = true, bool map = true) {
  if (elements) platform.writeFile("SATKEP.DAT", {});
  if (station) platform.writeFile("SATGRD.DAT", {});
  if (map) platform.writeFile("SATMAP.DAT", pictureFile(0, 0, 0));
}

}  // namespace support
