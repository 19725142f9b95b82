// The readers of today's downloads in orbitdesk-elements over arbitrary text: the download
// (OMM JSON, OMM CSV or two-line sets, as the text looks) and the selection file. Each
// reads or refuses with a message, also JSON nested without end; every set read lies
// within the ranges of every input form and can be written to the element file, its name
// shown without a control character; picking sets by the selection refuses or gives at
// most 20.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "elements/element_record.hpp"
#include "omm.hpp"
#include "selection.hpp"
#include "tool_names.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<elements_tool::TleSet> sets;
  const auto check = [](const std::vector<elements_tool::TleSet>& read) {
    for (const elements_tool::TleSet& t : read) {
      using namespace elements_tool;
      if (!kMeanMotionRange.holds(t.set.meanMotion) ||
          !kEccentricityRange.holds(static_cast<double>(t.set.eccentricity)) ||
          !kInclinationRange.holds(static_cast<double>(t.set.inclination)) ||
          !kAngleRange.holds(static_cast<double>(t.set.raan)) ||
          !kAngleRange.holds(static_cast<double>(t.set.argPerigee)) ||
          !kAngleRange.holds(static_cast<double>(t.set.meanAnomaly)) ||
          !kRevolutionRange.holds(static_cast<double>(t.set.epochOrbit))) {
        std::abort();
      }
      if (tool_common::holdsControlCharacter(tool_common::terminalText(t.set.name))) std::abort();
      elements::encodeElementRecord(t.set);
      if (elements_tool::epochText(t.set.epochYear, t.set.epochDay).size() != 19) std::abort();
    }
  };
  try {
    sets = elements_tool::parseElementText(text, "fuzz");
    check(sets);
  } catch (const elements_tool::InputError&) {
  }
  try {
    const elements_tool::ElementText read = elements_tool::readElementText(text, "fuzz");
    check(read.sets);
    for (const elements_tool::BadSet& bad : read.bad) {
      if (bad.message().empty()) std::abort();
    }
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
