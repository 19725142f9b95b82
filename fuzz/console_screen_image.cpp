// Any file loaded as a screen image: it fails with 54, 62 or 5, or fills the graphics
// memory from byte 0 with exactly the length its header names, never more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "console/console.hpp"
#include "console/platform/headless_platform.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static console::HeadlessPlatform platform;
  platform.writeFile("IMAGE.DAT", std::span(data, size));
  console::Console con(platform);
  con.setGraphicsMode();
  try {
    con.loadScreenImage("IMAGE.DAT");
  } catch (const console::Failure& f) {
    if (f.code != 54 && f.code != 62 && f.code != 5) std::abort();
    for (auto b : con.screen().graphics) {
      if (b != 0) std::abort();  // a refused image leaves the screen as it was
    }
    return 0;
  }
  std::size_t length = size >= 7 ? static_cast<std::size_t>(data[5] | (data[6] << 8)) : 0;
  if (data[0] != 0xFD || length > 16384 || size < 7 + length) std::abort();
  for (std::size_t i = 0; i < 16384; ++i) {
    if (con.screen().graphics[i] != (i < length ? data[7 + i] : 0)) std::abort();
  }
  return 0;
}
