// The station control with the real rotctld and rigctld: the realtime mode tracks the worked
// element set through a pass on the virtual clock, and the daemons' verbose logs show what
// they were told, command by command.

#include "station_control/station_control.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "orbit/observer.hpp"
#include "orbit/propagator.hpp"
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
  orbit::Observer observer = orbit::makeObserver(worked::station(), {});
  orbit::SatelliteEntry entry = worked::elementSet("WORKED");
  WorkedModel() { orbit::loadSiderealTable(87, observer.sidereal); }

  // From the clock's texts, as the table computed them before the propagator.
  orbit::SatelliteFix at(UtcSeconds t) {
    return orbit::realtimeFix(entry, observer.constants, observer.vector, observer.sidereal,
                              passes::clockDateText(t), passes::clockTimeText(t));
  }
  std::vector<passes::Pass> passesOfTheDay(UtcSeconds start) {
    const std::unique_ptr<orbit::Propagator> propagator = orbit::makePropagator(observer, entry);
    passes::SatelliteModel model(*propagator);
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
    out.push_back({static_cast<double>(target.azimuth), static_cast<double>(target.elevation)});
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

// The realtime mode on the virtual clock from `from` to `to`, following the worked set.
void trackWorked(RealtimeRun& run, WorkedModel& model, realtime::FollowHook& hook, UtcSeconds from,
                 UtcSeconds to) {
  run.writeElements({model.entry});
  run.settings = realtime::RealtimeSettings{.model = {}, .follow = "WORKED", .hook = &hook};
  run.keyAt((to - from) * 1000 + 500, HeadlessPlatform::escape());
  run.run();
}

// Starts a daemon or skips the test, saying why.
#define START_DAEMON(var, program, dir, ...)                                           \
  std::optional<Daemon> var = Daemon::start(program, dir, {__VA_ARGS__});              \
  if (!var) GTEST_SKIP() << program << " is not installed or does not start: skipped"; \
  static_assert(true)

// The locale of the terminal, for the length of a test: the library used to read a locale
// name that its own switch to "C" had freed.
struct TerminalLocale {
  TerminalLocale() { std::setlocale(LC_ALL, "C.UTF-8"); }
  ~TerminalLocale() { std::setlocale(LC_ALL, "C"); }
};

TEST(StationControl, RotatorAndRadioFollowThePassAsTheTableShowsIt) {
  TerminalLocale locale;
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
  trackWorked(run, model, control, from, to);
  const std::string tuned = commandOutput("rigctl -m 2 -r " + radio->address() + " f");
  rotator->stop();
  radio->stop();

  // Nothing below the horizon, every move of the tolerance or more, the table's angles.
  const std::vector<SentPosition> sent = positionsIn(rotator->log());
  expectSamePositions(sent, expectedPositions(model, from, to, 2.0f, false));
  EXPECT_LT(sent.size(), static_cast<std::size_t>(to - pass.aos.t) / 2);  // moves were skipped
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
    const long hz = receiveFrequency(
        model.entry.beaconMHz,
        orbit::dopplerShift(rate, model.entry.beaconMHz, model.observer.constants), 10);
    if (expected.empty() || expected.back() != hz) expected.push_back(hz);
  }
  EXPECT_EQ(frequenciesIn(radio->log()), expected);
  // On leaving, the rotator stops where it is: the last command it got.
  const std::string told = rotator->log();
  EXPECT_GT(told.rfind("dummy_rot_stop called"), told.rfind("dummy_rot_set_position called"));
  EXPECT_EQ(tuned, std::to_string(expected.back()) + "\n");
  EXPECT_EQ(control.summary(), "");
}

TEST(StationControl, TheFrequencyIsTheTypedBeaconPlusTheShiftInSteps) {
  const struct {
    float beaconMHz, doppler;
    long step, hz;
  } cases[] = {
      {145.8f, 1786.5f, 10, 145801790}, {145.8f, -1786.5f, 10, 145798210},
      {145.8f, 1786.5f, 1, 145801787},  {435.795f, -9999.4f, 100, 435785000},
      {2401.5f, 0.0f, 10, 2401500000L}, {145.825f, 4.9f, 10, 145825000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hz);
    EXPECT_EQ(receiveFrequency(c.beaconMHz, c.doppler, c.step), c.hz);
  }
}

