#pragma once

// A realtime mode on the recording headless platform: data files built from values in its
// temporary directory, keys scheduled on the virtual clock, and every presented frame kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "activity/next.hpp"
#include "console/console.hpp"
#include "console/panels.hpp"
#include "orbit/model_types.hpp"
#include "realtime/realtime.hpp"
#include "support/recording_platform.hpp"
#include "support/utc.hpp"

namespace realtime::testing {

using support::utcMicros;

/// The worked element set of the orbit model (epoch 87 day 100.5, inclination 98.7, ...).
orbit::ElementSet workedSet(std::string name = "WORKED");

/// One presented frame: when, in which mode, and its text rows.
using Frame = support::RecordingPlatform::Frame;

/// A realtime mode about to be entered: the clock screen has just handed over (graphics
/// mode, cleared), the station is at latitude 40, west longitude 75, 100 m.
class RealtimeRun {
 public:
  explicit RealtimeRun(std::int64_t startMicros = utcMicros(1987, 4, 10, 14, 20, 0));

  void writeElements(const std::vector<orbit::ElementSet>& sets);
  void writeStation(std::string_view callsign, std::string_view location, float heightM,
                    float westLongitude, float latitude);
  void writeMap();

  /// Schedules a key `millis` after the start of the run.
  void keyAt(std::int64_t millis, console::Key key);
  void textAt(std::int64_t millis, std::string_view text);

  /// Enters the realtime mode with the clock's display date and runs it to its end.
  activity::Next run();

  /// Virtual milliseconds since the start.
  std::int64_t elapsedMillis() const { return (headless.now() - start) / 1000; }

  RealtimeSettings settings;  // what the command line asked (nothing by default)
  support::RecordingPlatform headless;
  support::RecordingPlatform& recorder = headless;  // where the tests read the frames
  console::Console con{headless};
  std::int64_t start = 0;
};

}  // namespace realtime::testing
