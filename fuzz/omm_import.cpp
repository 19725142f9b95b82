// The readers of today's downloads in orbitdesk-elements over arbitrary text: the download
// (OMM JSON, OMM CSV or two-line sets, as the text looks) and the selection file. Each
// reads or refuses with a message; every set read can be written to the element file, and
// picking sets by the selection refuses or gives at most 20.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "elements/element_record.hpp"
#include "omm.hpp"
#include "selection.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<elements_tool::TleSet> sets;
  const auto check = [](const std::vector<elements_tool::TleSet>& read) {
    for (const elements_tool::TleSet& t : read) {
      if (!(t.set.meanMotion > 0) || t.set.eccentricity < 0 || t.set.eccentricity >= 1) {
        std::abort();
      }
      elements::encodeElementRecord(t.set);
      if (elements_tool::epochText(t.set.epochYear, t.set.epochDay).size() != 19) std::abort();
    }
  };
  try {
    sets = elements_tool::parseElementText(text, "fuzz");
    check(sets);
  } catch (const elements_tool::InputError&) {
  }
  for (auto reader : {elements_tool::parseOmmCsv, elements_tool::parseOmmJson}) {
    try {
      check(reader(text, "fuzz"));
    } catch (const elements_tool::InputError&) {
    }
  }
  try {
    const auto selection = elements_tool::parseSelection(text, "fuzz");
    for (const auto& s : selection) {
      if (s.name.empty() || s.name.size() > 10) std::abort();
    }
    std::ostringstream err;
    const auto picked = elements_tool::selectSets(sets, selection, {}, true, "fuzz", err);
    if (picked.size() > 20) std::abort();
  } catch (const elements_tool::InputError&) {
  }
  return 0;
}
