#include "station_control/station_control.hpp"

#include <pthread.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <utility>

#include "numbers/failure.hpp"
#include "numbers/numbers.hpp"
#include "orbit/propagator.hpp"
#include "passes/counted_looks.hpp"
#include "passes/pass_search.hpp"
#include "station_control/doppler.hpp"
#include "station_control/hamlib_link.hpp"

namespace station_control {
namespace {

// The look at the pass ahead: its samples, and how far on a pass is followed at most.
constexpr orbit::UtcSeconds kAheadStep = 10;
// Seconds before a search that found no pass ahead is made again.
constexpr orbit::UtcSeconds kNoPassSearchAgain = 60;
constexpr orbit::UtcSeconds kAheadLimit = orbit::kDaySeconds;

// On ending, how long the devices get to take the last orders, and then to return from a
// call cut short.
constexpr std::chrono::milliseconds kLastOrdersTime{2000};
constexpr std::chrono::milliseconds kCutShortTime{1000};
// At start, how long after a failed open the device is tried again.
constexpr std::chrono::milliseconds kSecondTryDelay{200};

// How far the antenna would move, in degrees: the larger of the two angles, the azimuth
// taken the short way round.
float moveSize(const Position& from, const Position& to) {
  float azimuth = std::fabs(to.azimuth - from.azimuth);
  if (azimuth > 180.0f) azimuth = 360.0f - azimuth;
  return std::fmax(azimuth, std::fabs(to.elevation - from.elevation));
}

Position turnedOver(float azimuth, float elevation) {
  float flipped = azimuth + 180.0f;
  if (flipped >= 360.0f) flipped -= 360.0f;
  return Position{flipped, 180.0f - elevation};
}

}  // namespace

struct Orders {
  enum class Turn { none, point, stop, park };

  orbit::UtcSeconds now = 0;  // second of the latest fix: the program's time
  std::uint64_t serial = 0;   // counts the orders given
  bool quit = false;          // the thread ends once it has done every order

  Turn turn = Turn::none;   // the rotator's latest order
  Position target;          // where to point it, or park it
  bool ownAzimuth = false;  // the target's azimuth is the rotator's own (a planned track)
  std::uint64_t turnSerial = 0;

  std::vector<std::string> notes;  // lines for the log

  long downHz = 0;                      // the receive frequency without a plan, 0 for none
  std::optional<TransponderPlan> plan;  // the followed satellite's plan
  std::uint64_t planSerial = 0;         // counts the follows of a plan
  double rangeRate = 0;                 // km/s, of the latest fix
  bool rateKnown = false;
  std::uint64_t tuneSerial = 0;
};

/// The links and what they were told. Only the thread touches the device handles, the
/// last values sent and the log file; the realtime loop and the thread share the orders,
/// the counts and the state of the thread, under the one mutex.
class DeviceWorker {
 public:
  DeviceWorker(const Settings& settings, std::string logPath)
      : settings_(settings), logPath_(std::move(logPath)) {
    if (settings.rotator) rotatorLink_ = Link{"rotator", *settings.rotator};
    if (settings.rig) radioLink_ = Link{"radio", *settings.rig};
    if (settings.uplinkRig) uplinkLink_ = Link{"uplink radio", *settings.uplinkRig};
  }

  std::optional<std::string> open() {
    std::string reason;
    if (rotatorLink_) {
      rotator_ = openedAtStart<Rotator>(rotatorLink_->device, reason);
      if (!rotator_) return failedToOpen(*rotatorLink_, reason);
    }
    if (radioLink_) {
      radio_ = openedAtStart<Radio>(radioLink_->device, reason);
      if (!radio_) return failedToOpen(*radioLink_, reason);
    }
    if (uplinkLink_) {
      uplink_ = openedAtStart<Radio>(uplinkLink_->device, reason);
      if (!uplink_) return failedToOpen(*uplinkLink_, reason);
    }
    for (const std::string& vfo : {settings_.rxVfo, settings_.txVfo}) {
      if (!vfo.empty() && !Radio::knownVfo(vfo)) {
        return "the radio " + radioLink_->device.text + " has no VFO named " + vfo;
      }
    }
    if (!settings_.txVfo.empty()) {
      if (const std::optional<LinkFailure> failure = radio_->nameVfos()) {
        return failedToOpen(*radioLink_, "it takes no VFO names: " + failure->reason);
      }
    }
    return std::nullopt;
  }

  /// Gives the orders: `change` edits them under the mutex, and the thread is woken.
  template <class Change>
  void order(Change change) {
    {
      std::lock_guard lock(mutex_);
      change(orders_);
      ++orders_.serial;
    }
    wake_.notify_one();
  }

  void quit() {
    {
      std::lock_guard lock(mutex_);
      orders_.quit = true;
    }
    wake_.notify_one();
  }

