// The two-line set reader of orbitdesk-elements over arbitrary text: it reads sets or
// refuses with a message, and every set it reads can be written to the element file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "elements/element_record.hpp"
#include "numbers/failure.hpp"
#include "tle.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    for (const elements_tool::TleSet& t : elements_tool::parseTle(text, "fuzz.tle")) {
      if (!(t.set.meanMotion > 0) || t.set.eccentricity < 0 || t.set.eccentricity >= 1) {
        std::abort();
      }
      elements::encodeElementRecord(t.set);
    }
  } catch (const elements_tool::InputError&) {
  }
  return 0;
}
