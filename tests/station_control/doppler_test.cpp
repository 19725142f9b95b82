// The links of a transponder plan at the radio, against frequencies worked by hand: a link
// heard from a satellite approaching at v km/s is higher by f v / c, an uplink sent to it is
// lower, so that the satellite hears the plan's frequency (c = 299 792.458 km/s).

#include "station_control/doppler.hpp"

#include <gtest/gtest.h>

#include "station_control/transponders.hpp"

namespace station_control {
namespace {

TransponderPlan planOf(const char* line) {
  const TransponderFile file = parseTransponders(line);
  EXPECT_EQ(file.badLine, 0) << file.wrong;
  return file.plans.empty() ? TransponderPlan{} : file.plans.front();
}

constexpr const char* kInverting = "RS-44 linear 435.610-435.670 145.935-145.995 USB inverting\n";
constexpr const char* kNormal = "XW-2 linear 435.610-435.670 145.935-145.995 USB\n";

TEST(Doppler, ThePassbandMapsTheDownlinkToTheUplink) {
  const struct {
    const char* plan;
    double down, up;  // Hz at the satellite
  } cases[] = {
      // 40 kHz into the downlink band: 40 kHz into the uplink band, or 40 kHz down from its top.
      {kNormal, 435.650e6, 145.975e6},
      {kInverting, 435.650e6, 145.955e6},
      // The ends of the bands meet crosswise when inverting.
      {kNormal, 435.610e6, 145.935e6},
      {kInverting, 435.610e6, 145.995e6},
      {kInverting, 435.670e6, 145.935e6},
      // Beyond the downlink band: held at its edge.
      {kInverting, 435.700e6, 145.935e6},
      {kNormal, 435.500e6, 145.935e6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.plan) + std::to_string(c.down));
    EXPECT_DOUBLE_EQ(passbandUplink(planOf(c.plan), c.down), c.up);
  }
}

TEST(Doppler, EachLinkAtTheRadioHasItsOwnShiftAndOffset) {
  const struct {
    const char* plan;
    double down;     // Hz at the satellite asked for
    double rate;     // km/s, negative approaching
    double downSat;  // Hz at the satellite, as tuned
    double upSat;    // Hz
    long downRadio;  // Hz, in steps of 10
    long upRadio;    // Hz
  } cases[] = {
      // Approaching at 5 km/s: 435 650 000 (1 + 5 / c) = 435 657 265.86 heard; the uplink at
      // the satellite, 145.955 MHz, sent as 145 955 000 / (1 + 5 / c) = 145 952 565.77.
      {kInverting, 435.650e6, -5.0, 435.650e6, 145.955e6, 435657270, 145952570},
      // Receding at 3 km/s: 435 645 640.48 heard; 145.975 MHz sent as 145 976 460.78.
      {kNormal, 435.650e6, 3.0, 435.650e6, 145.975e6, 435645640, 145976460},
      // A dial beyond the band is held at its edge: no shift at a range rate of 0.
      {kInverting, 435.700e6, 0.0, 435.670e6, 145.935e6, 435670000, 145935000},
      // An FM repeater at its frequencies, whatever the downlink asked, with the calibration
      // on top of each shift: 436 804 470.44 + 300 and 145 846 837.80 - 200.
      {"SO-50 fm 436.795 145.850 FM down-offset=300 up-offset=-200\n", 435.0e6, -6.5, 436.795e6,
       145.850e6, 436804770, 145846640},
      // One link left as it is.
      {"RS-44 linear 435.610-435.670 145.935-145.995 USB inverting doppler=down\n", 435.650e6, -5.0,
       435.650e6, 145.955e6, 435657270, 145955000},
      {"RS-44 linear 435.610-435.670 145.935-145.995 USB inverting doppler=up\n", 435.650e6, -5.0,
       435.650e6, 145.955e6, 435650000, 145952570},
      // A beacon has no uplink.
      {"AO-7 beacon 145.9775 - CW\n", 0, 4.0, 145.9775e6, 0, 145975550, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.plan) + " at " + std::to_string(c.rate) + " km/s");
    const TransponderPlan plan = planOf(c.plan);
    const Tuning t = tuneTo(plan, c.down, c.rate, 10);
    EXPECT_DOUBLE_EQ(t.downAtSatellite, c.downSat);
    EXPECT_DOUBLE_EQ(t.upAtSatellite, c.upSat);
    EXPECT_EQ(t.downAtRadio, c.downRadio);
    EXPECT_EQ(t.upAtRadio, c.upRadio);
    // The shifts as shown: the radio less the satellite, before the offset and the step.
    const double downShift = static_cast<double>(c.downRadio - plan.downOffsetHz) - c.downSat;
    EXPECT_NEAR(t.downShift, downShift, 5.0);
    if (c.upSat > 0) {
      EXPECT_NEAR(t.upShift, static_cast<double>(c.upRadio - plan.upOffsetHz) - c.upSat, 5.0);
    }
  }
}

TEST(Doppler, TheDialStandsForTheDownlinkLessItsOffsetAndShift) {
  const struct {
    const char* plan;
    double dial, rate;
    double down;  // Hz at the satellite
  } cases[] = {
      // (435 655 000 - 120) / (1 + 4 / c) = 435 649 067.32
      {"RS-44 linear 435.610-435.670 145.935-145.995 USB inverting down-offset=120\n", 435655000,
       -4.0, 435649067.32},
      // Receding: the satellite sends higher than is heard, (435 640 000) / (1 - 2 / c).
      {kInverting, 435640000, 2.0, 435642906.30},
      // The downlink left uncorrected: the dial less the offset.
      {"RS-44 linear 435.610-435.670 145.935-145.995 USB doppler=up down-offset=-50\n", 435640000,
       -4.0, 435640050},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plan);
    EXPECT_NEAR(downlinkFromDial(planOf(c.plan), c.dial, c.rate), c.down, 0.01);
  }
}

}  // namespace
}  // namespace station_control