  /// The thread's work: the latest orders, as often as new ones come.
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return orders_.quit || orders_.serial != doneSerial_; });
      if (orders_.serial == doneSerial_) break;
      const Orders taken = orders_;
      orders_.notes.clear();
      lock.unlock();
      carryOut(taken);
      lock.lock();
      doneSerial_ = taken.serial;
      done_.notify_all();
    }
    ended_ = true;
    done_.notify_all();
  }

  void waitDone() const {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return ended_ || doneSerial_ == orders_.serial; });
  }

  bool waitEnded(std::chrono::milliseconds time) const {
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, time, [&] { return ended_; });
  }

  long callsAnswered() const {
    std::lock_guard lock(mutex_);
    return answered_;
  }

  /// Cuts short a call blocked on a network link: the link is lost, and not opened again.
  void interrupt() {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    if (rotator_) rotator_->interrupt();
    if (radio_) radio_->interrupt();
    if (uplink_) uplink_->interrupt();
  }

  std::string summary() const;

  ControlStatus status() const {
    std::lock_guard lock(mutex_);
    ControlStatus copy = status_;
    copy.rotator = rotatorLink_.has_value();
    copy.radio = radioLink_.has_value();
    copy.uplink = uplinkLink_.has_value();
    copy.rotatorOpen = rotatorLink_ && rotatorLink_->open;
    copy.radioOpen = radioLink_ && radioLink_->open;
    copy.uplinkOpen = uplinkLink_ && uplinkLink_->open;
    return copy;
  }

  /// The rotator's azimuth range as the library gives it (after open, before the thread).
  std::pair<float, float> rotatorRange() const {
    return rotator_ ? rotator_->azimuthRange() : std::pair<float, float>{0.0f, 360.0f};
  }

 private:
  struct Link {
    const char* what;  // "rotator" or "radio"
    Device device;
    orbit::UtcSeconds attemptedAt = 0;  // last loss or attempt to open again (the thread's)
    // The counts, under the mutex.
    int losses = 0;
    int recoveries = 0;
    int refusals = 0;       // commands the device refused
    bool open = true;       // false while lost
    bool refusing = false;  // the last command was refused (logged once until one is done)
    bool beyond = false;    // the last frequency was outside the radio's range (logged once)
  };

  // A device opened at start, tried a second time a moment after a first failure: rigctld
  // and rotctld of Hamlib 4.5 at times reset a connection that follows at once on one that
  // was closed without a command (as the check that a daemon answers closes its own).
  template <class Handle>
  static std::unique_ptr<Handle> openedAtStart(const Device& device, std::string& reason) {
    std::unique_ptr<Handle> handle = Handle::open(device, reason);
    if (handle) return handle;
    std::this_thread::sleep_for(kSecondTryDelay);
    return Handle::open(device, reason);
  }

  static std::string failedToOpen(const Link& link, const std::string& reason) {
    return std::string("cannot open the ") + link.what + " " + link.device.text + ": " + reason;
  }

  void carryOut(const Orders& taken);
  void turnRotator(const Orders& taken);
  void tuneRadio(const Orders& taken);
  void tunePlan(const Orders& taken);
  void sendUplink(const TransponderPlan& plan, const Tuning& tuning);
  bool setUp(const TransponderPlan& plan);
  bool send(Link& link, std::unique_ptr<Radio>& radio, const std::string& vfo, long hz,
            bool transmit, long& last);
  template <class Handle>
  bool usable(Link& link, std::unique_ptr<Handle>& handle, orbit::UtcSeconds now);
  template <class Handle>
  void lost(Link& link, std::unique_ptr<Handle>& handle, const std::string& reason);
  template <class Handle>
  bool done(Link& link, std::unique_ptr<Handle>& handle, const std::optional<LinkFailure>& failure,
            const std::string& command, bool reading = false);
  void log(const std::string& text);

  const Settings settings_;
  const std::string logPath_;

  mutable std::mutex mutex_;
  mutable std::condition_variable wake_, done_;
  Orders orders_;
  std::uint64_t doneSerial_ = 0;
  long answered_ = 0;  // device calls that returned, answered or failed
  bool ended_ = false;
  bool interrupted_ = false;
  bool logFailed_ = false;
  ControlStatus status_;
  std::optional<Link> rotatorLink_, radioLink_, uplinkLink_;
  // Replaced only under the mutex (so that interrupt finds a live one), used by the thread.
  std::unique_ptr<Rotator> rotator_;
  std::unique_ptr<Radio> radio_;
  std::unique_ptr<Radio> uplink_;

  // The thread's own.
  std::FILE* logFile_ = nullptr;
  std::optional<Position> lastPosition_;  // last position sent
  std::uint64_t doneTurn_ = 0;
  long lastHz_ = 0;  // last frequency sent, 0 for none
  std::uint64_t doneTune_ = 0;
  // The plan followed: its follow, whether the modes and the tone are set, the downlink at
  // the satellite, the last frequencies sent (0 for none).
  std::uint64_t planSerial_ = 0;
  bool setUp_ = false;
  double downAtSatellite_ = 0;
  long lastDown_ = 0, lastUp_ = 0;

 public:
  ~DeviceWorker() {
    if (logFile_ != nullptr) std::fclose(logFile_);
  }
  DeviceWorker(const DeviceWorker&) = delete;
  DeviceWorker& operator=(const DeviceWorker&) = delete;
};

