// The station control with the real rotctld and rigctld: the realtime mode tracks the worked
// element set through a pass on the virtual clock, and the daemons' verbose logs show what
// they were told, command by command.

#include "station_control/station_control.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "passes/pass_search.hpp"
#include "passes/satellite_model.hpp"
#include "realtime/realtime_fixture.hpp"
#include "station_control/daemons.hpp"
#include "support/worked_example.hpp"

namespace station_control {
namespace {

using console::HeadlessPlatform;
using passes::UtcSeconds;
using realtime::testing::RealtimeRun;
using testing::commandOutput;
using testing::Daemon;

constexpr std::int64_t kMicros = 1'000'000;

// A temporary directory of the test, removed with it.
struct TempDir {
  TempDir() {
    char name[] = "/tmp/orbitdesk-control-XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

// The model of the realtime table for the worked element set and the fixture's station.
struct WorkedModel {
  orbit::ModelConstants constants = orbit::setModelConstants();
  orbit::StationVector station = orbit::prepareStation(worked::station(), constants);
  orbit::SiderealTable sidereal;
  orbit::SatelliteEntry entry = worked::elementSet("WORKED");
  WorkedModel() { orbit::loadSiderealTable(87, sidereal); }

  orbit::SatelliteFix at(UtcSeconds t) {
    return orbit::realtimeFix(entry, constants, station, sidereal, passes::clockDateText(t),
                              passes::clockTimeText(t));
  }
  std::vector<passes::Pass> passesOfTheDay(UtcSeconds start) {
    passes::SatelliteModel model(entry, constants, station, sidereal);
    return passes::findPasses(model, start, start + passes::kDaySeconds, start,
                              start + 2 * passes::kDaySeconds)
        .passes;
  }
};

UtcSeconds epochSeconds() {
  return passes::utcSeconds(passes::CivilTime{1987, 4, 10, 12, 0, 0});
}

struct SentPosition {
  double azimuth, elevation;
};

std::vector<SentPosition> positionsIn(const std::string& log) {
  std::vector<SentPosition> out;
  static const std::regex line(R"(dummy_rot_set_position called: (-?[0-9.]+) (-?[0-9.]+))");
  for (auto m = std::sregex_iterator(log.begin(), log.end(), line); m != std::sregex_iterator();
       ++m) {
    out.push_back({std::stod((*m)[1]), std::stod((*m)[2])});
  }
  return out;
}

std::vector<long> frequenciesIn(const std::string& log) {
  std::vector<long> out;
  static const std::regex line(R"(rig_set_freq called vfo=[A-Za-z]+, freq=([0-9]+))");
  for (auto m = std::sregex_iterator(log.begin(), log.end(), line); m != std::sregex_iterator();
       ++m) {
    out.push_back(std::stol((*m)[1]));
  }
  return out;
}

// The positions the rotator should get over [from, to]: the table's numbers while at or
// above the horizon, turned over when asked, no move below the tolerance.
std::vector<SentPosition> expectedPositions(WorkedModel& model, UtcSeconds from, UtcSeconds to,
                                            float tolerance, bool turned) {
  std::vector<SentPosition> out;
  std::optional<Position> last;
  for (UtcSeconds t = from; t <= to; ++t) {
    const orbit::SatelliteFix fix = model.at(t);
    if (fix.elevation < 0.0f) continue;
    Position target{fix.azimuth, fix.elevation};
    if (turned) {
      target.azimuth = fix.azimuth + 180.0f >= 360.0f ? fix.azimuth - 180.0f : fix.azimuth + 180.0f;
      target.elevation = 180.0f - fix.elevation;
    }
    if (last) {
      float az = std::fabs(target.azimuth - last->azimuth);
      if (az > 180.0f) az = 360.0f - az;
      const float size = std::fmax(az, std::fabs(target.elevation - last->elevation));
      if (size < tolerance || size == 0.0f) continue;
    }
    out.push_back({target.azimuth, target.elevation});
    last = target;
  }
  return out;
}

void expectSamePositions(const std::vector<SentPosition>& sent,
                         const std::vector<SentPosition>& expected) {
  ASSERT_EQ(sent.size(), expected.size());
  for (std::size_t k = 0; k < sent.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(sent[k].azimuth, expected[k].azimuth, 0.006);
    EXPECT_NEAR(sent[k].elevation, expected[k].elevation, 0.006);
  }
}

// The table row of the satellite at second t, as the last recorded frame of that second
// shows it (the time is written before the row, the row blanked before its numbers).
std::optional<std::pair<int, int>> tableAngles(const RealtimeRun& run, UtcSeconds t) {
  const std::string time = passes::clockTimeText(t);
  std::optional<std::pair<int, int>> shown;
  for (const realtime::testing::Frame& frame : run.recorder.frames()) {
    if (frame.rows.size() < 9 || frame.row(4).substr(36, 8) != time) continue;
    if (frame.row(9).substr(14, 10).find_first_not_of(' ') == std::string::npos) continue;
    shown = std::make_pair(std::stoi(frame.row(9).substr(14, 3)),
                           std::stoi(frame.row(9).substr(20, 3)));
  }
  return shown;
}

// Starts a daemon or skips the test, saying why.
#define START_DAEMON(var, program, dir, ...)                                           \
  std::optional<Daemon> var = Daemon::start(program, dir, {__VA_ARGS__});              \
  if (!var) GTEST_SKIP() << program << " is not installed or does not start: skipped"; \
  static_assert(true)

TEST(StationControl, RotatorAndRadioFollowThePassAsTheTableShowsIt) {
  TempDir dir;
  START_DAEMON(rotator, "rotctld", dir.path, "-m", "1");
  START_DAEMON(radio, "rigctld", dir.path, "-m", "1");
  WorkedModel model;
  const passes::Pass pass = model.passesOfTheDay(epochSeconds()).front();
  // From 20 seconds before AOS into the pass.
  const UtcSeconds from = pass.aos.t - 20, to = pass.aos.t + 100;

  Settings settings;
  settings.rotator = parseDevice("2:" + rotator->address());
  settings.rig = parseDevice("2:" + radio->address());
  StationControl control(settings, dir.path + "/control.log");
  ASSERT_EQ(control.open(), std::nullopt);
  RealtimeRun run(from * kMicros);
  run.writeElements({model.entry});
  run.settings = realtime::RealtimeSettings{"WORKED", &control};
  run.keyAt((to - from) * 1000 + 500, HeadlessPlatform::escape());
  run.run();
  const std::string tuned = commandOutput("rigctl -m 2 -r " + radio->address() + " f");
  rotator->stop();
  radio->stop();

  // Nothing below the horizon, every move of the tolerance or more, the table's angles.
  const std::vector<SentPosition> sent = positionsIn(rotator->log());
  expectSamePositions(sent, expectedPositions(model, from, to, 2.0f, false));
  std::size_t k = 0;
  for (UtcSeconds t = pass.aos.t; t <= to && k < sent.size(); ++t) {
    const orbit::SatelliteFix fix = model.at(t);
    if (std::fabs(fix.azimuth - static_cast<float>(sent[k].azimuth)) > 0.006f) continue;
    const auto shown = tableAngles(run, t);
    ASSERT_TRUE(shown.has_value()) << passes::clockTimeText(t);
    EXPECT_LE(std::fabs(shown->first - sent[k].azimuth), 0.51);
    EXPECT_LE(std::fabs(shown->second - sent[k].elevation), 0.51);
    ++k;
  }
  EXPECT_EQ(k, sent.size());

  // The beacon plus the Doppler shift from the range a second before, in steps of 10 Hz,
  // sent when it changes; the radio holds the last.
  std::vector<long> expected;
  orbit::RangeRateMemory memory;
  for (UtcSeconds t = from; t <= to; ++t) {
    const orbit::SatelliteFix fix = model.at(t);
    const bool first = !memory.filled;
    const float rate = orbit::stepRangeRate(memory, fix.dayNumber, fix.range);
    if (first) continue;
    const long hz =
        receiveFrequency(model.entry.beaconMHz,
                         orbit::dopplerShift(rate, model.entry.beaconMHz, model.constants), 10);
    if (expected.empty() || expected.back() != hz) expected.push_back(hz);
  }
  EXPECT_EQ(frequenciesIn(radio->log()), expected);
  EXPECT_EQ(tuned, std::to_string(expected.back()) + "\n");
  EXPECT_EQ(control.summary(), "");
}

}  // namespace
}  // namespace station_control
