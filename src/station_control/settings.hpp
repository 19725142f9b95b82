#pragma once

#include <optional>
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
  std::string follow;            // the satellite to follow from the start, as typed at F10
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

/// MODEL:DEVICE with a positive model number: parseDevice("2:localhost:4533") is model 2,
/// device "localhost:4533". Nothing for any other text.
std::optional<Device> parseDevice(std::string_view text);

/// AZ,EL in degrees, azimuth 0 to 360 and elevation 0 to 180: parsePosition("180,0").
std::optional<Position> parsePosition(std::string_view text);

/// MIN,MAX in degrees, an azimuth range of a rotator: at least a whole turn, within -360 and
/// 720 (parseAzimuthRange("0,450")).
std::optional<std::pair<float, float>> parseAzimuthRange(std::string_view text);

/// A decimal number in [low, high]; nothing for any other text.
std::optional<double> parseNumber(std::string_view text, double low, double high);

}  // namespace station_control