void DeviceWorker::log(const std::string& text) {
  if (logFile_ == nullptr) {
    std::lock_guard lock(mutex_);
    if (logFailed_) return;
  }
  if (logFile_ == nullptr) {
    logFile_ = std::fopen(logPath_.c_str(), "a");
    if (logFile_ == nullptr) {
      std::lock_guard lock(mutex_);
      logFailed_ = true;
      return;
    }
  }
  // The time the thing happened: the program's time as the realtime loop has it now, not the
  // time of the orders being done (a call may have taken long).
  orbit::UtcSeconds now = 0;
  {
    std::lock_guard lock(mutex_);
    now = orders_.now;
  }
  std::fprintf(logFile_, "%s %s\n", orbit::isoText(now).c_str(), text.c_str());
  std::fflush(logFile_);
}

template <class Handle>
void DeviceWorker::lost(Link& link, std::unique_ptr<Handle>& handle, const std::string& reason) {
  std::unique_ptr<Handle> closing;
  orbit::UtcSeconds now = 0;
  {
    std::lock_guard lock(mutex_);
    closing = std::move(handle);
    ++link.losses;
    link.open = false;
    now = orders_.now;
  }
  closing.reset();
  link.attemptedAt = now;
  log(std::string(link.what) + " " + link.device.text + " lost: " + reason);
}

template <class Handle>
bool DeviceWorker::done(Link& link, std::unique_ptr<Handle>& handle,
                        const std::optional<LinkFailure>& failure, const std::string& command,
                        bool reading) {
  {
    std::lock_guard lock(mutex_);
    ++answered_;
  }
  if (!failure) {
    // A reading answered says nothing of the settings refused: their refusal stays logged once.
    std::lock_guard lock(mutex_);
    if (!reading) link.refusing = false;
    return true;
  }
  if (!failure->refused) {
    lost(link, handle, failure->reason);
    return false;
  }
  // The link is fine, the values are not: written once until a command is done again.
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    ++link.refusals;
    first = !link.refusing;
    link.refusing = true;
  }
  if (first) {
    log(std::string(link.what) + " " + link.device.text + " refused " + command + ": " +
        failure->reason);
  }
  return false;
}

template <class Handle>
bool DeviceWorker::usable(Link& link, std::unique_ptr<Handle>& handle, orbit::UtcSeconds now) {
  if (handle) return true;
  {
    std::lock_guard lock(mutex_);
    if (interrupted_) return false;
  }
  // Every few seconds of the program's clock; a clock set back (a new realtime entry) does
  // not hold the next attempt off.
  if (now >= link.attemptedAt && now - link.attemptedAt < kRetrySeconds) return false;
  link.attemptedAt = now;
  std::string reason;
  std::unique_ptr<Handle> opened = Handle::open(link.device, reason);
  {
    std::lock_guard lock(mutex_);
    ++answered_;
  }
  if (!opened) return false;
  {
    std::lock_guard lock(mutex_);
    handle = std::move(opened);
    ++link.recoveries;
    link.open = true;
  }
  log(std::string(link.what) + " " + link.device.text + " back");
  return true;
}

void DeviceWorker::carryOut(const Orders& taken) {
  for (const std::string& note : taken.notes) log(note);
  if (rotatorLink_) {
    turnRotator(taken);
    if (settings_.planned() && rotator_) {
      // Where the rotator is, for the strip and for choosing the way round.
      Position at;
      if (done(*rotatorLink_, rotator_, rotator_->getPosition(at), "reading the position", true)) {
        std::lock_guard lock(mutex_);
        status_.rotatorAt = at;
      }
    }
  }
  if (radioLink_) tuneRadio(taken);
}

