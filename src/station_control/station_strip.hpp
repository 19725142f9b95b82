#pragma once

#include <optional>
#include <string>
#include <vector>

#include "station_control/settings.hpp"
#include "station_control/transponders.hpp"

namespace station_control {

/// What the devices were told and what they said, for the station strip.
struct ControlStatus {
  std::optional<Position> rotatorTarget;  // the last position sent
  std::optional<Position> rotatorAt;      // the position read back
  long downAtRadio = 0, upAtRadio = 0;    // Hz, 0 for none
  double downAtSatellite = 0, upAtSatellite = 0;
  double downShift = 0, upShift = 0;
  long downOffset = 0, upOffset = 0;
  bool rotatorOpen = false, radioOpen = false, uplinkOpen = false;
  bool rotator = false, radio = false, uplink = false;  // which links there are
};

/// What the station strip shows: the followed satellite, its plan, the devices' state and
/// the time to the pass's AOS or LOS.
struct StripState {
  std::string satellite;  // empty when none is followed
  std::optional<TransponderPlan> plan;
  int planNumber = 0, plans = 0;  // which of the satellite's plans, of how many
  ControlStatus status;
  std::optional<long> toAos, toLos;  // seconds
  long stepHz = 10;                  // what a calibration key moves an offset by
};

/// The rows of the station strip, each at most `width` characters: the satellite and its
/// plan, the rotator, the downlink, the uplink, the links and the countdown, and the keys.
std::vector<std::string> stationStrip(const StripState& state, int width);

}  // namespace station_control