// Seconds of a pass at which its azimuth crosses north (0/360) and south (180).
struct Crossings {
  bool north = false, south = false;
};

Crossings crossingsOf(WorkedModel& model, const passes::Pass& pass) {
  Crossings c;
  float previous = model.at(pass.aos.t).azimuth;
  for (UtcSeconds t = pass.aos.t + 1; t <= pass.los.t; ++t) {
    const float az = model.at(t).azimuth;
    if (std::fabs(az - previous) > 180.0f) {
      c.north = true;
    } else if ((az < 180.0f) != (previous < 180.0f)) {
      c.south = true;
    }
    previous = az;
  }
  return c;
}

// The first pass of the worked set's day that crosses north and not south.
std::optional<passes::Pass> passAcrossNorth(WorkedModel& model) {
  for (const passes::Pass& pass : model.passesOfTheDay(epochSeconds())) {
    const Crossings c = crossingsOf(model, pass);
    if (c.north && !c.south) return pass;
  }
  return std::nullopt;
}

TEST(StationControl, APassAcrossNorthIsFlownTurnedOver) {
  TempDir dir;
  START_DAEMON(rotator, "rotctld", dir.path, "-m", "1", "-C", "max_el=180");
  WorkedModel model;
  const std::optional<passes::Pass> across = passAcrossNorth(model);
  ASSERT_TRUE(across.has_value()) << "the worked set has no pass across north that day";
  const UtcSeconds from = across->aos.t - 5, to = across->los.t + 5;

  Settings settings;
  settings.rotator = parseDevice("2:" + rotator->address());
  settings.flip = true;
  settings.park = Position{180.0f, 0.0f};
  StationControl control(settings, dir.path + "/control.log");
  ASSERT_EQ(control.open(), std::nullopt);
  RealtimeRun run(from * kMicros);
  trackWorked(run, model, control, from, to);
  rotator->stop();

  // The whole pass turned over: over the zenith side, never through the stop at north.
  std::vector<SentPosition> sent = positionsIn(rotator->log());
  // On leaving, it parks where it was asked to.
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().azimuth, 180.0);
  EXPECT_EQ(sent.back().elevation, 0.0);
  sent.pop_back();
  expectSamePositions(sent, expectedPositions(model, from, to, 2.0f, true));
  for (const SentPosition& p : sent) EXPECT_GE(p.elevation, 90.0);
}

TEST(StationControl, PositionsTheRotatorRefusesAreLoggedOnceAndTheLinkStays) {
  TempDir dir;
  // Elevation to 90 only: the turned-over pass is beyond it.
  START_DAEMON(rotator, "rotctld", dir.path, "-m", "1");
  WorkedModel model;
  const std::optional<passes::Pass> across = passAcrossNorth(model);
  ASSERT_TRUE(across.has_value());
  const UtcSeconds from = across->aos.t - 5, to = across->aos.t + 60;

  Settings settings;
  settings.rotator = parseDevice("2:" + rotator->address());
  settings.flip = true;
  const std::string logPath = dir.path + "/control.log";
  StationControl control(settings, logPath);
  ASSERT_EQ(control.open(), std::nullopt);
  RealtimeRun run(from * kMicros);
  trackWorked(run, model, control, from, to);
  rotator->stop();

  std::ifstream in(logPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string device = "rotator 2:" + rotator->address();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 21), passes::isoText(across->aos.t) + " ");
  EXPECT_NE(lines[0].find(" " + device + " refused azimuth "), std::string::npos) << lines[0];
  EXPECT_TRUE(positionsIn(rotator->log()).empty());
  const std::string summary = control.summary();
  EXPECT_EQ(summary.rfind("orbitdesk: " + device + " refused ", 0), 0u) << summary;
  EXPECT_NE(summary.find(" commands (see " + logPath + ")"), std::string::npos) << summary;
}

