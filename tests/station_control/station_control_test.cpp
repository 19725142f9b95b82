// The station control with the real rotctld and rigctld: the realtime mode tracks the worked
// element set through a pass on the virtual clock, and the daemons' verbose logs show what
// they were told, command by command.

#include "station_control/station_control.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "console/panels.hpp"
#include "orbit/observer.hpp"
#include "orbit/propagator.hpp"
#include "passes/counted_looks.hpp"
#include "passes/pass_search.hpp"
#include "realtime/realtime_fixture.hpp"
#include "station_control/daemons.hpp"
#include "station_control/paced.hpp"
#include "support/worked_example.hpp"

// Hamlib 4.5 keeps the capabilities of its network radio model once for every handle, and a
// second radio opened through it leaves the first one's level tables unfreed: the library's
// leak, not the program's, and the leak checker is told so.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libhamlib.so\n";
}

namespace station_control {
namespace {

using console::HeadlessPlatform;
using passes::UtcSeconds;
using realtime::testing::RealtimeRun;
using testing::commandOutput;
using testing::Daemon;
using testing::Paced;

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
  orbit::Observer observer;
  orbit::SatelliteEntry entry = worked::elementSet("WORKED");
  explicit WorkedModel(float latitude = 40.0f)
      : observer(orbit::makeObserver(stationAt(latitude), {})) {
    orbit::loadSiderealTable(87, observer.sidereal);
  }
  static orbit::GroundStation stationAt(float latitude) {
    orbit::GroundStation g = worked::station();
    g.latitude = latitude;
    return g;
  }

