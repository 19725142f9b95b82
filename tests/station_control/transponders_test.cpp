// Transponder plans as the file holds them, the offsets written back into their line, the
// Doppler arithmetic of each kind of plan against numbers worked by hand, and the station
// strip's rows.

#include "station_control/transponders.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "station_control/doppler.hpp"
#include "station_control/station_strip.hpp"

namespace station_control {
namespace {

// Most tests here parse this one text and pick plans by index: RS-44 is 0, FO-29 is 1, SO-50 is 2,
// ISS is 3, AO 7 is 4 and AO-10 is 5. The comment and the blank line yield no plan but still count
// as file lines, so a line added or moved here shifts the indexes and line numbers that the tests
// expect.
constexpr const char* kFile =
    "# name   kind    downlink MHz      uplink MHz        mode  options\n"
    "RS-44    linear  435.610-435.670   145.935-145.995   USB   inverting\n"
    "FO-29    linear  435.800-435.900   145.900-146.000   USB   inverting down-offset=-120\n"
    "\n"
    "SO-50    fm      436.795           145.850           FM    tone=67.0  # the repeater\n"
    "ISS      fm      437.800           145.990           FM    tone=67.0 doppler=down\n"
    "\"AO 7\"   linear  145.925-145.975   432.125-432.175   usb   up-mode=cw up-offset=35\n"
    "AO-10    beacon  145.810           -                 CW\n";

// Between them the six plans cover each kind, both passband directions, a quoted name, a
// lower-case mode and a missing uplink, then each is written out and parsed again.
TEST(TransponderFile, ReadsEveryKindOfPlan) {
  const TransponderFile file = parseTransponders(kFile);
  ASSERT_EQ(file.badLine, 0) << file.wrong;
  // Fatal on purpose: the indexing below would run past the end of a shorter list.
  ASSERT_EQ(file.plans.size(), 6u);
  const TransponderPlan& rs44 = file.plans[0];
  EXPECT_EQ(rs44.name, "RS-44");
  // The frequencies below are compared exactly, so the conversion from MHz must land on whole
  // hertz, with no floating-point residue: 435.610 has to become 435610000.0.
  EXPECT_EQ(rs44.kind, TransponderPlan::Kind::linear);
  EXPECT_EQ(rs44.downLowHz, 435610000.0);
  EXPECT_EQ(rs44.downHighHz, 435670000.0);
  EXPECT_EQ(rs44.upLowHz, 145935000.0);
  EXPECT_EQ(rs44.upHighHz, 145995000.0);
  EXPECT_TRUE(rs44.inverting);
  EXPECT_EQ(rs44.mode, "USB");
  EXPECT_EQ(rs44.upMode, "LSB");  // the other sideband when inverting
  EXPECT_EQ(rs44.line, 2);
  EXPECT_EQ(file.plans[1].downOffsetHz, -120);
  const TransponderPlan& so50 = file.plans[2];
  EXPECT_EQ(so50.kind, TransponderPlan::Kind::fm);
  EXPECT_EQ(so50.downLowHz, 436795000.0);
  EXPECT_EQ(so50.upLowHz, 145850000.0);
  EXPECT_EQ(so50.toneHz, 67.0);
  EXPECT_EQ(so50.upMode, "FM");
  EXPECT_EQ(so50.line, 5);
  EXPECT_EQ(file.plans[3].doppler, TransponderPlan::Doppler::down);
  const TransponderPlan& ao7 = file.plans[4];
  EXPECT_EQ(ao7.name, "AO 7");
  // The file has "usb" in lower case; modes are stored in capitals. The explicit up-mode=cw wins
  // over the mode that would otherwise follow from the downlink.
  EXPECT_EQ(ao7.mode, "USB");
  EXPECT_EQ(ao7.upMode, "CW");
  EXPECT_EQ(ao7.upOffsetHz, 35);
  EXPECT_FALSE(ao7.inverting);
  EXPECT_FALSE(file.plans[5].hasUplink());
  EXPECT_EQ(plansFor(file.plans, "SO-50").size(), 1u);
  // Names must match whole: "SO-5" is a prefix of "SO-50" and still finds nothing.
  EXPECT_TRUE(plansFor(file.plans, "SO-5").empty());
  // Each plan's line reads back as the same plan.
  for (const TransponderPlan& plan : file.plans) {
    SCOPED_TRACE(plan.name);
    const TransponderFile again = parseTransponders(transponderLine(plan));
    ASSERT_EQ(again.plans.size(), 1u) << transponderLine(plan) << ": " << again.wrong;
    EXPECT_EQ(transponderLine(again.plans[0]), transponderLine(plan));
    EXPECT_EQ(again.plans[0].upMode, plan.upMode);
    EXPECT_EQ(again.plans[0].downOffsetHz, plan.downOffsetHz);
  }
}

TEST(TransponderFile, AWrongLineIsNamedWithWhatIsWrong) {
  const struct {
    const char* text;
    int line;
    const char* wrong;
  } cases[] = {
      {"# ok\nRS-44 linear 435.610-435.670\n", 2,
       "a plan is NAME KIND DOWNLINK UPLINK MODE [OPTION]..."},
      {"RS-44 ssb 435.610-435.670 145.935-145.995 USB\n", 1,
       "the kind is beacon, fm or linear, not 'ssb'"},
      {"RS-44 linear 435.610 145.935-145.995 USB\n", 1,
       "a linear plan's downlink is a passband LOW-HIGH"},
      {"RS-44 linear 435.670-435.610 145.935-145.995 USB\n", 1,
       "the downlink is MHz or LOW-HIGH in MHz, not '435.670-435.610'"},
      {"SO-50 fm 436.795 145.850-145.860 FM\n", 1, "an fm plan's uplink is one frequency"},
      {"SO-50 fm 436,795 145.850 FM\n", 1, "the downlink is MHz or LOW-HIGH in MHz, not '436,795'"},
      {"AO-10 beacon 145.810 145.9 CW\n", 1, "a beacon has no uplink (write -)"},
      {"SO-50 fm 436.795 145.850 FM tone=\n", 1, "tone= wants a CTCSS tone in Hz, as tone=67.0"},
      {"SO-50 fm 436.795 145.850 FM inverting\n", 1, "inverting is for a linear plan"},
      {"SO-50 fm 436.795 145.850 FM down-offset=1.5\n", 1,
       "down-offset= wants whole hertz within 1000000 either way"},
      {"SO-50 fm 436.795 145.850 FM doppler=both\n", 1, "unknown option 'doppler=both'"},
      {"SO-50 fm 436.795 145.850 F/M\n", 1, "the mode is a name as USB, LSB, CW or FM, not 'F/M'"},
      {"\n\n\"SO 50 fm 436.795 145.850 FM\n", 3, "a quote is not closed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TransponderFile file = parseTransponders(c.text);
    EXPECT_EQ(file.badLine, c.line);
    EXPECT_EQ(file.wrong, c.wrong);
    EXPECT_TRUE(file.plans.empty());
  }
}

// A plan finds its way back into the text through its line number, so withOffsets needs the text
// the plan was parsed from, or one whose lines have not moved.
TEST(TransponderFile, OffsetsAreWrittenIntoTheirLineAndTheRestIsKept) {
  TransponderFile file = parseTransponders(kFile);
  ASSERT_EQ(file.badLine, 0);
  TransponderPlan so50 = file.plans[2];
  so50.downOffsetHz = 250;
  so50.upOffsetHz = -40;
  const std::optional<std::string> text = withOffsets(kFile, so50);
  ASSERT_TRUE(text.has_value());
  std::string expected = kFile;
  const std::string before = "FM    tone=67.0  # the repeater";
  // The expected text is a copy of the whole file with one fragment swapped, so any change to
  // spacing, comments or other lines fails the comparison. New options go after the last existing
  // one and before the trailing comment.
  expected.replace(expected.find(before), before.size(),
                   "FM    tone=67.0 down-offset=250 up-offset=-40  # the repeater");
  EXPECT_EQ(*text, expected);
  // Offsets already there are replaced, and an offset of 0 is left out.
  TransponderPlan fo29 = file.plans[1];
  fo29.downOffsetHz = 0;
  fo29.upOffsetHz = 15;
  // This starts from the text already rewritten for SO-50. FO-29's line number still holds because
  // writing offsets adds no lines.
  const std::optional<std::string> again = withOffsets(*text, fo29);
  ASSERT_TRUE(again.has_value());
  EXPECT_NE(again->find("\nFO-29    linear  435.800-435.900   145.900-146.000   USB   inverting "
                        "up-offset=15\n"),
            std::string::npos)
      << *again;
  EXPECT_EQ(parseTransponders(*again).plans.size(), 6u);
  // A line that no longer holds the plan (the file was edited meanwhile) is not touched.
  TransponderPlan moved = file.plans[0];
  moved.line = 3;
  EXPECT_EQ(withOffsets(kFile, moved), std::nullopt);
}

TEST(Doppler, EachLinkIsShiftedOnItsOwnWay) {
  // 5 km/s away: the downlink is heard low, the uplink sent high (f / (1 - v/c)).
  EXPECT_NEAR(heardAtStation(435.640e6, 5.0), 435632734.307, 0.01);
  EXPECT_NEAR(sentFromStation(145.965e6, 5.0), 145967434.475, 0.01);
  // A negative speed means the satellite is approaching, so the downlink is heard high, here by
  // about 4359 Hz.
  EXPECT_NEAR(heardAtStation(435.640e6, -3.0), 435644359.416, 0.01);
  EXPECT_EQ(roundToStep(145967434.475, 10), 145967430);
  // An exact half step rounds up: 145967435 lies midway between 145967430 and 145967440.
  EXPECT_EQ(roundToStep(145967435.0, 10), 145967440);
  EXPECT_EQ(roundToStep(145967434.475, 1000), 145967000);
}

TEST(Doppler, PlansAreTunedByTheirKind) {
  const TransponderFile file = parseTransponders(kFile);
  ASSERT_EQ(file.badLine, 0);
  const TransponderPlan& rs44 = file.plans[0];
  const TransponderPlan& so50 = file.plans[2];
  const TransponderPlan& iss = file.plans[3];
  // An inverting passband: the middle maps to the middle, the top to the bottom.
  EXPECT_EQ(passbandUplink(rs44, 435.640e6), 145.965e6);
  EXPECT_EQ(passbandUplink(rs44, 435.670e6), 145.935e6);
  EXPECT_EQ(passbandUplink(rs44, 435.700e6), 145.935e6);  // held within the passband

  const Tuning middle = tuneTo(rs44, 435.640e6, 5.0, 10);
  // The radio gets the shifted frequencies rounded to the 10 Hz step, 435632734.307 becoming
  // 435632730, while downShift keeps the unrounded shift.
  EXPECT_EQ(middle.downAtRadio, 435632730);
  EXPECT_EQ(middle.upAtRadio, 145967430);
  EXPECT_NEAR(middle.downShift, -7265.69, 0.01);
  // The dial turned to 435.650 MHz at the radio: the satellite's downlink is above it.
  const double down = downlinkFromDial(rs44, 435.650e6, 5.0);
  EXPECT_NEAR(down, 435657265.981, 0.01);
  // The downlink is 47265.981 Hz above the passband's bottom, so the inverted uplink is 145995000
  // - 47265.981 = 145947734.019.
  EXPECT_NEAR(tuneTo(rs44, down, 5.0, 10).upAtSatellite, 145947734.019, 0.01);

  // FM: the plan's frequencies; the offsets on top, doppler=down leaves the uplink alone.
  const Tuning fm = tuneTo(so50, 0, -6.5, 10);
  EXPECT_EQ(fm.downAtRadio, 436804470);
  EXPECT_EQ(fm.upAtRadio, 145846840);
  TransponderPlan calibrated = so50;
  calibrated.downOffsetHz = 250;
  calibrated.upOffsetHz = -40;
  // The offset adds to the shifted frequency: 436804470 + 250 = 436804720.
  EXPECT_EQ(tuneTo(calibrated, 0, -6.5, 10).downAtRadio, 436804720);
  EXPECT_EQ(tuneTo(calibrated, 0, -6.5, 10).upAtRadio, 145846800);
  EXPECT_EQ(tuneTo(iss, 0, -6.5, 10).upAtRadio, 145990000);
  EXPECT_EQ(tuneTo(iss, 0, -6.5, 10).upShift, 0.0);
}

}  // namespace
}  // namespace station_control

namespace station_control {
namespace {

// The status is filled in by hand, so the strip is tested as pure formatting, without devices or
// Doppler arithmetic.
TEST(StationStrip, ShowsThePlanTheDevicesAndTheCountdown) {
  StripState state;
  state.satellite = "RS-44";
  state.plan = parseTransponders(kFile).plans[0];
  state.planNumber = 1;
  state.plans = 2;
  state.stepHz = 10;
  ControlStatus& s = state.status;
  s.rotator = s.radio = s.uplink = true;
  // The uplink radio is configured above but not marked open here, which is what turns its entry
  // in the Links row into "lost".
  s.rotatorOpen = s.radioOpen = true;
  s.rotatorTarget = Position{123.4f, 45.6f};
  s.rotatorAt = Position{120.1f, 44.0f};
  s.downAtRadio = 435632730;
  s.downAtSatellite = 435640000;
  s.downShift = -7265.69;
  s.downOffset = 30;
  s.upAtRadio = 145967430;
  s.upAtSatellite = 145965000;
  s.upShift = 2434.47;
  s.upOffset = -20;
  // 185 seconds, shown as 00:03:05.
  state.toLos = 3 * 60 + 5;
  const std::vector<std::string> expected = {
      "Following  RS-44  plan 1/2: linear 435.610-435.670 145.935-145.995 USB inverting",
      "Rotator    target az 123.4 el 45.6   read back az 120.1 el 44.0",
      "Downlink   radio 435.632730 MHz  satellite 435.640000 MHz  Doppler -7266 Hz  offset +30 Hz",
      "Uplink     radio 145.967430 MHz  satellite 145.965000 MHz  Doppler +2434 Hz  offset -20 Hz",
      "Links      rotator ok  radio ok  uplink radio lost   LOS in 00:03:05",
      "Keys       [ ] downlink offset  { } uplink offset  by 10 Hz  p next plan",
  };
  EXPECT_EQ(stationStrip(state, 100), expected);
  // Narrower: every row cut to the width.
  for (const std::string& row : stationStrip(state, 40)) EXPECT_LE(row.size(), 40u);
  // A plan whose name has a space (written in quotes in the file) shows its whole fields.
  state.plan =
      parseTransponders("\"RS-44 lin\" linear 435.610-435.670 145.935-145.995 USB\n").plans.at(0);
  // The quoted name must be skipped as one field; cutting at the first space would leave part of
  // it in the row. This plan has no inverting option, so the row ends at USB.
  EXPECT_EQ(stationStrip(state, 100).at(0),
            "Following  RS-44  plan 1/2: linear 435.610-435.670 145.935-145.995 USB");

  // Nothing followed, a radio alone, the next AOS.
  StripState idle;
  // No plan, rotator or uplink is set, so unknown frequencies print as dashes and the zero offset
  // has no sign. The 10 Hz in the Keys row is the default step.
  idle.status.radio = idle.status.radioOpen = true;
  idle.toAos = 3600 + 1;
  EXPECT_EQ(stationStrip(idle, 100),
            (std::vector<std::string>{
                "Following  none (F10 on the map chooses a satellite)",
                "Rotator    none",
                "Downlink   radio -  satellite -  Doppler -  offset 0 Hz",
                "Uplink     none",
                "Links      rotator none  radio ok   AOS in 01:00:01",
                "Keys       [ ] downlink offset  { } uplink offset  by 10 Hz  p next plan",
            }));
}

}  // namespace
}  // namespace station_control
