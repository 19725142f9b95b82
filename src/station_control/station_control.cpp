#include "station_control/station_control.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "numbers/failure.hpp"
#include "orbit/instant.hpp"

namespace station_control {
namespace {

// The look at the pass ahead: its samples, and how far on a pass is followed at most.
constexpr orbit::UtcSeconds kAheadStep = 10;
constexpr orbit::UtcSeconds kAheadLimit = orbit::kDaySeconds;

// How far the antenna would move, in degrees: the larger of the two angles, the azimuth
// taken the short way round.
float moveSize(const Position& from, const Position& to) {
  float azimuth = std::fabs(to.azimuth - from.azimuth);
  if (azimuth > 180.0f) azimuth = 360.0f - azimuth;
  return std::fmax(azimuth, std::fabs(to.elevation - from.elevation));
}

std::string fixed1(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

Position turnedOver(float azimuth, float elevation) {
  float flipped = azimuth + 180.0f;
  if (flipped >= 360.0f) flipped -= 360.0f;
  return Position{flipped, 180.0f - elevation};
}

}  // namespace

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

StationControl::StationControl(Settings settings, std::string logPath)
    : settings_(std::move(settings)), logPath_(std::move(logPath)) {}

StationControl::~StationControl() {
  if (logFile_ != nullptr) std::fclose(logFile_);
}

std::optional<std::string> StationControl::open() {
  const std::pair<const std::optional<Device>&, HamlibLink::Kind> wanted[] = {
      {settings_.rotator, HamlibLink::Kind::rotator}, {settings_.rig, HamlibLink::Kind::radio}};
  for (const auto& [device, kind] : wanted) {
    if (!device) continue;
    const char* what = kind == HamlibLink::Kind::rotator ? "rotator" : "radio";
    std::string reason;
    std::unique_ptr<HamlibLink> handle = HamlibLink::open(kind, *device, reason);
    if (!handle) return std::string("cannot open the ") + what + " " + device->text + ": " + reason;
    std::optional<Link>& slot = kind == HamlibLink::Kind::rotator ? rotator_ : radio_;
    slot = Link{kind, what, *device, std::move(handle)};
  }
  return std::nullopt;
}

void StationControl::log(orbit::UtcSeconds now, const std::string& text) {
  if (logFile_ == nullptr && !logFailed_) {
    logFile_ = std::fopen(logPath_.c_str(), "a");
    logFailed_ = logFile_ == nullptr;
  }
  if (logFile_ == nullptr) return;
  std::fprintf(logFile_, "%s %s\n", orbit::isoText(now).c_str(), text.c_str());
  std::fflush(logFile_);
}

void StationControl::lost(Link& link, const std::string& reason, orbit::UtcSeconds now) {
  link.handle.reset();
  ++link.losses;
  link.attemptedAt = now;
  log(now, std::string(link.what) + " " + link.device.text + " lost: " + reason);
}

bool StationControl::done(Link& link, const std::optional<LinkFailure>& failure,
                          const std::string& command, orbit::UtcSeconds now) {
  if (!failure) {
    link.refusing = false;
    return true;
  }
  if (!failure->refused) {
    lost(link, failure->reason, now);
    return false;
  }
  // The link is fine, the values are not: written once until a command is done again.
  ++link.refusals;
  if (!link.refusing) {
    log(now, std::string(link.what) + " " + link.device.text + " refused " + command + ": " +
                 failure->reason);
  }
  link.refusing = true;
  return false;
}

bool StationControl::usable(Link& link, orbit::UtcSeconds now) {
  if (link.handle) return true;
  // Every few seconds of the program's clock; a clock set back (a new realtime entry) does
  // not hold the next attempt off.
  if (now >= link.attemptedAt && now - link.attemptedAt < kRetrySeconds) return false;
  link.attemptedAt = now;
  std::string reason;
  link.handle = HamlibLink::open(link.kind, link.device, reason);
  if (!link.handle) return false;
  ++link.recoveries;
  log(now, std::string(link.what) + " " + link.device.text + " back");
  // What it was told before may be lost with the link: tell it again.
  if (link.kind == HamlibLink::Kind::rotator) {
    lastPosition_.reset();
  } else {
    lastHz_ = 0;
  }
  return true;
}

void StationControl::follow(const realtime::FollowedFix& followed) {
  now_ = followed.instant;
  if (followed.index != followed_) {
    // Another satellite: its pass and its range are its own.
    followed_ = followed.index;
    inPass_ = false;
    rangeMemory_ = orbit::RangeRateMemory{};
    lastHz_ = 0;
  }
  if (rotator_) pointRotator(followed, now_);
  if (radio_) tuneRadio(followed, now_);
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
  if (!usable(*rotator_, now)) return;
  if (lastPosition_) {
    const float size = moveSize(*lastPosition_, target);
    if (size < settings_.tolerance || size == 0.0f) return;
  }
  if (!done(*rotator_, rotator_->handle->setPosition(target.azimuth, target.elevation),
            "azimuth " + fixed1(target.azimuth) + " elevation " + fixed1(target.elevation), now)) {
    return;
  }
  lastPosition_ = target;
}

void StationControl::tuneRadio(const realtime::FollowedFix& followed, orbit::UtcSeconds now) {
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
  if (hz == lastHz_ || hz <= 0) return;
  if (!usable(*radio_, now)) return;
  if (!done(*radio_, radio_->handle->setFrequency(static_cast<double>(hz)),
            "frequency " + std::to_string(hz) + " Hz", now)) {
    return;
  }
  lastHz_ = hz;
}

void StationControl::stopRotator() {
  if (!rotator_ || !rotator_->handle) return;
  done(*rotator_, rotator_->handle->stop(), "stop", now_);
}

void StationControl::unfollow() {
  followed_ = 0;
  inPass_ = false;
  stopRotator();
}

void StationControl::leave() {
  followed_ = 0;
  inPass_ = false;
  if (!rotator_ || !rotator_->handle) return;
  if (settings_.park) {
    const Position park = *settings_.park;
    if (done(*rotator_, rotator_->handle->setPosition(park.azimuth, park.elevation),
             "parking at azimuth " + fixed1(park.azimuth) + " elevation " + fixed1(park.elevation),
             now_)) {
      lastPosition_ = park;
    }
  } else {
    stopRotator();
  }
}

std::string StationControl::summary() const {
  std::string line;
  for (const std::optional<Link>* link : {&rotator_, &radio_}) {
    if (!*link || ((*link)->losses == 0 && (*link)->refusals == 0)) continue;
    const Link& l = **link;
    std::string what;
    if (l.losses > 0) {
      what = "lost " + std::to_string(l.losses) + (l.losses == 1 ? " time" : " times") + ", back " +
             std::to_string(l.recoveries) + (l.handle ? "" : ", not back at exit");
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

}  // namespace station_control
