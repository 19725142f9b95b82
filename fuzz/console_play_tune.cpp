// Any text played as a tune: the console fails only with code 5, queues only notes of the
// music language's ranges, and never waits without end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static console::HeadlessPlatform platform;
  auto buffer = std::make_unique<char[]>(size);
  for (std::size_t i = 0; i < size; ++i) buffer[i] = static_cast<char>(data[i]);
  platform.clearTones();
  console::Console con(platform);
  try {
    con.playTune(std::string_view(buffer.get(), size));
  } catch (const console::Failure& f) {
    if (f.code != numbers::FailureCode::illegalFunctionCall) std::abort();
  }
  for (const auto& t : platform.tones()) {
    if (t.hz < 0 || t.hz > 8400 || t.duration < 0 || t.duration > 3'600'000'000) std::abort();
  }
  return 0;
}
