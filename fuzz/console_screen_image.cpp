// Any file loaded as a screen image: it fails with 54, 62 or 5, or fills the graphics
// memory from byte 0 with exactly the length its header names, never more.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static console::HeadlessPlatform platform;
  platform.writeFile("IMAGE.DAT", std::span(data, size));
  console::Console con(platform);
  con.setGraphicsMode();
  try {
    con.loadScreenImage("IMAGE.DAT");
  } catch (const console::Failure& f) {
    if (f.code != numbers::FailureCode::badFileMode &&
        f.code != numbers::FailureCode::inputPastEnd &&
        f.code != numbers::FailureCode::illegalFunctionCall)
      std::abort();
    // A refused image leaves the screen as it was.
    static const std::array<std::uint8_t, 16384> black{};
    if (std::memcmp(con.screen().graphics.data(), black.data(), black.size()) != 0) std::abort();
    return 0;
  }
  std::size_t length = size >= 7 ? static_cast<std::size_t>(data[5] | (data[6] << 8)) : 0;
  if (data[0] != 0xFD || length > 16384 || size < 7 + length) std::abort();
  // Compared with memcmp: a loop of 16384 instrumented compares would make every run slow.
  const std::uint8_t* memory = con.screen().graphics.data();
  static const std::array<std::uint8_t, 16384> black{};
  if (std::memcmp(memory, data + 7, length) != 0) std::abort();
  if (std::memcmp(memory + length, black.data(), 16384 - length) != 0) std::abort();
  return 0;
}
