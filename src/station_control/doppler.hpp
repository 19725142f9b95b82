#pragma once

#include "station_control/transponders.hpp"

namespace station_control {

/// The speed of light in km/s.
inline constexpr double kLightKmPerS = 299792.458;

/// The frequency heard at the station of a transmission at `satelliteHz` from a satellite
/// whose range grows at `rangeRate` km/s.
double heardAtStation(double satelliteHz, double rangeRate);
/// The frequency to send from the station so that it reaches the satellite at `satelliteHz`.
double sentFromStation(double satelliteHz, double rangeRate);
/// `hz` rounded to the nearest multiple of `stepHz`.
long roundToStep(double hz, long stepHz);

/// The uplink at the satellite for the downlink at the satellite, through the passband of a
/// linear plan: up_low + (down - down_low), or up_high - (down - down_low) when inverting;
/// the downlink is held within its passband.
double passbandUplink(const TransponderPlan& plan, double downlinkHz);

/// Both links of a plan at one instant: at the satellite and at the radio.
struct Tuning {
  double downAtSatellite = 0, upAtSatellite = 0;  // Hz
  long downAtRadio = 0, upAtRadio = 0;            // Hz, rounded to the step; 0 for no uplink
  double downShift = 0, upShift = 0;              // the Doppler shift of each link, Hz
};

/// The tuning of `plan` with the downlink at the satellite at `downlinkHz` (for an fm or
/// beacon plan its frequency, whatever is given): each link with its own Doppler shift (none
/// for the link that doppler= leaves out) and its offset.
Tuning tuneTo(const TransponderPlan& plan, double downlinkHz, double rangeRate, long stepHz);

/// The downlink at the satellite that the dial of the receiver at `dialHz` stands for: the
/// dial less its offset and its Doppler shift.
double downlinkFromDial(const TransponderPlan& plan, double dialHz, double rangeRate);

}  // namespace station_control
