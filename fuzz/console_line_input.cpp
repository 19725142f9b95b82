// Any key sequence typed into readLine or readNumber: the answer keeps to 255 characters,
// the cursor stays on the screen, and the dialogue ends by an answer, by Break, or by the
// keys running out; it never hangs or fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using console::Key;
  static console::HeadlessPlatform platform;
  while (platform.keysLeft()) platform.nextKey();
  // The beeps of earlier runs would pile up in the static platform and slow every run.
  platform.clearTones();
  if (size < 3) return 0;
  console::Console con(platform);
  // The first bytes choose the reading and where the prompt stands.
  int row = data[1] % 25 + 1, column = data[2] % 80 + 1;
  con.setCursor(row, column);
  // Then each byte is a key: 0 and the next byte an extended key, 3 the Break key.
  for (std::size_t i = 3; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      platform.pushKey(Key{Key::Kind::extended, data[++i]});
    } else if (data[i] == 3) {
      platform.pushKey(Key{Key::Kind::breakKey, 0});
    } else {
      platform.pushKey(Key{Key::Kind::ordinary, data[i]});
    }
  }
  try {
    if (data[0] % 2 == 0) {
      std::string line =
          con.readLine("?", {.questionMark = !(data[0] & 2), .stayOnLine = (data[0] & 4) != 0});
      check(line.size() <= 255);
    } else {
      auto kind = static_cast<console::Kind>(data[0] / 2 % 3);
      con.readNumber("N", kind,
                     {.questionMark = !(data[0] & 8), .stayOnLine = (data[0] & 16) != 0});
    }
  } catch (const console::HeadlessPlatform::OutOfKeys&) {
  } catch (const console::ProgramEnd&) {
  }
  check(con.cursorRow() >= 1 && con.cursorRow() <= 25);
  check(con.cursorColumn() >= 1 && con.cursorColumn() <= 80);
  return 0;
}
