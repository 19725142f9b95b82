// Any stream of characters from the terminal, with pauses: the decoder turns it into PC
// keys without ever giving more Escapes than were typed, never waits on more than one
// short sequence, and has nothing left waiting once the delay has passed.
#include "platforms/terminal/terminal_keys.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// A byte of 0xFF in the input is a pause longer than the Escape delay.
constexpr std::uint8_t kPause = 0xFF;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace console::terminal;
  const KeyCodes codes{1009, 1010, 1072, 1080, 1075, 1077, 1071,
                       1079, 1073, 1081, 1082, 1083, 1008, 1013};
  KeyDecoder decoder;
  std::vector<console::Key> keys;
  std::int64_t now = 0;
  std::size_t escapesTyped = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == kPause) {
      now += kEscapeDelayMicros + 1;
      decoder.expire(now, keys);
      check(!decoder.deadline());
      continue;
    }
    escapesTyped += data[i] == 27;
    decoder.feed(RawKey{false, data[i], ""}, codes, now, keys);
    if (auto deadline = decoder.deadline()) check(*deadline > now);
  }
  decoder.expire(now + kEscapeDelayMicros, keys);
  check(!decoder.deadline());
  std::size_t escapes = 0;
  for (const console::Key& key : keys) {
    escapes += key.kind == console::Key::Kind::ordinary && key.code == 27;
  }
  check(escapes <= escapesTyped);
  return 0;
}
