#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "orbit/model.hpp"
#include "passes/utc_seconds.hpp"
#include "realtime/follow_hook.hpp"
#include "station_control/settings.hpp"

namespace station_control {

/// The file in the current directory where lost and recovered links are written.
inline constexpr const char* kLogFileName = "orbitdesk-control.log";
/// Seconds between two attempts to open a lost link again.
inline constexpr passes::UtcSeconds kRetrySeconds = 5;

/// What the realtime loop asks of the devices; the latest order of each kind stands.
struct Orders;
/// The devices' side: the open links, worked by a thread of their own.
class DeviceWorker;

/// Points the rotator at the followed satellite and keeps the radio on its beacon with the
/// Doppler shift, for the realtime mode. The devices are worked by a thread of their own:
/// the realtime loop only leaves its latest orders, so a slow, lost or frozen device never
/// holds the table, the map or the keys. A lost link is retried and logged.
class StationControl final : public realtime::FollowHook {
 public:
  explicit StationControl(Settings settings, std::string logPath = kLogFileName);
  /// Gives the devices a moment to take the last orders (parking the rotator), then ends
  /// their thread, cutting short a call blocked on a frozen daemon.
  ~StationControl() override;
  StationControl(const StationControl&) = delete;
  StationControl& operator=(const StationControl&) = delete;

  /// Opens the rotator and the radio that the settings name and starts their thread; for
  /// the first that cannot be opened, the one line that says which and why.
  std::optional<std::string> open();

  /// The transponder plans of the satellites (before the realtime mode starts).
  void usePlans(std::vector<TransponderPlan> plans);

  void follow(const realtime::FollowedFix& followed) override;
  void unfollow() override;
  void leave() override;

  /// The line for standard error on exit when a link was lost or a command was refused;
  /// empty when nothing failed.
  std::string summary() const;

  /// Waits until the devices have done every order given so far (for tests that check each
  /// command a daemon gets).
  void waitForDevices() const;
  /// True while the devices' thread is inside a call to a device.
  bool inDeviceCall() const;

 private:
  void pointRotator(const realtime::FollowedFix& followed, passes::UtcSeconds now);
  void tuneRadio(const realtime::FollowedFix& followed, passes::UtcSeconds now);

  Settings settings_;
  std::shared_ptr<DeviceWorker> worker_;
  std::thread thread_;

  int followed_ = 0;            // table entry of the satellite followed, 0 for none
  passes::UtcSeconds now_ = 0;  // second of the latest fix
  bool inPass_ = false;
  bool turnedOver_ = false;
  orbit::RangeRateMemory rangeMemory_;
};

/// True when the pass ahead from `from` (at or above the horizon) crosses north, the stop of
/// the rotator's azimuth, and would not cross it turned over (crossing south).
bool turnOverPass(const realtime::FollowedFix& followed, passes::UtcSeconds from);

/// The receive frequency in Hz: the beacon (as its shortest decimal) plus the Doppler shift,
/// rounded to the step: receiveFrequency(145.8f, 1786.5f, 10) is 145801790.
long receiveFrequency(float beaconMHz, float doppler, long stepHz);

/// The azimuth to send for `azimuth` (0 to 360) to a rotator of [minimum, maximum]: a rotator
/// of -180 to 180 degrees takes the western half as negative azimuths.
float rotatorAzimuth(float azimuth, float minimum, float maximum);

}  // namespace station_control
