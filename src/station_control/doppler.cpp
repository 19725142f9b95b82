/*
 * Works out what a radio must be set to for a satellite link, and reads a receiver's dial back
 * into a frequency at the satellite. Tuning goes from the satellite outward: choose the
 * frequencies there, apply Doppler, add the radio's offset, round to the step. The dial is read in
 * the opposite order. The functions keep no state.
 */
#include "station_control/doppler.hpp"

#include <algorithm>
#include <cmath>

namespace station_control {
namespace {

bool correctsDown(const TransponderPlan& plan) {
  return plan.doppler != TransponderPlan::Doppler::up;
}

bool correctsUp(const TransponderPlan& plan) {
  return plan.doppler != TransponderPlan::Doppler::down;
}

}  // namespace

double heardAtStation(double satelliteHz, double rangeRate) {
  // A growing range lowers the frequency: 145800000 Hz at 7 km/s is heard about 3404 Hz lower.
  return satelliteHz * (1.0 - rangeRate / kLightKmPerS);
}

double sentFromStation(double satelliteHz, double rangeRate) {
  return satelliteHz / (1.0 - rangeRate / kLightKmPerS);
}

long roundToStep(double hz, long stepHz) {
  // Halves round away from zero, and stepHz must not be zero: 145796596 with step 10 gives
  // 145796600.
  return static_cast<long>(std::llround(hz / static_cast<double>(stepHz))) * stepHz;
}

double passbandUplink(const TransponderPlan& plan, double downlinkHz) {
  const double down = std::clamp(downlinkHz, plan.downLowHz, plan.downHighHz);
  // Inverting mirrors the passband: a downlink 5 kHz above its low edge pairs with an uplink 5 kHz
  // below its high edge.
  const double up = plan.inverting ? plan.upHighHz - (down - plan.downLowHz)
                                   : plan.upLowHz + (down - plan.downLowHz);
  // Matters when the uplink passband is the narrower one, where the distance could run past its
  // edge.
  return std::clamp(up, plan.upLowHz, plan.upHighHz);
}

Tuning tuneTo(const TransponderPlan& plan, double downlinkHz, double rangeRate, long stepHz) {
  Tuning t;
  if (plan.kind == TransponderPlan::Kind::linear) {
    t.downAtSatellite = std::clamp(downlinkHz, plan.downLowHz, plan.downHighHz);
    t.upAtSatellite = plan.hasUplink() ? passbandUplink(plan, t.downAtSatellite) : 0;
  } else {
    t.downAtSatellite = plan.downLowHz;
    t.upAtSatellite = plan.upLowHz;
  }
  const double down =
      correctsDown(plan) ? heardAtStation(t.downAtSatellite, rangeRate) : t.downAtSatellite;
  // Taken before offset and rounding, so it holds the Doppler part alone.
  t.downShift = down - t.downAtSatellite;
  t.downAtRadio = roundToStep(down + static_cast<double>(plan.downOffsetHz), stepHz);
  if (plan.hasUplink()) {
    const double up =
        correctsUp(plan) ? sentFromStation(t.upAtSatellite, rangeRate) : t.upAtSatellite;
    t.upShift = up - t.upAtSatellite;
    t.upAtRadio = roundToStep(up + static_cast<double>(plan.upOffsetHz), stepHz);
  }
  return t;
}

double downlinkFromDial(const TransponderPlan& plan, double dialHz, double rangeRate) {
  const double heard = dialHz - static_cast<double>(plan.downOffsetHz);
  // The rounding of the dial cannot be undone, and the result is not held within the passband
  // here.
  return correctsDown(plan) ? heard / (1.0 - rangeRate / kLightKmPerS) : heard;
}

}  // namespace station_control