void DeviceWorker::turnRotator(const Orders& taken) {
  if (taken.turnSerial == doneTurn_) return;
  doneTurn_ = taken.turnSerial;
  Link& link = *rotatorLink_;
  switch (taken.turn) {
    case Orders::Turn::none:
      return;
    case Orders::Turn::point: {
      const bool wasOpen = rotator_ != nullptr;
      if (!usable(link, rotator_, taken.now)) return;
      // What it was told before may be lost with the link: tell it again.
      if (!wasOpen) lastPosition_.reset();
      const Position target = taken.target;
      if (lastPosition_) {
        // Along a planned track the way round is the track's: 390 is not 30.
        const float size = taken.ownAzimuth
                               ? std::fmax(std::fabs(target.azimuth - lastPosition_->azimuth),
                                           std::fabs(target.elevation - lastPosition_->elevation))
                               : moveSize(*lastPosition_, target);
        if (size < settings_.tolerance || size == 0.0f) return;
      }
      const auto [minimum, maximum] = rotator_->azimuthRange();
      const float azimuth =
          taken.ownAzimuth ? target.azimuth : rotatorAzimuth(target.azimuth, minimum, maximum);
      if (done(link, rotator_, rotator_->setPosition(azimuth, target.elevation),
               "azimuth " + numbers::oneDecimal(target.azimuth) + " elevation " +
                   numbers::oneDecimal(target.elevation))) {
        lastPosition_ = target;
        std::lock_guard lock(mutex_);
        status_.rotatorTarget = Position{azimuth, target.elevation};
      }
      return;
    }
    case Orders::Turn::stop:
      if (rotator_) done(link, rotator_, rotator_->stop(), "stop");
      return;
    case Orders::Turn::park: {
      if (!rotator_) return;
      const Position park = taken.target;
      const auto [minimum, maximum] = rotator_->azimuthRange();
      if (done(
              link, rotator_,
              rotator_->setPosition(rotatorAzimuth(park.azimuth, minimum, maximum), park.elevation),
              "parking at azimuth " + numbers::oneDecimal(park.azimuth) + " elevation " +
                  numbers::oneDecimal(park.elevation))) {
        lastPosition_ = park;
      }
      return;
    }
  }
}

void DeviceWorker::tuneRadio(const Orders& taken) {
  if (taken.tuneSerial == doneTune_) return;
  doneTune_ = taken.tuneSerial;
  if (taken.plan) {
    tunePlan(taken);
    return;
  }
  if (taken.downHz <= 0) {
    lastHz_ = 0;  // a new satellite: its first frequency is sent
    return;
  }
  if (taken.downHz == lastHz_ && radio_) return;
  const bool wasOpen = radio_ != nullptr;
  if (!usable(*radioLink_, radio_, taken.now)) return;
  if (!wasOpen) lastHz_ = 0;
  if (taken.downHz == lastHz_) return;
  if (send(*radioLink_, radio_, settings_.receiveVfo(), taken.downHz, false, lastHz_)) {
    lastHz_ = taken.downHz;
    std::lock_guard lock(mutex_);
    status_.downAtRadio = lastHz_;
  }
}

bool DeviceWorker::send(Link& link, std::unique_ptr<Radio>& radio, const std::string& vfo, long hz,
                        bool transmit, long& last) {
  if (hz == last) return true;
  const double frequency = static_cast<double>(hz);
  if (!radio->tunable(frequency, transmit)) {
    // Not sent: written once until a frequency in range is sent again.
    bool first = false;
    {
      std::lock_guard lock(mutex_);
      first = !link.beyond;
      link.beyond = true;
    }
    if (first) {
      log(std::string(link.what) + " " + link.device.text + " cannot " +
          (transmit ? "transmit on " : "receive ") + std::to_string(hz) + " Hz (" + vfo +
          "): not sent");
    }
    return false;
  }
  if (!done(link, radio, radio->setFrequency(vfo, frequency),
            "frequency " + std::to_string(hz) + " Hz (" + vfo + ")")) {
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    link.beyond = false;
  }
  last = hz;
  return true;
}

// The modes and the tone of a plan, when its follow starts: split (or both VFOs) on one
// radio, the downlink's mode on the receiving VFO, the uplink's mode and tone on the
// transmitting one.
bool DeviceWorker::setUp(const TransponderPlan& plan) {
  // A refused setting is logged and the follow goes on; a lost link ends the setting up.
  const std::string rx = settings_.receiveVfo();
  done(*radioLink_, radio_, radio_->setMode(rx, plan.mode), "mode " + plan.mode + " (" + rx + ")");
  if (!radio_) return false;
  if (!plan.hasUplink() || (!uplinkLink_ && settings_.txVfo.empty())) return true;
  Link& link = uplinkLink_ ? *uplinkLink_ : *radioLink_;
  std::unique_ptr<Radio>& radio = uplinkLink_ ? uplink_ : radio_;
  if (!radio) return true;  // the uplink radio is lost: set up when it is back
  const std::string tx = uplinkLink_ ? "currVFO" : settings_.txVfo;
  if (!uplinkLink_) {
    // Split on the radio's current VFO: some libraries' front ends skip a split asked of a
    // named receiving VFO.
    done(link, radio, radio->setSplit("currVFO", tx), "split " + rx + "," + tx);
    if (!radio) return false;
  }
  done(link, radio, radio->setMode(tx, plan.upMode), "mode " + plan.upMode + " (" + tx + ")");
  if (!radio) return !uplinkLink_ ? false : true;
  if (plan.toneHz > 0) {
    char tone[32];
    std::snprintf(tone, sizeof tone, "tone %.1f Hz (%s)", plan.toneHz, tx.c_str());
    done(link, radio, radio->setTone(tx, plan.toneHz), tone);
    if (!radio && !uplinkLink_) return false;
  }
  return true;
}

