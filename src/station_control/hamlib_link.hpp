#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "station_control/settings.hpp"

namespace station_control {

/// Why a command was not done: the device refused its values (the link is fine), or the
/// link failed.
struct LinkFailure {
  bool refused = false;
  std::string reason;  // the library's text
};

/// An open rotator of the station-control library. Closing and releasing the handle is the
/// destructor's work. Every operation returns nothing when done.
class Rotator {
 public:
  /// Opens the rotator; on failure `reason` says why and the result is null.
  static std::unique_ptr<Rotator> open(const Device& device, std::string& reason);

  virtual ~Rotator() = default;
  /// Azimuth in degrees as the rotator counts it (a rotator of 0 to 450 takes 400, one of
  /// -180 to 180 takes -90).
  virtual std::optional<LinkFailure> setPosition(float azimuth, float elevation) = 0;
  virtual std::optional<LinkFailure> getPosition(Position& position) = 0;
  virtual std::optional<LinkFailure> stop() = 0;
  /// The azimuth range the library gives for the model.
  virtual std::pair<float, float> azimuthRange() const = 0;
  /// Makes a call blocked on a network link return at once (from another thread).
  virtual void interrupt() = 0;
};

/// An open radio of the station-control library. Every call names its VFO by the library's
/// name ("VFOA", "Main", "currVFO", ...).
class Radio {
 public:
  /// Opens the radio; on failure `reason` says why and the result is null.
  /// Opens the radio; on failure `reason` says why and the result is null. What is read from
  /// it is read from the radio each time, not from the library's memory of what was set.
  static std::unique_ptr<Radio> open(const Device& device, std::string& reason);

  virtual ~Radio() = default;
  virtual std::optional<LinkFailure> setFrequency(const std::string& vfo, double hz) = 0;
  virtual std::optional<LinkFailure> getFrequency(const std::string& vfo, double& hz) = 0;
  /// Mode by the library's name (USB, LSB, FM, CW, ...), with the radio's normal passband.
  virtual std::optional<LinkFailure> setMode(const std::string& vfo, const std::string& mode) = 0;
  /// The CTCSS tone in Hz, 0 for none.
  virtual std::optional<LinkFailure> setTone(const std::string& vfo, double hz) = 0;
  /// Transmits on `txVfo` while receiving on `rxVfo` (split, or satellite mode where the
  /// radio has it).
  virtual std::optional<LinkFailure> setSplit(const std::string& rxVfo,
                                              const std::string& txVfo) = 0;
  /// Whether the library knows `vfo` as a VFO name.
  static bool knownVfo(const std::string& vfo);
  /// Whether `hz` lies in a receive (or transmit) range the library gives for the model; a
  /// model that gives none takes any frequency.
  virtual bool tunable(double hz, bool transmit) const = 0;
  /// Has commands reach the radio with their VFO: a rigctld is asked to take VFO names
  /// (without, it applies every command to its current VFO).
  virtual std::optional<LinkFailure> nameVfos() = 0;
  virtual void interrupt() = 0;
};

}  // namespace station_control
