// The radio through a pass of ISS under --model=sgp4 with the real rigctld: the frequency
// is the beacon plus the Doppler shift of python3-sgp4's range rate (run at test time), and
// it falls smoothly through the pass, with no stairs and no jumps.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "elements/whole_sets.hpp"
#include "orbit/instant.hpp"
#include "orbit/model.hpp"
#include "realtime/realtime_fixture.hpp"
#include "station_control/daemons.hpp"
#include "station_control/paced.hpp"
#include "station_control/station_control.hpp"
#include "support/sets_2026.hpp"
#include "whole_set_input.hpp"

namespace station_control {
namespace {

using console::HeadlessPlatform;
using orbit::UtcSeconds;
using realtime::testing::RealtimeRun;
using testing::commandOutput;
using testing::Daemon;
using testing::Paced;

constexpr std::int64_t kMicros = 1'000'000;
constexpr float kBeaconMHz = 145.8f;

struct TempDir {
  TempDir() {
    char name[] = "/tmp/orbitdesk-sgp4-radio-XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string path;
};

std::vector<long> frequenciesIn(const std::string& log) {
  std::vector<long> out;
  static const std::regex line(R"(rig_set_freq called vfo=[A-Za-z]+, freq=([0-9]+))");
  for (auto m = std::sregex_iterator(log.begin(), log.end(), line); m != std::sregex_iterator();
       ++m) {
    out.push_back(std::stol((*m)[1]));
  }
  return out;
}

TEST(Sgp4Radio, FollowsTheReferenceDopplerSmoothlyThroughAPass) {
  std::setlocale(LC_ALL, "C.UTF-8");
  TempDir dir;
  std::optional<Daemon> radio = Daemon::start("rigctld", dir.path, {"-m", "1"});
  if (!radio) GTEST_SKIP() << "rigctld is not installed or does not start: skipped";
  // The daemon takes a connection before it serves one: a client's answer says it does.
  for (int k = 0; k < 50 && commandOutput("rigctl -m 2 -r " + radio->address() + " f").empty();
       ++k) {
  }

  // ISS of 2026 with its whole set, the middle of its pass of 18:11:23 to 18:22:08 UTC over
  // 40 N, 75 W (the highest point at 18:16:45, 49.8 degrees).
  const std::string sets(support::kSets2026);
  std::istringstream lines(sets);
  std::string name, line1, line2;
  std::getline(lines, name);
  std::getline(lines, line1);
  std::getline(lines, line2);
  const elements::WholeSet whole = elements_tool::wholeSetOfTle(line1, line2, name);
  orbit::ElementSet record = elements::recordElements(whole);
  record.beaconMHz = kBeaconMHz;
  const UtcSeconds from = *orbit::parseIsoText("2026-12-24T18:13:30Z");
  const UtcSeconds to = *orbit::parseIsoText("2026-12-24T18:20:00Z");

  Settings settings;
  settings.rig = parseDevice("2:" + radio->address());
  StationControl control(settings, dir.path + "/control.log");
  ASSERT_EQ(control.open(), std::nullopt);
  Paced paced(control);
  RealtimeRun run(from * kMicros);
  run.writeElements({record});
  std::ofstream(std::filesystem::path(run.headless.directory()) / "SATKEP.OMM")
      << elements::writeWholeSets({whole});
  run.settings = realtime::RealtimeSettings{
      .model = {.model = orbit::ModelChoice::sgp4, .years = orbit::YearSpan::extended},
      .follow = "ISS",
      .hook = &paced};
  run.keyAt((to - from) * 1000 + 500, HeadlessPlatform::escape());
  run.run();
  const std::string tuned = commandOutput("rigctl -m 2 -r " + radio->address() + " f");
  radio->stop();
  const std::vector<long> sent = frequenciesIn(radio->log());

  // The reference's frequency at every second: the beacon plus the shift of its range rate,
  // in steps of 10 Hz.
  std::string times;
  for (UtcSeconds t = from; t <= to; ++t) times += " " + std::to_string(t);
  const auto rows = support::runSgp4Reference(dir.path, "looks 40 -75 0.1" + times,
                                              sets.substr(0, sets.find("AO-7")));
  if (rows.empty()) GTEST_SKIP() << "python3-sgp4 (/usr/bin/python3) is not installed";
  const orbit::ModelConstants constants = orbit::setModelConstants();
  std::vector<long> reference;
  for (const auto& r : rows) {
    ASSERT_EQ(r[0], "L");
    const float rate = std::stof(r[6]);
    reference.push_back(
        receiveFrequency(kBeaconMHz, orbit::dopplerShift(rate, kBeaconMHz, constants), 10));
  }
  ASSERT_EQ(reference.size(), static_cast<std::size_t>(to - from + 1));

  // A new frequency most seconds (every second near the highest point), each the
  // reference's of some second to a step; they fall from above +3 kHz to below -3 kHz, by
  // less than 100 Hz at a time.
  ASSERT_GT(sent.size(), static_cast<std::size_t>(to - from) / 2);
  EXPECT_NEAR(sent.front(), reference.front(), 10);
  EXPECT_NEAR(sent.back(), reference.back(), 10);
  EXPECT_GT(sent.front(), 145'800'000 + 3000);
  EXPECT_LT(sent.back(), 145'800'000 - 3000);
  for (std::size_t k = 0; k < sent.size(); ++k) {
    SCOPED_TRACE(k);
    long nearest = 1L << 40;
    for (long f : reference) nearest = std::min(nearest, std::labs(f - sent[k]));
    EXPECT_LE(nearest, 10);
    if (k > 0) {
      EXPECT_LT(sent[k], sent[k - 1]);
      EXPECT_LT(sent[k - 1] - sent[k], 100);
    }
  }
  EXPECT_EQ(tuned, std::to_string(sent.back()) + "\n");
  EXPECT_EQ(control.summary(), "");
}

}  // namespace
}  // namespace station_control
