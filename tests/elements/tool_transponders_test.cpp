// orbitdesk-elements transponders: the plans of the selected satellites from a transmitter
// list as the public databases export it, the offsets of the file it refreshes kept, and
// what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "station_control/transponders.hpp"
#include "tool_fixture.hpp"

namespace {

class Transponders : public elements_tool::testing::ToolFiles {};

// Four satellites' transmitters, frequencies in Hz, as the databases give them.
constexpr const char* kList = R"([
  {"norad_cat_id": 44909, "description": "Mode V/U FM", "type": "Transmitter", "alive": true,
   "uplink_low": null, "uplink_high": null, "downlink_low": 435640000, "downlink_high": null,
   "mode": "CW", "uplink_mode": null, "invert": false},
  {"norad_cat_id": 44909, "description": "Linear transponder", "type": "Transponder",
   "alive": true, "uplink_low": 145935000, "uplink_high": 145995000,
   "downlink_low": 435610000, "downlink_high": 435670000, "mode": "SSB", "uplink_mode": null,
   "invert": true},
  {"norad_cat_id": 27607, "description": "FM repeater, PL 67.0 Hz", "type": "Transceiver",
   "alive": true, "uplink_low": 145850000, "uplink_high": null, "downlink_low": 436795000,
   "downlink_high": null, "mode": "FM", "uplink_mode": "FM", "invert": false},
  {"norad_cat_id": 27607, "description": "old beacon", "type": "Transmitter", "alive": false,
   "uplink_low": null, "uplink_high": null, "downlink_low": 436790000, "downlink_high": null,
   "mode": "CW", "uplink_mode": null, "invert": false},
  {"norad_cat_id": 25544, "description": "APRS", "type": "Transceiver", "alive": true,
   "uplink_low": 145825000, "uplink_high": null, "downlink_low": 145825000,
   "downlink_high": null, "mode": "AFSK", "uplink_mode": null, "invert": false},
  {"norad_cat_id": 7530, "description": "Mode B", "type": "Transponder", "alive": true,
   "uplink_low": 432125000, "uplink_high": 432175000, "downlink_low": 145975000,
   "downlink_high": 145925000, "mode": "USB", "uplink_mode": null, "invert": true}
])";

// The plans come out in the order of sel.txt and under its names, so SO-50 precedes RS-44 although
// the list has them the other way round. The transmitter that is not alive and the satellites not
// selected must not appear.
TEST_F(Transponders, PlansOfTheSelectedSatellitesKeepTheirOffsets) {
  write("list.json", kList);
  write("sel.txt", "27607 SO-50\n44909 RS-44\n");
  // The file refreshed: RS-44's linear plan was calibrated by hand.
  write("transponders.txt",
        "RS-44 linear 435.610-435.670 145.935-145.995 USB inverting down-offset=-120 "
        "up-offset=35 doppler=down\n");
  ASSERT_EQ(run({"transponders", path("list.json"), "--select", path("sel.txt"), "--out",
                 path("transponders.txt")}),
            0)
      << err_.str();
  // Frequencies go from Hz to MHz: 436795000 becomes 436.795. A transmitter without an uplink
  // becomes a beacon with a dash in that column, even though its description says FM; the tone
  // 67.0 is found only in the description. The offsets and doppler=down are not in the list at
  // all, so they must come from the old file, and they are written in a fixed order, not in the
  // order found there.
  const std::string expected =
      "SO-50 fm 436.795 145.850 FM tone=67.0\n"
      "RS-44 beacon 435.640 - CW\n"
      "RS-44 linear 435.610-435.670 145.935-145.995 USB inverting doppler=down "
      "down-offset=-120 up-offset=35\n";
  // The whole file is compared, so a change to either heading line has to be made here too. The
  // first one names the list the plans were made from.
  EXPECT_EQ(read("transponders.txt"), "# Transponder plans for orbitdesk, from " +
                                          path("list.json") +
                                          "\n# name   kind   downlink MHz   uplink MHz   mode   "
                                          "options\n" +
                                          expected);
  // The screen shows the same plan lines as the file, without its heading, and then the count.
  EXPECT_EQ(out_.str(), expected + "3 plans written to " + path("transponders.txt") + "\n");
  // Written whole: no temporary file is left beside it.
  EXPECT_EQ(files().size(), 3u);
  // What it wrote reads back as the program reads it.
  std::vector<station_control::TransponderPlan> plans;
  // An empty optional means that the reader found no error. The two heading lines must be skipped
  // as comments for the count to be 3.
  EXPECT_EQ(station_control::readTransponderFile(path("transponders.txt"), plans), std::nullopt);
  EXPECT_EQ(plans.size(), 3u);
}

TEST_F(Transponders, WhatItRefuses) {
  write("sel.txt", "27607 SO-50\n");
  // Brackets nested 200000 deep could exhaust the stack of a parser that recurses for each level;
  // the depth limit of 8 must stop the reading long before that.
  write("deep.json", std::string(200000, '[') + std::string(200000, ']'));
  // The key is a known one, but the top level is an object where an array is required.
  write("object.json", R"({"norad_cat_id": 27607})");
  write("list.json", kList);
  // This one is an existing output file, not an input. Its second line has an unknown kind, so its
  // offsets cannot all be carried over, and the tool must leave it alone instead of replacing it.
  write("bad.txt", "SO-50 fm 436.795 145.850 FM tone=67.0\nSO-50 ssb 1 2 USB\n");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"transponders", path("deep.json"), "--select", path("sel.txt"), "--out", path("t.txt")},
       1,
       "orbitdesk-elements: " + path("deep.json") +
           ": JSON nested more than 8 levels deep; a transmitter list is an array of objects\n"},
      {{"transponders", path("object.json"), "--select", path("sel.txt"), "--out",
        path("t.txt")},
       1,
       "orbitdesk-elements: " + path("object.json") +
           ": a transmitter list is a JSON array of objects\n"},
      {{"transponders", path("list.json"), "--out", path("t.txt")},
       2,
       "orbitdesk-elements: transponders needs --select FILE to name the satellites\n"
       "Try 'orbitdesk-elements --help'.\n"},
      {{"transponders", path("list.json"), "--select", path("sel.txt"), "--out", path("bad.txt")},
       1,
       "orbitdesk-elements: " + path("bad.txt") +
           " line 2: the kind is beacon, fm or linear, not 'ssb' (not replaced)\n"},
  };
  for (const auto& c : cases) {
    // args[1] is the list file, which tells most rows apart in a failure; the last two share
    // list.json.
    SCOPED_TRACE(c.args[1]);
    EXPECT_EQ(run(c.args), c.status);
    // The complete error text is compared, not a part of it, so a second message or a changed line
    // end fails too.
    EXPECT_EQ(err_.str(), c.err);
  }
  // The first three rows name t.txt as their output, so a refusal must come before anything is
  // created.
  EXPECT_FALSE(std::filesystem::exists(path("t.txt")));
  EXPECT_EQ(read("bad.txt"), "SO-50 fm 436.795 145.850 FM tone=67.0\nSO-50 ssb 1 2 USB\n");
}

}  // namespace
