#include "passes/satellite_model.hpp"

namespace passes {

orbit::SatelliteFix SatelliteModel::fixAt(UtcSeconds t) {
  ++evaluations_;
  return orbit::realtimeFix(entry_, constants_, station_, sidereal_, clockDateText(t),
                            clockTimeText(t));
}

}  // namespace passes