  // From the clock's texts, as the table computed them before the propagator.
  orbit::SatelliteFix at(UtcSeconds t) {
    return orbit::realtimeFix(entry, observer.constants, observer.vector, observer.sidereal,
                              passes::clockDateText(t), passes::clockTimeText(t));
  }
  std::vector<passes::Pass> passesOfTheDay(UtcSeconds start) {
    const std::unique_ptr<orbit::Propagator> propagator = orbit::makePropagator(observer, entry);
    passes::CountedLooks looks(*propagator);
    return passes::findPasses(looks, start, start + passes::kDaySeconds, start,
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

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Degrees between two azimuths the short way round: the angle between their directions on
// the horizon, as unit vectors (north, east).
double azimuthApart(double a, double b) {
  const double cosine =
      std::cos(a * kDegree) * std::cos(b * kDegree) + std::sin(a * kDegree) * std::sin(b * kDegree);
  const double sine =
      std::sin(a * kDegree) * std::cos(b * kDegree) - std::cos(a * kDegree) * std::sin(b * kDegree);
  return std::fabs(std::atan2(sine, cosine)) / kDegree;
}

// The azimuth of the opposite direction on the horizon, 0 to 360.
double oppositeAzimuth(double a) {
  const double r = std::atan2(-std::sin(a * kDegree), -std::cos(a * kDegree)) / kDegree;
  return r < 0 ? r + 360.0 : r;
}

// The positions the rotator should get over [from, to]: the table's angles each second at or
// above the horizon (turned over when asked: the opposite azimuth, 180 - E), sent when the
// antenna would move by the tolerance or more from the position last sent (`at`, if one was
// sent before): the larger of the azimuths apart and the elevations apart. `acrossNorth`
// counts the seconds not sent whose azimuth stood on the other side of north.
std::vector<SentPosition> expectedPositions(WorkedModel& model, UtcSeconds from, UtcSeconds to,
                                            float tolerance, bool turned,
                                            std::optional<SentPosition> at = std::nullopt,
                                            int* acrossNorth = nullptr) {
  std::vector<SentPosition> out;
  for (UtcSeconds t = from; t <= to; ++t) {
    const orbit::SatelliteFix fix = model.at(t);
    if (fix.elevation < 0.0f) continue;
    SentPosition target{static_cast<double>(fix.azimuth), static_cast<double>(fix.elevation)};
    if (turned) target = {oppositeAzimuth(target.azimuth), 180.0 - target.elevation};
    if (at) {
      const double size = std::fmax(azimuthApart(target.azimuth, at->azimuth),
                                    std::fabs(target.elevation - at->elevation));
      if (size < static_cast<double>(tolerance) || size == 0.0) {
        if (acrossNorth != nullptr && std::fabs(target.azimuth - at->azimuth) > 180.0) {
          ++*acrossNorth;
        }
        continue;
      }
    }
    out.push_back(target);
    at = target;
  }
  return out;
}

// The positions sent are those expected, the azimuths as directions (-90 is 270).
void expectSamePositions(const std::vector<SentPosition>& sent,
                         const std::vector<SentPosition>& expected) {
  ASSERT_EQ(sent.size(), expected.size());
  for (std::size_t k = 0; k < sent.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_LT(azimuthApart(sent[k].azimuth, expected[k].azimuth), 0.006)
        << sent[k].azimuth << " for " << expected[k].azimuth;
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

void trackWorked(RealtimeRun& run, WorkedModel& model, StationControl& control, UtcSeconds from,
                 UtcSeconds to) {
  Paced paced(control);
  trackWorked(run, model, static_cast<realtime::FollowHook&>(paced), from, to);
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

  // Within the lead before AOS, one position: the AOS azimuth on the horizon. Then nothing
  // below the horizon, every move of the tolerance or more, the table's angles.
  const std::vector<SentPosition> sent = positionsIn(rotator->log());
  ASSERT_FALSE(sent.empty());
  expectSamePositions({sent.front()}, {{static_cast<double>(model.at(pass.aos.t).azimuth), 0.0}});
  expectSamePositions(std::vector<SentPosition>(sent.begin() + 1, sent.end()),
                      expectedPositions(model, from, to, 2.0f, false, sent.front()));
  EXPECT_LT(sent.size(), static_cast<std::size_t>(to - pass.aos.t) / 2);  // moves were skipped
  std::size_t k = 1;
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

  // The beacon, 145.8 MHz, heard at f (1 - v / c) with v the range's change over the second
  // before (higher while the satellite comes nearer), in steps of 10 Hz, sent when it changes;
  // the radio holds the last.
  std::vector<double> expected;
  for (UtcSeconds t = from + 1; t <= to; ++t) {
    const double v =
        static_cast<double>(model.at(t).range) - static_cast<double>(model.at(t - 1).range);
    const double hz = std::round(145.8e6 * (1.0 - v / 299792.458) / 10.0) * 10.0;
    if (expected.empty() || expected.back() != hz) expected.push_back(hz);
  }
  const std::vector<long> tunedTo = frequenciesIn(radio->log());
  ASSERT_EQ(tunedTo.size(), expected.size());
  for (std::size_t j = 0; j < expected.size(); ++j) {
    EXPECT_NEAR(static_cast<double>(tunedTo[j]), expected[j], 10.0) << j;
  }
  // On leaving, the rotator stops where it is: the last command it got.
  const std::string told = rotator->log();
  EXPECT_GT(told.rfind("dummy_rot_stop called"), told.rfind("dummy_rot_set_position called"));
  EXPECT_EQ(tuned, std::to_string(tunedTo.back()) + "\n");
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
  // Within the lead before AOS it waits turned over: the opposite azimuth, elevation 180.
  ASSERT_FALSE(sent.empty());
  expectSamePositions(
      {sent.front()},
      {{oppositeAzimuth(static_cast<double>(model.at(across->aos.t).azimuth)), 180.0}});
  expectSamePositions(std::vector<SentPosition>(sent.begin() + 1, sent.end()),
                      expectedPositions(model, from, to, 2.0f, true, sent.front()));
  for (const SentPosition& p : sent) EXPECT_GE(p.elevation, 90.0);
}

// The first pass of the worked set's day that crosses south and not north.
std::optional<passes::Pass> passAcrossSouth(WorkedModel& model) {
  for (const passes::Pass& pass : model.passesOfTheDay(epochSeconds())) {
    const Crossings c = crossingsOf(model, pass);
    if (c.south && !c.north) return pass;
  }
  return std::nullopt;
}

// The first second at or above the horizon at or after `t`, as the table's fixes show it.
UtcSeconds firstUp(WorkedModel& model, UtcSeconds t) {
  while (model.at(t).elevation < 0.0f) ++t;
  return t;
}

// A pass across north and not south within the worked set's first three days whose azimuth
// steps across north by less than `degrees` in a second: a low one, slow there.
std::optional<passes::Pass> passSlowlyAcrossNorth(WorkedModel& model, float degrees) {
  for (int day = 0; day < 3; ++day) {
    for (const passes::Pass& pass :
         model.passesOfTheDay(epochSeconds() + day * passes::kDaySeconds)) {
      const Crossings c = crossingsOf(model, pass);
      if (!c.north || c.south) continue;
      float previous = model.at(pass.aos.t).azimuth;
      for (UtcSeconds t = pass.aos.t + 1; t <= pass.los.t; ++t) {
        const float az = model.at(t).azimuth;
        if (std::fabs(az - previous) > 180.0f && 360.0f - std::fabs(az - previous) < degrees) {
          return pass;
        }
        previous = az;
      }
    }
  }
  return std::nullopt;
}

// A rotator whose range cannot hold the pass in one track: each position as the table has it,
// each move measured the short way round, so a small step across its stop waits like any
// other.
TEST(StationControl, APassAcrossTheStopMovesByTheShortWayRound) {
  const struct {
    const char* range;
    bool north;  // the pass crosses north, else south
    float tolerance;
  } cases[] = {
      {"min_az=0,max_az=360", true, 5.0f},
      {"min_az=-180,max_az=180", false, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    TempDir dir;
    START_DAEMON(rotator, "rotctld", dir.path, "-m", "1", "-C", c.range);
    WorkedModel model;
    const std::optional<passes::Pass> pass =
        c.north ? passSlowlyAcrossNorth(model, 1.5f) : passAcrossSouth(model);
    ASSERT_TRUE(pass.has_value());
    // From the first second up: no wait before AOS.
    const UtcSeconds from = firstUp(model, pass->aos.t - 60), to = pass->los.t + 5;
    Settings settings;
    settings.rotator = parseDevice("2:" + rotator->address());
    settings.tolerance = c.tolerance;
    settings.park = Position{270.0f, 10.0f};
    StationControl control(settings, dir.path + "/control.log");
    ASSERT_EQ(control.open(), std::nullopt);
    RealtimeRun run(from * kMicros);
    trackWorked(run, model, control, from, to);
    rotator->stop();

    std::vector<SentPosition> sent = positionsIn(rotator->log());
    for (const SentPosition& p : sent) {
      const bool within = c.north ? p.azimuth >= 0.0 && p.azimuth <= 360.0
                                  : p.azimuth >= -180.0 && p.azimuth <= 180.0;
      EXPECT_TRUE(within) << p.azimuth;
    }
    // Parked last: 270 is -90 to a rotator of -180 to 180.
    ASSERT_FALSE(sent.empty());
    EXPECT_NEAR(sent.back().azimuth, c.north ? 270.0 : -90.0, 0.006);
    EXPECT_NEAR(sent.back().elevation, 10.0, 0.006);
    sent.pop_back();
    int acrossNorth = 0;
    expectSamePositions(
        sent, expectedPositions(model, from, to, c.tolerance, false, std::nullopt, &acrossNorth));
    if (c.north) {
      EXPECT_GT(acrossNorth, 0) << "no step across north smaller than the tolerance";
    }
    EXPECT_EQ(control.summary(), "");
  }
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
  // The first refused is the wait turned over before AOS, within the lead.
  EXPECT_EQ(lines[0].substr(0, 21), passes::isoText(from) + " ");
  EXPECT_NE(lines[0].find(" " + device + " refused azimuth "), std::string::npos) << lines[0];
  EXPECT_TRUE(positionsIn(rotator->log()).empty());
  const std::string summary = control.summary();
  EXPECT_EQ(summary.rfind("orbitdesk: " + device + " refused ", 0), 0u) << summary;
  EXPECT_NE(summary.find(" commands (see " + logPath + ")"), std::string::npos) << summary;
}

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
  Paced hook(control, [&](UtcSeconds t) {
    if (t == killed) first->stop();
    if (t == restarted) second = Daemon::start("rotctld", dir.path, {"-m", "1"}, port);
  });
  RealtimeRun run(from * kMicros);
  trackWorked(run, model, static_cast<realtime::FollowHook&>(hook), from, to);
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

// The lines of a daemon's log that hold `word`, for a failure's message.
std::string linesWith(const std::string& log, const std::string& word) {
  std::string out;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    if (line.find(word) != std::string::npos) out += line + "\n";
    start = end + 1;
  }
  return out;
}

// Range rate in km/s at second t, from the ranges a second apart.
double rangeRateAt(WorkedModel& model, UtcSeconds t) {
  return static_cast<double>(model.at(t).range) - static_cast<double>(model.at(t - 1).range);
}

constexpr double kLight = 299792.458;  // km/s

// The frequency a radio was left on: `rigctl f`, with the VFO for a daemon of VFO names.
double tunedTo(const Daemon& daemon, const std::string& vfo = "") {
  const std::string out = commandOutput("rigctl -m 2 -r " + daemon.address() +
                                        (vfo.empty() ? " f" : " --vfo f " + vfo));
  return out.empty() ? 0 : std::stod(out);
}

std::vector<TransponderPlan> plansOf(const char* text) {
  TransponderFile file = parseTransponders(text);
  EXPECT_EQ(file.badLine, 0) << file.wrong;
  return file.plans;
}

TEST(StationControl, AnInvertingLinearPassFollowsTheDialOnTwoRadios) {
  TempDir dir;
  START_DAEMON(receiver, "rigctld", dir.path, "-m", "1");
  START_DAEMON(transmitter, "rigctld", dir.path, "-m", "1");
  WorkedModel model;
  const passes::Pass pass = model.passesOfTheDay(epochSeconds()).front();
  // About the highest point, where the range rate changes fastest.
  const UtcSeconds from = pass.highest.t - 30, turned = from + 10, to = from + 50;

  Settings settings;
  settings.rig = parseDevice("2:" + receiver->address());
  settings.uplinkRig = parseDevice("2:" + transmitter->address());
  StationControl control(settings, dir.path + "/control.log");
  ASSERT_EQ(control.open(), std::nullopt);
  control.usePlans(plansOf("WORKED linear 435.610-435.670 145.935-145.995 USB inverting\n"));
  // The operator turns the receiver's dial to 435.650 MHz from a second client; a second
  // later the transmitter's frequency is read, and at the end the receiver's.
  constexpr double dial = 435.650e6;
  double upAfterTurn = 0, downAtEnd = 0;
  Paced hook(control, [&](UtcSeconds t) {
    if (t == turned) commandOutput("rigctl -m 2 -r " + receiver->address() + " F 435650000");
    if (t == turned + 1) upAfterTurn = tunedTo(*transmitter);
    if (t == to) downAtEnd = tunedTo(*receiver);
  });
  RealtimeRun run(from * kMicros);
  trackWorked(run, model, static_cast<realtime::FollowHook&>(hook), from, to);
  receiver->stop();
  transmitter->stop();

  // The start: the middle of both passbands, each with its own Doppler shift.
  const std::vector<long> up = frequenciesIn(transmitter->log());
  const std::vector<long> down = frequenciesIn(receiver->log());
  ASSERT_FALSE(up.empty());
  ASSERT_FALSE(down.empty());
  const double firstRate = rangeRateAt(model, from + 1);
  EXPECT_NEAR(static_cast<double>(down.front()), 435.640e6 * (1 - firstRate / kLight), 50);
  EXPECT_NEAR(static_cast<double>(up.front()), 145.965e6 / (1 - firstRate / kLight), 50);
  // After the turn: the downlink at the satellite is the dial less its Doppler shift, the
  // uplink its mirror in the inverting passband, sent with its own shift.
  const double rate = rangeRateAt(model, turned);
  const double downAtSatellite = dial / (1 - rate / kLight);
  const double upAtSatellite = 145.995e6 - (downAtSatellite - 435.610e6);
  EXPECT_NEAR(upAfterTurn, upAtSatellite / (1 - rate / kLight), 50);
  // The downlink at the satellite stays where the operator put it while the shift changes.
  EXPECT_NEAR(downAtEnd, downAtSatellite * (1 - rangeRateAt(model, to - 1) / kLight), 50);
  EXPECT_GT(std::fabs(downAtEnd - dial), 100.0);  // the shift did change meanwhile
  // The modes: the downlink's on the receiver, the other sideband on the transmitter.
  EXPECT_NE(receiver->log().find("rig_set_mode called, vfo=currVFO, mode=USB"), std::string::npos);
  EXPECT_NE(transmitter->log().find("rig_set_mode called, vfo=currVFO, mode=LSB"),
            std::string::npos);
  EXPECT_EQ(control.summary(), "");
}

TEST(StationControl, AnFmPassSetsBothVfosOfOneRadio) {
  TempDir dir;
  START_DAEMON(radio, "rigctld", dir.path, "-m", "1", "--vfo");
  WorkedModel model;
  const passes::Pass pass = model.passesOfTheDay(epochSeconds()).front();
  const UtcSeconds from = pass.aos.t + 10, to = from + 30;

  Settings settings;
  settings.rig = parseDevice("2:" + radio->address());
  settings.rxVfo = "Main";
  settings.txVfo = "Sub";
  StationControl control(settings, dir.path + "/control.log");
  ASSERT_EQ(control.open(), std::nullopt);
  control.usePlans(plansOf("WORKED fm 436.795 145.850 FM tone=67.0\n"));
  double down = 0, up = 0;
  std::string tone;
  Paced hook(control, [&](UtcSeconds t) {
    if (t == to) {
      down = tunedTo(*radio, "Main");
      up = tunedTo(*radio, "Sub");
      tone = commandOutput("rigctl -m 2 -r " + radio->address() + " --vfo c Sub");
    }
  });
  RealtimeRun run(from * kMicros);
  trackWorked(run, model, static_cast<realtime::FollowHook&>(hook), from, to);
  radio->stop();

  const std::string log = radio->log();
  EXPECT_NE(log.find("dummy_set_split_vfo: split=1, vfo="), std::string::npos)
      << linesWith(log, "split");
  EXPECT_NE(log.find("rig_set_split_vfo: rx_vfo=VFOA, split=1, tx_vfo=Sub"), std::string::npos)
      << linesWith(log, "split");
  EXPECT_NE(log.find("rig_set_mode called, vfo=Main, mode=FM"), std::string::npos);
  EXPECT_NE(log.find("rig_set_mode called, vfo=Sub, mode=FM"), std::string::npos);
  EXPECT_NE(log.find("rig_set_ctcss_tone called"), std::string::npos);
  EXPECT_EQ(tone, "670\n");  // tenths of a hertz
  const double rate = rangeRateAt(model, to - 1);
  EXPECT_NEAR(down, 436.795e6 * (1 - rate / kLight), 10);
  EXPECT_NEAR(up, 145.850e6 / (1 - rate / kLight), 10);
  EXPECT_EQ(control.summary(), "");
}

// Freezes both daemons at a second of the pass and lets the table run on: the realtime loop
// leaves its orders and goes on, while the devices' thread waits on the frozen daemons.
TEST(StationControl, AFrozenDaemonHoldsNeitherTheTableNorTheKeys) {
  TempDir dir;
  START_DAEMON(rotator, "rotctld", dir.path, "-m", "1");
  START_DAEMON(radio, "rigctld", dir.path, "-m", "1");
  WorkedModel model;
  const passes::Pass pass = model.passesOfTheDay(epochSeconds()).front();
  const UtcSeconds from = pass.aos.t + 10, frozen = from + 5, to = frozen + 60;

  Settings settings;
  settings.rotator = parseDevice("2:" + rotator->address());
  settings.rig = parseDevice("2:" + radio->address());
  settings.tolerance = 0.0f;
  auto control = std::make_unique<StationControl>(settings, dir.path + "/control.log");
  ASSERT_EQ(control->open(), std::nullopt);

  struct Freezing : realtime::FollowHook {
    StationControl& control;
    std::function<void(UtcSeconds)> at;
    std::vector<UtcSeconds> seconds;  // of the fixes handed over
    long answeredAtFreeze = 0, answeredAtLeave = 0;
    Freezing(StationControl& c, std::function<void(UtcSeconds)> a) : control(c), at(std::move(a)) {}
    void follow(const realtime::FollowedFix& f) override {
      const UtcSeconds t = f.instant;
      at(t);
      seconds.push_back(t);
      control.follow(f);
    }
    void unfollow() override { control.unfollow(); }
    void leave() override {
      answeredAtLeave = control.deviceCallsAnswered();
      control.leave();
    }
  } hook(*control, [&](UtcSeconds t) {
    // Before the freeze each second's commands are done, the last second's included.
    if (t <= frozen) control->waitForDevices();
    if (t == frozen) {
      hook.answeredAtFreeze = control->deviceCallsAnswered();
      rotator->signal(SIGSTOP);
      radio->signal(SIGSTOP);
    }
  });
  RealtimeRun run(from * kMicros);
  trackWorked(run, model, static_cast<realtime::FollowHook&>(hook), from, to);

  // Every second reached the table and the hook, and Escape was taken at the end, while the
  // frozen daemons answered nothing: each call on them waits out the library's time-out
  // (seconds), so a loop that waited for the devices would have seen a call returned for
  // every few of the 60 seconds it went through.
  EXPECT_EQ(run.headless.row(4).substr(36, 8), passes::clockTimeText(to));
  ASSERT_FALSE(hook.seconds.empty());
  EXPECT_EQ(hook.seconds.front(), from);
  EXPECT_EQ(hook.seconds.back(), to);
  EXPECT_EQ(hook.seconds.size(), static_cast<std::size_t>(to - from + 1));
  EXPECT_LT(hook.answeredAtLeave - hook.answeredAtFreeze, 6);
  // Ending with the daemons still frozen: the blocked call is cut short.
  control.reset();
  // Before the freeze the rotator got each second's position.
  rotator->stop();
  radio->stop();
  const std::vector<SentPosition> sent = positionsIn(rotator->log());
  ASSERT_GE(sent.size(), static_cast<std::size_t>(frozen - from));
  const std::vector<SentPosition> expected =
      expectedPositions(model, from, frozen - 1, 0.0f, false);
  expectSamePositions(std::vector<SentPosition>(sent.begin(), sent.begin() + expected.size()),
                      expected);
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

TEST(StationControl, AWrongTransponderLineEndsTheProgramAtStart) {
  TempDir dir;
  START_DAEMON(radio, "rigctld", dir.path, "-m", "1");
  std::ofstream(dir.path + "/SATKEP.DAT").put('\0');  // data files here: no data directory
  std::ofstream(dir.path + "/transponders.txt")
      << "# my plans\nSO-50 fm 436.795 145.850 FM tone=67.0\nRS-44 ssb 435.640 145.965 USB\n";
  const std::string command = "cd '" + dir.path + "' && " + ORBITDESK_BINARY +
                              " --rig 2:" + radio->address() + " </dev/null >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream err(dir.path + "/err.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>()),
            "orbitdesk: transponders.txt line 3: the kind is beacon, fm or linear, not 'ssb'\n");
}

TEST(StationControl, AFrequencyBeyondTheRadioIsLoggedOnceAndNotSent) {
  TempDir dir;
  START_DAEMON(radio, "rigctld", dir.path, "-m", "1");
  const std::string limits = commandOutput("rigctl -m 2 -r " + radio->address() + " 1");
  WorkedModel model;
  const passes::Pass pass = model.passesOfTheDay(epochSeconds()).front();
  const UtcSeconds from = pass.aos.t + 10, to = from + 20;
  Settings settings;
  settings.rig = parseDevice("2:" + radio->address());
  const std::string logPath = dir.path + "/control.log";
  StationControl control(settings, logPath);
  ASSERT_EQ(control.open(), std::nullopt);
  // 10 GHz: beyond every receive range of the dummy radio.
  control.usePlans(plansOf("WORKED beacon 10489.550 - USB\n"));
  RealtimeRun run(from * kMicros);
  trackWorked(run, model, control, from, to);
  radio->stop();

  EXPECT_TRUE(frequenciesIn(radio->log()).empty());
  std::ifstream in(logPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u) << limits;
  EXPECT_EQ(lines[0].substr(0, 21), passes::isoText(from + 1) + " ");
  EXPECT_NE(lines[0].find(" radio 2:" + radio->address() + " cannot receive 104"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find(" Hz (currVFO): not sent"), std::string::npos) << lines[0];
}

TEST(StationControl, APassTakesThePathWithinTheRotatorsRange) {
  const struct {
    std::vector<float> azimuths;
    float minimum, maximum;
    std::optional<float> near;
    std::optional<float> shift;
  } cases[] = {
      // Across north, clockwise: 0-450 takes 300 to 390, -180-180 takes -60 to 30.
      {{300, 330, 359, 10, 30}, 0, 450, {}, 0.0f},
      {{300, 330, 359, 10, 30}, -180, 180, {}, -360.0f},
      {{300, 330, 359, 10, 30}, 0, 360, {}, std::nullopt},
      // Across north, anticlockwise: 0-450 takes 370 down to 340.
      {{10, 355, 340}, 0, 450, {}, 360.0f},
      // Across south: -180-180 cannot, 0-360 can.
      {{150, 180, 210}, -180, 180, {}, std::nullopt},
      {{150, 180, 210}, 0, 360, {}, 0.0f},
      // Two ways fit: the start nearest the rotator, else the smallest shift.
      {{20, 40, 60}, 0, 450, {}, 0.0f},
      {{20, 40, 60}, 0, 450, 370.0f, 360.0f},
      {{20, 40, 60}, -180, 450, 300.0f, 360.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.azimuths.front()) + " in " + std::to_string(c.minimum) + "," +
                 std::to_string(c.maximum));
    EXPECT_EQ(trackShift(c.azimuths, c.minimum, c.maximum, c.near), c.shift);
  }
  EXPECT_EQ(alongTrack(10, 359), 370);
  EXPECT_EQ(alongTrack(350, 5), -10);
  EXPECT_EQ(alongTrack(180, 170), 180);
}

// The azimuth `a` as 0 to 360.
double turnOf(double a) {
  return std::fmod(std::fmod(a, 360.0) + 360.0, 360.0);
}

TEST(StationControl, TheRotatorWaitsAtTheAosAzimuthBeforeAos) {
  TempDir dir;
  START_DAEMON(rotator, "rotctld", dir.path, "-m", "1");
  WorkedModel model;
  const passes::Pass pass = model.passesOfTheDay(epochSeconds()).front();
  const UtcSeconds aos = firstUp(model, pass.aos.t - 60);
  const UtcSeconds from = aos - 150, to = aos + 60;

  Settings settings;
  settings.rotator = parseDevice("2:" + rotator->address());
  settings.leadSeconds = 90;
  settings.tolerance = 0.0f;
  StationControl control(settings, dir.path + "/control.log");
  ASSERT_EQ(control.open(), std::nullopt);
  // The counts of positions sent up to the second before each.
  std::size_t sentBeforeLead = 0, sentAtLead = 0, sentBeforeAos = 0;
  Paced hook(control, [&](UtcSeconds t) {
    if (t == aos - 90) sentBeforeLead = positionsIn(rotator->log()).size();
    if (t == aos - 89) sentAtLead = positionsIn(rotator->log()).size();
    if (t == aos) sentBeforeAos = positionsIn(rotator->log()).size();
  });
  RealtimeRun run(from * kMicros);
  trackWorked(run, model, static_cast<realtime::FollowHook&>(hook), from, to);
  const ControlStatus status = control.status();
  rotator->stop();

  // Nothing until the lead, then one position before AOS: the AOS azimuth on the horizon.
  const std::vector<SentPosition> sent = positionsIn(rotator->log());
  // Nothing 91 seconds before AOS, the wait from 90 seconds before.
  EXPECT_EQ(sentBeforeLead, 0u);
  EXPECT_EQ(sentAtLead, 1u);
  ASSERT_EQ(sentBeforeAos, 1u);
  EXPECT_NEAR(turnOf(sent[0].azimuth), static_cast<double>(model.at(aos).azimuth), 0.006);
  EXPECT_EQ(sent[0].elevation, 0.0);
  // Then the pass, from AOS on, along the same track.
  ASSERT_GT(sent.size(), 2u);
  for (std::size_t k = 1; k < sent.size(); ++k) {
    EXPECT_LT(std::fabs(sent[k].azimuth - sent[k - 1].azimuth), 5.0) << k;
  }
  // The position is read back.
  ASSERT_TRUE(status.rotatorAt.has_value());
  ASSERT_TRUE(status.rotatorTarget.has_value());
  EXPECT_NEAR(status.rotatorTarget->azimuth, sent.back().azimuth, 0.006);
}

TEST(StationControl, AnOverlapRotatorFliesAPassAcrossNorthWithoutCrossingItsStop) {
  TempDir dir;
  START_DAEMON(rotator, "rotctld", dir.path, "-m", "1", "-C", "min_az=0,max_az=450");
  WorkedModel model;
  const std::optional<passes::Pass> across = passAcrossNorth(model);
  ASSERT_TRUE(across.has_value());
  const UtcSeconds from = across->aos.t - 100, to = across->los.t + 5;

  Settings settings;
  settings.rotator = parseDevice("2:" + rotator->address());
  settings.leadSeconds = 90;
  StationControl control(settings, dir.path + "/control.log");
  ASSERT_EQ(control.open(), std::nullopt);
  RealtimeRun run(from * kMicros);
  trackWorked(run, model, control, from, to);
  rotator->stop();

  // Every position within 0-450, no move the long way round (through the stop), and the part
  // past north beyond 360.
  const std::vector<SentPosition> sent = positionsIn(rotator->log());
  ASSERT_GT(sent.size(), 3u);
  bool beyond = false;
  for (std::size_t k = 0; k < sent.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_GE(sent[k].azimuth, 0.0);
    EXPECT_LE(sent[k].azimuth, 450.0);
    if (k > 0) {
      EXPECT_LT(std::fabs(sent[k].azimuth - sent[k - 1].azimuth), 180.0);
    }
    beyond = beyond || sent[k].azimuth > 360.0;
  }
  EXPECT_TRUE(beyond);
  // The positions are the table's azimuths, whole turns apart; the first, waiting on the
  // horizon, stands for the table's AOS (the rotator is there already).
  const std::vector<SentPosition> table = expectedPositions(model, across->aos.t, to, 2.0f, false);
  ASSERT_EQ(sent.size(), table.size());
  EXPECT_EQ(sent[0].elevation, 0.0);
  for (std::size_t k = 0; k < table.size(); ++k) {
    EXPECT_NEAR(turnOf(sent[k].azimuth), table[k].azimuth, 0.006) << k;
    if (k > 0) {
      EXPECT_NEAR(sent[k].elevation, table[k].elevation, 0.006) << k;
    }
  }
}

TEST(StationControl, CalibrationKeysMoveTheOffsetsAndTheyAreWrittenBackToThePlansLine) {
  TempDir dir;
  START_DAEMON(radio, "rigctld", dir.path, "-m", "1", "--vfo");
  WorkedModel model;
  const passes::Pass pass = model.passesOfTheDay(epochSeconds()).front();
  const UtcSeconds from = pass.aos.t + 10, to = from + 20;
  const std::string path = dir.path + "/transponders.txt";
  const std::string text =
      "# hand-edited: my station's plans\n"
      "WORKED fm 436.795 145.850 FM tone=67.0   # the repeater, calibrated by ear\n"
      "OTHER  beacon 145.810 - CW\n";
  std::ofstream(path) << text;
  std::vector<TransponderPlan> plans;
  ASSERT_EQ(readTransponderFile(path, plans), std::nullopt);

  Settings settings;
  settings.rig = parseDevice("2:" + radio->address());
  settings.rxVfo = "Main";
  settings.txVfo = "Sub";
  StationControl control(settings, dir.path + "/control.log");
  ASSERT_EQ(control.open(), std::nullopt);
  control.usePlans(plans, path);
  double down = 0, up = 0;
  std::vector<std::string> strip;
  Paced hook(control, [&](UtcSeconds t) {
    if (t == to) {
      down = tunedTo(*radio, "Main");
      up = tunedTo(*radio, "Sub");
      strip = stationStrip(control.stripState(), 200);
    }
  });
  RealtimeRun run(from * kMicros);
  run.writeElements({model.entry});
  run.settings = realtime::RealtimeSettings{.model = {}, .follow = "WORKED", .hook = &hook};
  // The downlink up three steps, the uplink down two, a few seconds into the pass.
  run.textAt(5000, "]]]{{");
  run.keyAt((to - from) * 1000 + 500, HeadlessPlatform::escape());
  run.run();
  radio->stop();

  // The radio took the offsets on top of each link's Doppler shift.
  const double rate = rangeRateAt(model, to - 1);
  EXPECT_NEAR(down, 436.795e6 * (1 - rate / kLight) + 30, 10);
  EXPECT_NEAR(up, 145.850e6 / (1 - rate / kLight) - 20, 10);
  // On leaving, the offsets went into the plan's line; the comments and the other line stay.
  std::ifstream in(path);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written,
            "# hand-edited: my station's plans\n"
            "WORKED fm 436.795 145.850 FM tone=67.0 down-offset=30 up-offset=-20   # the "
            "repeater, calibrated by ear\n"
            "OTHER  beacon 145.810 - CW\n");
  EXPECT_EQ(control.status().downOffset, 30);
  EXPECT_EQ(control.status().upOffset, -20);
  // The strip showed them, with the frequencies the radio was left on.
  ASSERT_EQ(strip.size(), 6u);
  EXPECT_EQ(strip[0],
            "Following  WORKED  plan 1/1: fm 436.795 145.850 FM tone=67.0 down-offset=30 "
            "up-offset=-20");
  EXPECT_NE(strip[2].find(" offset +30 Hz"), std::string::npos) << strip[2];
  EXPECT_NE(strip[3].find(" offset -20 Hz"), std::string::npos) << strip[3];
  EXPECT_NE(strip[2].find("radio " + std::to_string(std::lround(down) / 1000000) + "."),
            std::string::npos)
      << strip[2];
  EXPECT_NE(strip[4].find("LOS in "), std::string::npos) << strip[4];
  // No temporary file is left beside it.
  EXPECT_EQ(commandOutput("ls '" + dir.path + "' | grep -c '^transponders'"), "1\n");
}

TEST(StationControl, TheNextPlanKeyStepsThroughTheSatellitesPlans) {
  TempDir dir;
  START_DAEMON(radio, "rigctld", dir.path, "-m", "1");
  WorkedModel model;
  const passes::Pass pass = model.passesOfTheDay(epochSeconds()).front();
  const UtcSeconds from = pass.aos.t + 10, stepped = from + 5, to = from + 10;
  Settings settings;
  settings.rig = parseDevice("2:" + radio->address());
  StationControl control(settings, dir.path + "/control.log");
  ASSERT_EQ(control.open(), std::nullopt);
  control.usePlans(
      plansOf("WORKED fm 436.795 145.850 FM\n"
              "OTHER beacon 145.810 - CW\n"
              "WORKED beacon 437.025 - CW\n"));
  double before = 0, after = 0;
  std::string planShown;
  Paced hook(control, [&](UtcSeconds t) {
    if (t == stepped) before = tunedTo(*radio);
    if (t == to) {
      after = tunedTo(*radio);
      planShown = stationStrip(control.stripState(), 200)[0];
    }
  });
  RealtimeRun run(from * kMicros);
  run.writeElements({model.entry});
  run.settings = realtime::RealtimeSettings{.model = {}, .follow = "WORKED", .hook = &hook};
  run.textAt((stepped - from) * 1000 + 500, "p");
  run.keyAt((to - from) * 1000 + 500, HeadlessPlatform::escape());
  run.run();
  radio->stop();

  // The first plan's downlink, then the second's; the mode of each set as it starts.
  EXPECT_NEAR(before, 436.795e6 * (1 - rangeRateAt(model, stepped - 1) / kLight), 10);
  EXPECT_NEAR(after, 437.025e6 * (1 - rangeRateAt(model, to - 1) / kLight), 10);
  EXPECT_EQ(planShown, "Following  WORKED  plan 2/2: beacon 437.025 - CW");
  const std::string log = radio->log();
  const std::size_t fm = log.find("rig_set_mode called, vfo=currVFO, mode=FM");
  const std::size_t cw = log.find("rig_set_mode called, vfo=currVFO, mode=CW");
  ASSERT_NE(cw, std::string::npos);
  EXPECT_LT(fm, cw);
}

// A row of a panel grid as text, trailing blanks cut.
std::string panelRow(const console::PanelGrid& grid, int row) {
  std::string out;
  for (int c = 1; c <= grid.columns(); ++c) out += console::encodeUtf8(grid.at(row, c).ch);
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

TEST(StationControl, TheStationStripStandsBelowTheScreenInALargerTerminal) {
  TempDir dir;
  START_DAEMON(radio, "rigctld", dir.path, "-m", "1");
  WorkedModel model;
  const passes::Pass pass = model.passesOfTheDay(epochSeconds()).front();
  const UtcSeconds from = pass.aos.t + 10, to = from + 10;
  Settings settings;
  settings.rig = parseDevice("2:" + radio->address());
  StationControl control(settings, dir.path + "/control.log");
  ASSERT_EQ(control.open(), std::nullopt);
  control.usePlans(plansOf("WORKED fm 436.795 145.850 FM tone=67.0\n"));
  RealtimeRun run(from * kMicros);
  run.headless.setTerminalSize(34, 120);
  trackWorked(run, model, control, from, to);
  const double down = tunedTo(*radio);  // as the last second left it
  radio->stop();

  // The last strip shown before the end took it away: rows 27 to 32, row 26 blank, the
  // classic screen's rows never written.
  const console::PanelGrid* shown = nullptr;
  for (const auto& frame : run.recorder.panelFrames()) {
    if (panelRow(frame.grid, 27).starts_with("Following")) shown = &frame.grid;
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(panelRow(*shown, 26).substr(0, 80), "");
  EXPECT_EQ(panelRow(*shown, 27), "Following  WORKED  plan 1/1: fm 436.795 145.850 FM tone=67.0");
  EXPECT_EQ(panelRow(*shown, 28), "Rotator    none");
  char radioText[32];
  std::snprintf(radioText, sizeof radioText, "radio %.6f MHz", down / 1e6);
  EXPECT_NE(panelRow(*shown, 29).find(radioText), std::string::npos) << panelRow(*shown, 29);
  EXPECT_NE(panelRow(*shown, 29).find("satellite 436.795000 MHz"), std::string::npos);
  EXPECT_EQ(panelRow(*shown, 30).rfind("Uplink     radio -  satellite 145.850000 MHz", 0), 0u)
      << panelRow(*shown, 30);  // one radio: no uplink sent
  EXPECT_NE(panelRow(*shown, 31).find("LOS in "), std::string::npos) << panelRow(*shown, 31);
  EXPECT_EQ(panelRow(*shown, 32).rfind("Keys       [ ] downlink offset", 0), 0u);
  // On leaving, the strip is taken away.
  ASSERT_FALSE(run.recorder.panelFrames().empty());
  EXPECT_EQ(panelRow(run.recorder.panelFrames().back().grid, 27), "");
}

TEST(StationControl, AtTheClassicSizeNoStripIsDrawn) {
  TempDir dir;
  START_DAEMON(radio, "rigctld", dir.path, "-m", "1");
  WorkedModel model;
  const passes::Pass pass = model.passesOfTheDay(epochSeconds()).front();
  const UtcSeconds from = pass.aos.t + 10, to = from + 5;
  Settings settings;
  settings.rig = parseDevice("2:" + radio->address());
  StationControl control(settings, dir.path + "/control.log");
  ASSERT_EQ(control.open(), std::nullopt);
  RealtimeRun run(from * kMicros);
  trackWorked(run, model, control, from, to);
  for (const auto& frame : run.recorder.panelFrames()) {
    EXPECT_FALSE(frame.grid.hasSpare());
  }
}

}  // namespace
}  // namespace station_control

namespace station_control {
namespace {

// A pass given by plain geometry, not by an orbit: from AOS the azimuth turns at a steady
// rate from `start`, and the elevation rises to 60 degrees and sets again at LOS.
class SkyTrack final : public orbit::Propagator {
 public:
  SkyTrack(const orbit::Observer& observer, double start, double degreesPerSecond, UtcSeconds aos,
           UtcSeconds los)
      : Propagator(observer), start_(start), rate_(degreesPerSecond), aos_(aos), los_(los) {}
  orbit::Look lookAt(UtcSeconds t) const override {
    orbit::Look look;
    const double turned = start_ + rate_ * static_cast<double>(t - aos_);
    look.azimuth = static_cast<float>(std::fmod(std::fmod(turned, 360.0) + 360.0, 360.0));
    const double part = static_cast<double>(t - aos_) / static_cast<double>(los_ - aos_);
    look.elevation =
        t < aos_ || t > los_ ? -10.0f : static_cast<float>(60.0 * std::sin(3.14159265 * part));
    look.range = 1000.0f;
    return look;
  }
  orbit::OrbitShape shape() const override { return {7000.0, 0.0, 14.0}; }
  std::unique_ptr<orbit::PredictionRun> predictionRun() const override { return nullptr; }

 private:
  double start_, rate_;
  UtcSeconds aos_, los_;
};

// Hands `control` the look of `propagator` at each second of [from, to] and waits until the
// devices have done its orders.
void followSeconds(StationControl& control, const orbit::SatelliteEntry& entry,
                   const orbit::Propagator& propagator, UtcSeconds from, UtcSeconds to) {
  for (UtcSeconds t = from; t <= to; ++t) {
    const orbit::Look look = propagator.lookAt(t);
    control.follow(realtime::FollowedFix{1, entry, look, t, propagator});
    control.waitForDevices();
  }
}

// Only a pass across north and not across south is flown turned over: one that crosses both
// would cross the stop either way.
TEST(StationControl, ThePassesFlownTurnedOverCrossNorthAndNotSouth) {
  const struct {
    const char* pass;
    double start, rate;  // degrees, degrees a second
    bool turned;
  } cases[] = {
      {"300 to 60 across north", 300, 0.6, true},
      {"60 down to 300 across north", 60, -0.6, true},
      {"300 to 240 across north and south", 300, 1.5, false},
      {"200 down to 260 across south and north", 200, -1.5, false},
      {"100 to 220 across south", 100, 0.6, false},
      {"20 to 80 across neither", 20, 0.3, false},
  };
  // 200 seconds from AOS to LOS.
  const UtcSeconds aos = epochSeconds(), los = aos + 200;
  WorkedModel model;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pass);
    const SkyTrack track(model.observer, c.start, c.rate, aos, los);
    const orbit::Look look = track.lookAt(aos);
    EXPECT_EQ(turnOverPass(realtime::FollowedFix{1, model.entry, look, aos, track}, aos), c.turned);

    // The rotator flies it so: above 90 degrees of elevation turned over, else not.
    TempDir dir;
    START_DAEMON(rotator, "rotctld", dir.path, "-m", "1", "-C", "max_el=180");
    Settings settings;
    settings.rotator = parseDevice("2:" + rotator->address());
    settings.flip = true;
    settings.leadSeconds = 0;
    StationControl control(settings, dir.path + "/control.log");
    ASSERT_EQ(control.open(), std::nullopt);
    followSeconds(control, model.entry, track, aos, los);
    rotator->stop();
    const std::vector<SentPosition> sent = positionsIn(rotator->log());
    ASSERT_FALSE(sent.empty());
    for (const SentPosition& p : sent) EXPECT_EQ(p.elevation >= 90.0, c.turned) << p.elevation;
  }
}

TEST(StationControl, ALostLinkIsRetriedAtOnceWhenTheClockIsSetBack) {
  TempDir dir;
  START_DAEMON(first, "rotctld", dir.path, "-m", "1");
  WorkedModel model;
  const passes::Pass pass = model.passesOfTheDay(epochSeconds()).front();
  const std::unique_ptr<orbit::Propagator> propagator =
      orbit::makePropagator(model.observer, model.entry);
  const UtcSeconds later = pass.aos.t + 60, earlier = pass.aos.t + 20;
  const int port = first->port();

  Settings settings;
  settings.rotator = parseDevice("2:" + first->address());
  settings.tolerance = 0.0f;
  const std::string logPath = dir.path + "/control.log";
  StationControl control(settings, logPath);
  ASSERT_EQ(control.open(), std::nullopt);
  followSeconds(control, model.entry, *propagator, later, later + 2);
  first->stop();
  followSeconds(control, model.entry, *propagator, later + 3, later + 3);  // lost here
  std::optional<Daemon> second = Daemon::start("rotctld", dir.path, {"-m", "1"}, port);
  ASSERT_TRUE(second.has_value()) << "rotctld did not start again on port " << port;
  // The clock set back 43 seconds, as a new entry to the realtime mode would: the retry is
  // not held off until the clock comes back to the loss.
  followSeconds(control, model.entry, *propagator, earlier, earlier + 2);
  second->stop();

  std::ifstream in(logPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string device = "rotator 2:" + first->address();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 21 + device.size() + 7),
            passes::isoText(later + 3) + " " + device + " lost: ");
  EXPECT_EQ(lines[1], passes::isoText(earlier) + " " + device + " back");
  expectSamePositions(positionsIn(second->log()),
                      expectedPositions(model, earlier, earlier + 2, 0.0f, false));
}

}  // namespace
}  // namespace station_control
