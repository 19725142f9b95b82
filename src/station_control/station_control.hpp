#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "orbit/instant.hpp"
#include "orbit/model.hpp"
#include "realtime/follow_hook.hpp"
#include "station_control/settings.hpp"
#include "station_control/station_strip.hpp"
#include "station_control/transponders.hpp"

namespace station_control {

/// The file in the current directory where lost and recovered links are written.
inline constexpr const char* kLogFileName = "orbitdesk-control.log";
/// Seconds between two attempts to open a lost link again.
inline constexpr orbit::UtcSeconds kRetrySeconds = 5;

/// How a rotator of a given azimuth range flies a pass: the azimuths of the pass unwrapped
/// into one track with no jump at north, shifted by whole turns to lie within the range.
struct RotatorPath {
  bool turnedOver = false;  // flown turned over (azimuth + 180, elevation 180 - E)
  bool fits = false;        // the track fits the range: azimuths are sent as the rotator's own
  float shift = 0;          // whole turns added to the track, degrees
  float startAzimuth = 0;   // where the rotator waits for AOS, in its own azimuth when it fits
};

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

  /// The transponder plans of the satellites, read from `path` (before the realtime mode
  /// starts); calibrated offsets are written back there.
  void usePlans(std::vector<TransponderPlan> plans, std::string path = kTransponderFileName);

  void follow(const realtime::FollowedFix& followed) override;
  void unfollow() override;
  void leave() override;
  /// The calibration keys while a plan is followed: [ and ] move the downlink's offset down
  /// and up by the frequency step, { and } the uplink's, p goes on to the satellite's next
  /// plan.
  bool key(std::string_view key) override;
  /// The station strip's rows, as of the latest fix.
  std::vector<std::string> panelRows(int width) override;

  /// The line for standard error on exit when a link was lost or a command was refused;
  /// empty when nothing failed.
  std::string summary() const;

  /// What the devices were told and what they said, as of now.
  ControlStatus status() const;
  /// What the station strip shows, as of the latest fix.
  StripState stripState() const;

  /// Waits until the devices have done every order given so far (for tests that check each
  /// command a daemon gets).
  void waitForDevices() const;
  /// How many calls to the devices have returned so far.
  long deviceCallsAnswered() const;

 private:
  void pointRotator(const realtime::FollowedFix& followed, orbit::UtcSeconds now);
  void tuneRadio(const realtime::FollowedFix& followed, orbit::UtcSeconds now);
  void pointPlanned(const realtime::FollowedFix& followed, orbit::UtcSeconds now);
  RotatorPath planPass(const realtime::FollowedFix& followed, orbit::UtcSeconds from);
  void orderPosition(const Position& target, bool ownAzimuth);
  void orderPlan(bool fresh);
  void lookAhead(const realtime::FollowedFix& followed, orbit::UtcSeconds now);
  void endPlan();

  Settings settings_;
  std::shared_ptr<DeviceWorker> worker_;
  std::thread thread_;

  std::string followedName_;
  int followed_ = 0;           // table entry of the satellite followed, 0 for none
  orbit::UtcSeconds now_ = 0;  // second of the latest fix
  bool inPass_ = false;
  bool turnedOver_ = false;
  orbit::RangeRateMemory rangeMemory_;
  // The followed satellite's plans, the one in use with its offsets, whether they moved.
  std::string plansPath_ = kTransponderFileName;
  std::vector<TransponderPlan> satellitePlans_;
  std::size_t planIndex_ = 0;
  std::optional<TransponderPlan> plan_;
  bool offsetsMoved_ = false;
  // Passes planned ahead: the next pass, when it was looked for, the path of the pass it was
  // planned for (by its AOS), and the last azimuth of the track sent.
  std::optional<std::pair<orbit::UtcSeconds, orbit::UtcSeconds>> nextPass_;  // AOS, LOS
  orbit::UtcSeconds searchedAt_ = 0;
  RotatorPath path_;
  orbit::UtcSeconds pathAos_ = -1;
  orbit::UtcSeconds pathLos_ = -1;
  float trackAzimuth_ = 0;
};

/// The shift in whole turns (-720 to 720) that puts the track of `azimuths` (0 to 360, in
/// the order of the pass) within [minimum, maximum]; of several, the one whose start is
/// nearest `near`, else the smallest. Nothing when the pass does not fit without crossing
/// the stop.
std::optional<float> trackShift(const std::vector<float>& azimuths, float minimum, float maximum,
                                std::optional<float> near = std::nullopt);

/// The azimuth `azimuth` (0 to 360) as a point of a track: the one of its whole turns
/// nearest the track's previous point.
float alongTrack(float azimuth, float previous);

/// True when the pass ahead from `from` (at or above the horizon) crosses north, the stop of
/// the rotator's azimuth, and would not cross it turned over (crossing south).
bool turnOverPass(const realtime::FollowedFix& followed, orbit::UtcSeconds from);

/// The receive frequency in Hz: the beacon (as its shortest decimal) plus the Doppler shift,
/// rounded to the step: receiveFrequency(145.8f, 1786.5f, 10) is 145801790.
long receiveFrequency(float beaconMHz, float doppler, long stepHz);

/// The azimuth to send for `azimuth` (0 to 360) to a rotator of [minimum, maximum]: a rotator
/// of -180 to 180 degrees takes the western half as negative azimuths.
float rotatorAzimuth(float azimuth, float minimum, float maximum);

}  // namespace station_control