void DeviceWorker::tunePlan(const Orders& taken) {
  const TransponderPlan& plan = *taken.plan;
  const bool linear = plan.kind == TransponderPlan::Kind::linear;
  if (taken.planSerial != planSerial_) {
    // A new follow: the middle of the passband, the modes and the tone set again.
    planSerial_ = taken.planSerial;
    downAtSatellite_ = linear ? (plan.downLowHz + plan.downHighHz) / 2 : plan.downLowHz;
    setUp_ = false;
    lastDown_ = lastUp_ = 0;
  }
  if (!taken.rateKnown) return;
  const bool wasOpen = radio_ != nullptr;
  if (!usable(*radioLink_, radio_, taken.now)) return;
  if (!wasOpen) {
    setUp_ = false;
    lastDown_ = lastUp_ = 0;
    if (!settings_.txVfo.empty() && !done(*radioLink_, radio_, radio_->nameVfos(), "VFO names")) {
      return;
    }
  }
  const bool uplinkWasOpen = !uplinkLink_ || uplink_ != nullptr;
  const bool uplinkUsable = !uplinkLink_ || usable(*uplinkLink_, uplink_, taken.now);
  if (!uplinkWasOpen && uplinkUsable) {
    setUp_ = false;
    lastUp_ = 0;
  }
  if (!setUp_) {
    if (!setUp(plan) || !radio_) return;
    setUp_ = true;
  }
  if (linear && lastDown_ != 0) {
    // The operator's dial: a receive frequency away from the one set, by more than a step,
    // moves the downlink at the satellite there.
    double dial = 0;
    const std::string rx = settings_.receiveVfo();
    if (!done(*radioLink_, radio_, radio_->getFrequency(rx, dial),
              "reading the frequency (" + rx + ")", true)) {
      if (!radio_) return;
    } else if (std::fabs(dial - static_cast<double>(lastDown_)) >
               static_cast<double>(settings_.stepHz)) {
      downAtSatellite_ = downlinkFromDial(plan, dial, taken.rangeRate);
    }
  }
  const Tuning tuning = tuneTo(plan, downAtSatellite_, taken.rangeRate, settings_.stepHz);
  downAtSatellite_ = tuning.downAtSatellite;
  {
    std::lock_guard lock(mutex_);
    status_.downAtSatellite = tuning.downAtSatellite;
    status_.upAtSatellite = tuning.upAtSatellite;
    status_.downShift = tuning.downShift;
    status_.upShift = tuning.upShift;
    status_.downOffset = plan.downOffsetHz;
    status_.upOffset = plan.upOffsetHz;
  }
  send(*radioLink_, radio_, settings_.receiveVfo(), tuning.downAtRadio, false, lastDown_);
  sendUplink(plan, tuning);
  std::lock_guard lock(mutex_);
  status_.downAtRadio = lastDown_;
  status_.upAtRadio = lastUp_;
}

void DeviceWorker::sendUplink(const TransponderPlan& plan, const Tuning& tuning) {
  if (!radio_ || !plan.hasUplink()) return;
  if (uplinkLink_) {
    if (uplink_) send(*uplinkLink_, uplink_, "currVFO", tuning.upAtRadio, true, lastUp_);
  } else if (!settings_.txVfo.empty()) {
    send(*radioLink_, radio_, settings_.txVfo, tuning.upAtRadio, true, lastUp_);
  }
}

std::string DeviceWorker::summary() const {
  std::lock_guard lock(mutex_);
  std::string line;
  for (const std::optional<Link>* link : {&rotatorLink_, &radioLink_, &uplinkLink_}) {
    if (!*link || ((*link)->losses == 0 && (*link)->refusals == 0)) continue;
    const Link& l = **link;
    std::string what;
    if (l.losses > 0) {
      what = "lost " + std::to_string(l.losses) + (l.losses == 1 ? " time" : " times") + ", back " +
             std::to_string(l.recoveries) + (l.open ? "" : ", not back at exit");
    }
    if (l.refusals > 0) {
      what += std::string(what.empty() ? "" : ", ") + "refused " + std::to_string(l.refusals) +
              (l.refusals == 1 ? " command" : " commands");
    }
    line += std::string(line.empty() ? "" : "; ") + l.what + " " + l.device.text + " " + what;
  }
  if (line.empty()) return line;
  line = "orbitdesk: " + line;
  if (logFailed_) {
    line += " (" + logPath_ + " could not be written)";
  } else {
    line += " (see " + logPath_ + ")";
  }
  return line;
}

