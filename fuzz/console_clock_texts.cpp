// Any text given to setDate and setTime: either refused with code 5 and the clock
// unchanged, or accepted with texts that read back in their fixed forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool digitsAt(const std::string& s, std::initializer_list<int> at) {
  for (int i : at) {
    if (s[static_cast<std::size_t>(i)] < '0' || s[static_cast<std::size_t>(i)] > '9') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static console::HeadlessPlatform platform;
  const std::string text(reinterpret_cast<const char*>(data), size);
  console::Console con(platform);
  for (int which = 0; which < 2; ++which) {
    std::string dateBefore = con.dateText(), timeBefore = con.timeText();
    try {
      which == 0 ? con.setDate(text) : con.setTime(text);
    } catch (const console::Failure& f) {
      check(f.code == numbers::FailureCode::illegalFunctionCall);
      check(con.dateText() == dateBefore && con.timeText() == timeBefore);
    }
    std::string date = con.dateText(), time = con.timeText();
    check(date.size() == 10 && date[2] == '-' && date[5] == '-' &&
          digitsAt(date, {0, 1, 3, 4, 6, 7, 8, 9}));
    check(time.size() == 8 && time[2] == ':' && time[5] == ':' &&
          digitsAt(time, {0, 1, 3, 4, 6, 7}));
  }
  return 0;
}
