// The reader of SATKEP.OMM over arbitrary text: it reads or refuses with a WholeSetError;
// every set read gives a record, SGP4 elements that initialise to a status, and a state
// that is finite or a named error.
#include "elements/whole_sets.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "elements/element_record.hpp"
#include "orbit/sgp4/sgp4.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::vector<elements::WholeSet> sets = elements::readWholeSets(text);
    for (std::size_t i = 0; i < sets.size(); ++i) {
      const orbit::ElementSet record = elements::decodeElementRecord(
          elements::encodeElementRecord(elements::recordElements(sets[i])));
      if (elements::wholeSetOfRecord(record, sets, i) == nullptr) std::abort();
      orbit::sgp4::Propagator model;
      if (model.init(elements::sgp4Elements(sets[i])) != orbit::sgp4::Status::ok) continue;
      for (double t : {-1440.0, 0.0, 100.0, 10080.0}) {
        const orbit::sgp4::State s = model.propagate(t);
        for (int k = 0; k < 3; ++k) {
          if (!std::isfinite(s.position[k]) || !std::isfinite(s.velocity[k])) std::abort();
        }
      }
    }
  } catch (const elements::WholeSetError&) {
  }
  return 0;
}