bool turnOverPass(const realtime::FollowedFix& followed, orbit::UtcSeconds from) {
  const orbit::Propagator& propagator = followed.propagator;
  bool north = false, south = false;
  try {
    float previous = propagator.lookAt(from).azimuth;
    for (orbit::UtcSeconds t = from + kAheadStep; t <= from + kAheadLimit; t += kAheadStep) {
      const orbit::Look look = propagator.lookAt(t);
      if (!look.up()) break;
      const float step = look.azimuth - previous;
      if (std::fabs(step) > 180.0f) {
        north = true;
      } else if ((previous < 180.0f) != (look.azimuth < 180.0f)) {
        south = true;
      }
      previous = look.azimuth;
    }
  } catch (const numbers::Failure&) {
    // The model fails further on in the pass (the table will report it when it gets
    // there): the pass is flown the ordinary way.
    return false;
  }
  return north && !south;
}

long receiveFrequency(float beaconMHz, float doppler, long stepHz) {
  // The beacon as typed: the shortest decimal of the single, not its binary value (145.8 is
  // held as 145.80000305, which would put 3 Hz on every frequency).
  char text[32];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, beaconMHz);
  double beacon = static_cast<double>(beaconMHz);
  std::from_chars(text, written.ptr, beacon);
  const double hz = beacon * 1e6 + static_cast<double>(doppler);
  const double step = static_cast<double>(stepHz);
  return static_cast<long>(std::llround(hz / step)) * stepHz;
}

std::optional<float> trackShift(const std::vector<float>& azimuths, float minimum, float maximum,
                                std::optional<float> near) {
  if (azimuths.empty()) return std::nullopt;
  float low = azimuths.front(), high = low, point = low;
  for (std::size_t k = 1; k < azimuths.size(); ++k) {
    point = alongTrack(azimuths[k], point);
    low = std::fmin(low, point);
    high = std::fmax(high, point);
  }
  std::optional<float> best;
  for (float shift = -720.0f; shift <= 720.0f; shift += 360.0f) {
    if (low + shift < minimum || high + shift > maximum) continue;
    const auto cost = [&](float s) {
      return near ? std::fabs(azimuths.front() + s - *near) : std::fabs(s);
    };
    if (!best || cost(shift) < cost(*best)) best = shift;
  }
  return best;
}

float alongTrack(float azimuth, float previous) {
  return azimuth + 360.0f * std::round((previous - azimuth) / 360.0f);
}

float rotatorAzimuth(float azimuth, float minimum, float maximum) {
  if (azimuth > maximum && azimuth - 360.0f >= minimum) return azimuth - 360.0f;
  return azimuth;
}

StationControl::StationControl(Settings settings, std::string logPath)
    : settings_(std::move(settings)),
      worker_(std::make_shared<DeviceWorker>(settings_, std::move(logPath))) {}

StationControl::~StationControl() {
  if (!thread_.joinable()) return;
  worker_->quit();
  if (!worker_->waitEnded(kLastOrdersTime)) {
    // A frozen daemon: the call blocked on it is cut short.
    worker_->interrupt();
    if (!worker_->waitEnded(kCutShortTime)) {
      // Blocked where nothing reaches (a connection being set up): the program does not
      // wait for it; the thread keeps its own share of the links.
      thread_.detach();
      return;
    }
  }
  thread_.join();
}

std::optional<std::string> StationControl::open() {
  if (std::optional<std::string> failure = worker_->open()) return failure;
  if (settings_.rotator && !settings_.azimuthRange)
    settings_.azimuthRange = worker_->rotatorRange();
  // The thread takes no signal: Ctrl-C, a resize or an end request go to the realtime loop's
  // thread, which waits for them; the thread is made with every signal blocked.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  thread_ = std::thread([worker = worker_] { worker->run(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return std::nullopt;
}

void StationControl::usePlans(std::vector<TransponderPlan> plans, std::string path) {
  settings_.plans = std::move(plans);
  plansPath_ = std::move(path);
}

void StationControl::orderPlan(bool fresh) {
  worker_->order([&](Orders& orders) {
    orders.plan = plan_;
    if (fresh) ++orders.planSerial;
    ++orders.tuneSerial;
  });
}

void StationControl::endPlan() {
  if (!plan_ || !offsetsMoved_) return;
  offsetsMoved_ = false;
  if (const std::optional<std::string> failure = writeOffsets(plansPath_, *plan_)) {
    worker_->order([&](Orders& orders) { orders.notes.push_back(*failure); });
    return;
  }
  // Followed again, the plan starts from the offsets written.
  for (TransponderPlan& plan : settings_.plans) {
    if (plan.line == plan_->line) plan = *plan_;
  }
  satellitePlans_[planIndex_] = *plan_;
}

