#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "station_control/transponders.hpp"

namespace station_control {

/// A rotator or radio as the command line names it: MODEL:DEVICE, the model number of the
/// station-control library and everything after the first colon as its device (a serial
/// port, or host:port of a daemon).
struct Device {
  int model = 0;
  std::string device;
  std::string text;  // MODEL:DEVICE as given, for messages
};

/// A rotator position.
struct Position {
  float azimuth = 0;    // degrees, 0 to 360
  float elevation = 0;  // degrees, 0 to 180
};

/// What the station control is asked to do; the default value asks for nothing.
struct Settings {
  std::optional<Device> rotator;
  std::optional<Device> rig;
  float tolerance = 2.0f;        // degrees: smaller moves are not sent
  bool flip = false;             // fly a pass across the north stop turned over
  std::optional<Position> park;  // where the rotator goes on leaving; else it stops
  long stepHz = 10;              // the frequencies are rounded to this step
  // Passes planned ahead: the rotator waits at the AOS azimuth from this many seconds before
  // AOS (0: it does not), and each pass takes a path within the azimuth range that never
  // crosses its stop.
  long leadSeconds = 90;
  std::optional<std::pair<float, float>> azimuthRange;  // else the range the library gives
  std::optional<Device> uplinkRig;                      // a second radio that transmits
  std::string rxVfo, txVfo;  // one radio with two VFOs; empty: its current VFO
  std::vector<TransponderPlan> plans;

  bool planned() const { return leadSeconds > 0 || azimuthRange.has_value(); }
  bool active() const { return rotator.has_value() || rig.has_value(); }
  /// The VFO the radio receives on: "currVFO" (the library's name) unless two are named.
  std::string receiveVfo() const { return rxVfo.empty() ? "currVFO" : rxVfo; }
};

/// A command-line option that the station control reads.
struct OptionName {
  const char* name;  // without "--": "rig-step"
  bool takesValue;
};

/// The station-control options, in the order --help gives them.
std::span<const OptionName> optionNames();

/// Reads the station-control options of a command line one at a time, then checks them
/// together. Each step gives the text that refuses a wrong option, as "--rig-step wants a
/// whole number of hertz from 1 to 1000000", or nothing.
class OptionReader {
 public:
  /// Takes the option `name` (one of optionNames()) with its value, null for one that takes
  /// none: read("rotator", "2:localhost:4533").
  std::optional<std::string> read(std::string_view name, const char* value);
  /// After the last option: an option that refines a rotator or a radio not given, or the
  /// uplink given twice.
  std::optional<std::string> check() const;
  const Settings& settings() const { return settings_; }

 private:
  Settings settings_;
  bool rotatorRefined_ = false;       // --rotator-tolerance, --rotator-flip or --rotator-park
  const char* plannedBy_ = nullptr;   // the first option that plans the rotator's passes
  const char* rigRefined_ = nullptr;  // the first option that refines the radio
};

/// MODEL:DEVICE with a positive model number: parseDevice("2:localhost:4533") is model 2,
/// device "localhost:4533". Nothing for any other text.
std::optional<Device> parseDevice(std::string_view text);

/// AZ,EL in degrees, azimuth 0 to 360 and elevation 0 to 180: parsePosition("180,0").
std::optional<Position> parsePosition(std::string_view text);

/// MIN,MAX in degrees, an azimuth range of a rotator: at least a whole turn, within -360 and
/// 720 (parseAzimuthRange("0,450")).
std::optional<std::pair<float, float>> parseAzimuthRange(std::string_view text);

}  // namespace station_control
