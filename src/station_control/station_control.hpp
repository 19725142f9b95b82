#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "orbit/instant.hpp"
#include "orbit/model.hpp"
#include "realtime/follow_hook.hpp"
#include "station_control/hamlib_link.hpp"
#include "station_control/settings.hpp"

namespace station_control {

/// The file in the current directory where lost and recovered links are written.
inline constexpr const char* kLogFileName = "orbitdesk-control.log";
/// Seconds between two attempts to open a lost link again.
inline constexpr orbit::UtcSeconds kRetrySeconds = 5;

/// Points the rotator at the followed satellite and keeps the radio on its beacon with the
/// Doppler shift, for the realtime mode. A lost link is retried and logged; the tracking on
/// the screen never stops for it.
class StationControl final : public realtime::FollowHook {
 public:
  explicit StationControl(Settings settings, std::string logPath = kLogFileName);
  ~StationControl() override;
  StationControl(const StationControl&) = delete;
  StationControl& operator=(const StationControl&) = delete;

  /// Opens the rotator and the radio that the settings name; for the first that cannot be
  /// opened, the one line that says which and why.
  std::optional<std::string> open();

  void follow(const realtime::FollowedFix& followed) override;
  void unfollow() override;
  void leave() override;

  /// The line for standard error on exit when a link was lost or a command was refused;
  /// empty when nothing failed.
  std::string summary() const;

 private:
  struct Link {
    HamlibLink::Kind kind;
    const char* what;  // "rotator" or "radio"
    Device device;
    std::unique_ptr<HamlibLink> handle;  // null while lost
    orbit::UtcSeconds attemptedAt = 0;   // last loss or attempt to open again
    int losses = 0;
    int recoveries = 0;
    int refusals = 0;       // commands the device refused
    bool refusing = false;  // the last command was refused (logged once until one is done)
  };

  bool usable(Link& link, orbit::UtcSeconds now);
  void lost(Link& link, const std::string& reason, orbit::UtcSeconds now);
  bool done(Link& link, const std::optional<LinkFailure>& failure, const std::string& command,
            orbit::UtcSeconds now);
  void log(orbit::UtcSeconds now, const std::string& text);
  void pointRotator(const realtime::FollowedFix& followed, orbit::UtcSeconds now);
  void tuneRadio(const realtime::FollowedFix& followed, orbit::UtcSeconds now);
  void stopRotator();

  Settings settings_;
  std::string logPath_;
  std::FILE* logFile_ = nullptr;
  bool logFailed_ = false;
  std::optional<Link> rotator_, radio_;

  int followed_ = 0;           // table entry of the satellite followed, 0 for none
  orbit::UtcSeconds now_ = 0;  // second of the latest fix
  bool inPass_ = false;
  bool turnedOver_ = false;
  std::optional<Position> lastPosition_;  // last position sent
  orbit::RangeRateMemory rangeMemory_;
  long lastHz_ = 0;  // last frequency sent, 0 for none
};

/// True when the pass ahead from `from` (at or above the horizon) crosses north, the stop of
/// the rotator's azimuth, and would not cross it turned over (crossing south).
bool turnOverPass(const realtime::FollowedFix& followed, orbit::UtcSeconds from);

/// The receive frequency in Hz: the beacon (as its shortest decimal) plus the Doppler shift,
/// rounded to the step: receiveFrequency(145.8f, 1786.5f, 10) is 145801790.
long receiveFrequency(float beaconMHz, float doppler, long stepHz);

}  // namespace station_control