bool StationControl::key(std::string_view key) {
  if (followed_ == 0 || !plan_) return false;
  long* offset = nullptr;
  long sign = 1;
  if (key == "[" || key == "]") offset = &plan_->downOffsetHz;
  if (key == "{" || key == "}") offset = &plan_->upOffsetHz;
  if (key == "[" || key == "{") sign = -1;
  if (offset != nullptr) {
    const long moved = *offset + sign * settings_.stepHz;
    if (moved < -1'000'000 || moved > 1'000'000) return true;
    *offset = moved;
    offsetsMoved_ = true;
    orderPlan(false);
    return true;
  }
  if (key == "p" && satellitePlans_.size() > 1) {
    endPlan();
    planIndex_ = (planIndex_ + 1) % satellitePlans_.size();
    plan_ = satellitePlans_[planIndex_];
    orderPlan(true);
    return true;
  }
  return false;
}

void StationControl::follow(const realtime::FollowedFix& followed) {
  now_ = followed.instant;
  const bool another = followed.index != followed_;
  if (another) {
    endPlan();
    satellitePlans_ = plansFor(settings_.plans, followed.entry.name);
    planIndex_ = 0;
    plan_.reset();
    if (!satellitePlans_.empty()) plan_ = satellitePlans_.front();
    // Another satellite: its pass and its range are its own.
    followed_ = followed.index;
    followedName_ = followed.entry.name;
    inPass_ = false;
    nextPass_.reset();
    searchedAt_ = 0;  // its passes are looked for at once
    pathAos_ = pathLos_ = -1;
    rangeMemory_ = orbit::RangeRateMemory{};
  }
  worker_->order([&](Orders& orders) {
    orders.now = now_;
    if (another) {
      orders.downHz = 0;
      orders.rateKnown = false;
      orders.plan = plan_;
      ++orders.planSerial;
      ++orders.tuneSerial;
    }
  });
  lookAhead(followed, now_);
  if (settings_.rotator && settings_.planned()) {
    pointPlanned(followed, now_);
  } else if (settings_.rotator) {
    pointRotator(followed, now_);
  }
  if (settings_.rig) tuneRadio(followed, now_);
}

void StationControl::pointRotator(const realtime::FollowedFix& followed, orbit::UtcSeconds now) {
  const orbit::Look& fix = followed.look;
  if (!fix.up()) {
    inPass_ = false;
    return;
  }
  if (!inPass_) {
    // A new pass: flown turned over as a whole, or not at all.
    inPass_ = true;
    turnedOver_ = settings_.flip && turnOverPass(followed, now);
  }
  const Position target =
      turnedOver_ ? turnedOver(fix.azimuth, fix.elevation) : Position{fix.azimuth, fix.elevation};
  orderPosition(target, false);
}

void StationControl::orderPosition(const Position& target, bool ownAzimuth) {
  worker_->order([&](Orders& orders) {
    orders.turn = Orders::Turn::point;
    orders.target = target;
    orders.ownAzimuth = ownAzimuth;
    ++orders.turnSerial;
  });
}

RotatorPath StationControl::planPass(const realtime::FollowedFix& followed,
                                     orbit::UtcSeconds from) {
  RotatorPath path;
  path.turnedOver = settings_.flip && turnOverPass(followed, from);
  // The pass's azimuths as the rotator would take them, every few seconds to LOS.
  std::vector<float> azimuths;
  try {
    for (orbit::UtcSeconds t = from; t <= from + kAheadLimit; t += kAheadStep) {
      const orbit::Look fix = followed.propagator.lookAt(t);
      if (!fix.up() && t > from) break;
      azimuths.push_back(path.turnedOver ? turnedOver(fix.azimuth, fix.elevation).azimuth
                                         : fix.azimuth);
    }
  } catch (const numbers::Failure&) {
    // The model fails further on: the pass is planned as far as it goes.
  }
  if (azimuths.empty()) return path;
  const std::pair<float, float> range = settings_.azimuthRange.value_or(std::pair{0.0f, 360.0f});
  const ControlStatus now = worker_->status();
  std::optional<float> near;
  if (now.rotatorAt) near = now.rotatorAt->azimuth;
  const std::optional<float> shift = trackShift(azimuths, range.first, range.second, near);
  path.fits = shift.has_value();
  path.shift = shift.value_or(0.0f);
  path.startAzimuth = azimuths.front() + path.shift;
  return path;
}

void StationControl::lookAhead(const realtime::FollowedFix& followed, orbit::UtcSeconds now) {
  // The pass in progress or the next one, looked for again once it is over (or the clock
  // was set back). Where none was found, the search is made again a minute later, not every
  // second: a satellite that never rises would cost a search of days each second.
  if (nextPass_ && now <= nextPass_->second && now >= searchedAt_) return;
  if (!nextPass_ && now >= searchedAt_ && now - searchedAt_ < kNoPassSearchAgain) return;
  searchedAt_ = now;
  nextPass_.reset();
  passes::CountedLooks looks(followed.propagator);
  try {
    for (const passes::Pass& pass :
         passes::findPasses(looks, now, now + kAheadLimit, now - kAheadLimit, now + 2 * kAheadLimit)
             .passes) {
      if (pass.los.t >= now) {
        nextPass_ = std::pair{pass.aos.t, pass.los.t};
        break;
      }
    }
  } catch (const numbers::Failure&) {
    // No pass to count down to, or to wait for.
  }
}