// Stops and starts the daemon at given seconds of the followed fixes, then lets the station
// control have the fix.
class Interrupting : public realtime::FollowHook {
 public:
  Interrupting(StationControl& control, std::function<void(UtcSeconds)> at)
      : control_(control), at_(std::move(at)) {}
  void follow(const realtime::FollowedFix& f) override {
    at_(f.instant);
    control_.follow(f);
  }
  void unfollow() override { control_.unfollow(); }
  void leave() override { control_.leave(); }

 private:
  StationControl& control_;
  std::function<void(UtcSeconds)> at_;
};

TEST(StationControl, ALostRotatorIsRetriedLoggedAndFollowsAgain) {
  TempDir dir;
  START_DAEMON(first, "rotctld", dir.path, "-m", "1");
  WorkedModel model;
  const passes::Pass pass = model.passesOfTheDay(epochSeconds()).front();
  const UtcSeconds from = pass.aos.t + 10, killed = from + 10, restarted = from + 22,
                   to = from + 60;
  const int port = first->port();

  Settings settings;
  settings.rotator = parseDevice("2:" + first->address());
  settings.tolerance = 0.0f;
  const std::string logPath = dir.path + "/control.log";
  StationControl control(settings, logPath);
  ASSERT_EQ(control.open(), std::nullopt);
  std::optional<Daemon> second;
  Interrupting hook(control, [&](UtcSeconds t) {
    if (t == killed) first->stop();
    if (t == restarted) second = Daemon::start("rotctld", dir.path, {"-m", "1"}, port);
  });
  RealtimeRun run(from * kMicros);
  trackWorked(run, model, hook, from, to);
  ASSERT_TRUE(second.has_value()) << "rotctld did not start again on port " << port;
  second->stop();

  // The table went on to the last second.
  EXPECT_EQ(run.headless.row(4).substr(36, 8), passes::clockTimeText(to));
  // The loss at the first command without the daemon, the recovery at the first retry with it.
  const std::string device = "rotator 2:" + first->address();
  std::ifstream in(logPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 21 + device.size() + 7),
            passes::isoText(killed) + " " + device + " lost: ");
  const UtcSeconds back = *passes::parseIsoText(lines[1].substr(0, 20));
  EXPECT_EQ(lines[1].substr(20), " " + device + " back");
  EXPECT_GE(back, restarted);
  EXPECT_LE(back, restarted + kRetrySeconds);
  // The second daemon was told every second from the recovery on.
  const std::vector<SentPosition> sent = positionsIn(second->log());
  expectSamePositions(sent, expectedPositions(model, back, to, 0.0f, false));
  EXPECT_EQ(control.summary(),
            "orbitdesk: " + device + " lost 1 time, back 1 (see " + logPath + ")");
}

// The refusal's reason for a daemon that is not running at 127.0.0.1:PORT.
std::string nothingAnswersAt(const std::string& address, const std::string& daemon,
                             const std::string& what) {
  const std::string port = address.substr(address.find(':') + 1);
  return "nothing answers at 127.0.0.1 port " + port + "; start " + daemon +
         " there first with your " + what + "'s model and device, as '" + daemon +
         " -m MODEL -r /dev/ttyUSB0 -t " + port + " &' (" + daemon + " -l lists the models)\n";
}

TEST(StationControl, ADeviceAbsentAtStartEndsTheProgramWithOneLine) {
  TempDir dir;
  const std::string address = "127.0.0.1:" + std::to_string(testing::freePort());
  const struct {
    const char* option;
    std::string line;
  } cases[] = {
      {"--rotator", "orbitdesk: cannot open the rotator 2:" + address + ": " +
                        nothingAnswersAt(address, "rotctld", "rotator")},
      {"--rig", "orbitdesk: cannot open the radio 2:" + address + ": " +
                    nothingAnswersAt(address, "rigctld", "radio")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const std::string command = "cd '" + dir.path + "' && " + ORBITDESK_BINARY + " " + c.option +
                                " 2:" + address + " </dev/null >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream err(dir.path + "/err.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>()),
              c.line);
    EXPECT_FALSE(std::ifstream(dir.path + "/" + kLogFileName).good());
  }
}

}  // namespace
}  // namespace station_control