std::vector<std::string> StationControl::panelRows(int width) {
  return stationStrip(stripState(), width);
}

StripState StationControl::stripState() const {
  StripState state;
  state.status = worker_->status();
  state.stepHz = settings_.stepHz;
  if (followed_ == 0) return state;
  state.satellite = followedName_;
  state.plan = plan_;
  state.planNumber = static_cast<int>(planIndex_) + 1;
  state.plans = static_cast<int>(satellitePlans_.size());
  if (nextPass_) {
    if (now_ < nextPass_->first) {
      state.toAos = static_cast<long>(nextPass_->first - now_);
    } else if (now_ <= nextPass_->second) {
      state.toLos = static_cast<long>(nextPass_->second - now_);
    }
  }
  return state;
}

void StationControl::pointPlanned(const realtime::FollowedFix& followed, orbit::UtcSeconds now) {
  const orbit::Look& fix = followed.look;
  if (!fix.up()) {
    inPass_ = false;
    if (!nextPass_) return;
    const orbit::UtcSeconds until = nextPass_->first - now;
    if (until <= 0 || until > settings_.leadSeconds) return;
    if (pathAos_ != nextPass_->first) {
      path_ = planPass(followed, nextPass_->first);
      pathAos_ = nextPass_->first;
      pathLos_ = nextPass_->second;
      trackAzimuth_ = path_.startAzimuth;
    }
    // Waiting at the AOS azimuth on the horizon (turned over: the zenith side's horizon).
    orderPosition(Position{path_.startAzimuth, path_.turnedOver ? 180.0f : 0.0f}, path_.fits);
    return;
  }
  if (!inPass_) {
    inPass_ = true;
    if (now < pathAos_ || now > pathLos_) {
      // Not planned before AOS (no lead, or the follow began in the pass): planned now.
      path_ = planPass(followed, now);
      pathAos_ = now;
      pathLos_ = now + kAheadLimit;
      trackAzimuth_ = path_.startAzimuth;
    }
    turnedOver_ = path_.turnedOver;
  }
  Position target =
      turnedOver_ ? turnedOver(fix.azimuth, fix.elevation) : Position{fix.azimuth, fix.elevation};
  if (path_.fits) {
    target.azimuth = alongTrack(target.azimuth, trackAzimuth_);
    trackAzimuth_ = target.azimuth;
  }
  orderPosition(target, path_.fits);
}

void StationControl::tuneRadio(const realtime::FollowedFix& followed, orbit::UtcSeconds) {
  const orbit::Look& look = followed.look;
  if (!look.propagated) return;
  // The model's range rate at the instant; without one, the range rate as the prediction
  // forms it: against this satellite's previous look.
  float rate = 0;
  if (look.rangeRate) {
    rate = *look.rangeRate;
  } else {
    const bool first = !rangeMemory_.filled || rangeMemory_.dayNumber == look.dayNumber;
    rate = orbit::stepRangeRate(rangeMemory_, look.dayNumber, look.range);
    if (first) return;
  }
  const float doppler =
      orbit::dopplerShift(rate, followed.entry.beaconMHz, followed.propagator.observer().constants);
  const long hz = receiveFrequency(followed.entry.beaconMHz, doppler, settings_.stepHz);
  worker_->order([&](Orders& orders) {
    if (hz > 0) orders.downHz = hz;
    orders.rangeRate = static_cast<double>(rate);
    orders.rateKnown = true;
    ++orders.tuneSerial;
  });
}

void StationControl::unfollow() {
  endPlan();
  followed_ = 0;
  inPass_ = false;
  worker_->order([](Orders& orders) {
    orders.turn = Orders::Turn::stop;
    ++orders.turnSerial;
  });
}

void StationControl::leave() {
  endPlan();
  followed_ = 0;
  inPass_ = false;
  worker_->order([&](Orders& orders) {
    orders.turn = settings_.park ? Orders::Turn::park : Orders::Turn::stop;
    if (settings_.park) orders.target = *settings_.park;
    ++orders.turnSerial;
  });
}

std::string StationControl::summary() const {
  return worker_->summary();
}

ControlStatus StationControl::status() const {
  return worker_->status();
}

void StationControl::waitForDevices() const {
  worker_->waitDone();
}

long StationControl::deviceCallsAnswered() const {
  return worker_->callsAnswered();
}

}  // namespace station_control
