#include "station_control/hamlib_link.hpp"

#include <hamlib/rig.h>
#include <hamlib/rotator.h>

#include <clocale>
#include <csignal>
#include <cstring>

namespace station_control {
namespace {

// The library's text for a status, without its line end.
std::string reasonOf(int status) {
  std::string text = rigerror2(status);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text.empty() ? "error " + std::to_string(status) : text;
}

// An invalid value is refused by the device or the library; any other error is the link's.
std::optional<LinkFailure> checked(int status) {
  if (status == RIG_OK) return std::nullopt;
  return LinkFailure{status == -RIG_EINVAL, reasonOf(status)};
}

// Once per program: the library writes nothing on the terminal (the screen is ours), and a
// write to a daemon that has gone away returns an error instead of ending the program.
void prepareLibrary() {
  static const bool prepared = [] {
    rig_set_debug(RIG_DEBUG_NONE);
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)prepared;
}

// The library switches LC_NUMERIC to "C" around its number formatting and back through the
// pointer setlocale gave it, which the switch has freed unless the name was "C" already.
// The terminal takes the locale of the environment; numbers of ours do not depend on
// LC_NUMERIC, so it stays "C" while the library is used.
void numbersInTheCLocale() {
  const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
  if (numeric == nullptr || std::strcmp(numeric, "C") != 0) std::setlocale(LC_NUMERIC, "C");
}

class RotatorLink final : public HamlibLink {
 public:
  explicit RotatorLink(ROT* rot) : rot_(rot) {}
  ~RotatorLink() override {
    numbersInTheCLocale();
    rot_close(rot_);
    rot_cleanup(rot_);
  }
  RotatorLink(const RotatorLink&) = delete;
  RotatorLink& operator=(const RotatorLink&) = delete;

  std::optional<LinkFailure> setPosition(float azimuth, float elevation) override {
    numbersInTheCLocale();
    // A rotator of -180 to 180 degrees takes the western half as negative azimuths.
    if (azimuth > rot_->state.max_az && azimuth - 360.0f >= rot_->state.min_az) {
      azimuth -= 360.0f;
    }
    return checked(rot_set_position(rot_, azimuth, elevation));
  }
  std::optional<LinkFailure> stop() override {
    numbersInTheCLocale();
    return checked(rot_stop(rot_));
  }
  std::optional<LinkFailure> setFrequency(double) override {
    return LinkFailure{true, "not a radio"};
  }

 private:
  ROT* rot_;
};

class RadioLink final : public HamlibLink {
 public:
  explicit RadioLink(RIG* rig) : rig_(rig) {}
  ~RadioLink() override {
    numbersInTheCLocale();
    rig_close(rig_);
    rig_cleanup(rig_);
  }
  RadioLink(const RadioLink&) = delete;
  RadioLink& operator=(const RadioLink&) = delete;

  std::optional<LinkFailure> setPosition(float, float) override {
    return LinkFailure{true, "not a rotator"};
  }
  std::optional<LinkFailure> stop() override { return std::nullopt; }
  std::optional<LinkFailure> setFrequency(double hz) override {
    numbersInTheCLocale();
    return checked(rig_set_freq(rig_, RIG_VFO_CURR, hz));
  }

 private:
  RIG* rig_;
};

std::unique_ptr<HamlibLink> openRotator(const Device& device, std::string& reason) {
  ROT* rot = rot_init(device.model);
  if (rot == nullptr) {
    reason = "no such rotator model";
    return nullptr;
  }
  if (!device.device.empty()) {
    const int status =
        rot_set_conf(rot, rot_token_lookup(rot, "rot_pathname"), device.device.c_str());
    if (status != RIG_OK) {
      reason = reasonOf(status);
      rot_cleanup(rot);
      return nullptr;
    }
  }
  const int status = rot_open(rot);
  if (status != RIG_OK) {
    reason = reasonOf(status);
    rot_cleanup(rot);
    return nullptr;
  }
  return std::make_unique<RotatorLink>(rot);
}

std::unique_ptr<HamlibLink> openRadio(const Device& device, std::string& reason) {
  RIG* rig = rig_init(device.model);
  if (rig == nullptr) {
    reason = "no such radio model";
    return nullptr;
  }
  if (!device.device.empty()) {
    const int status =
        rig_set_conf(rig, rig_token_lookup(rig, "rig_pathname"), device.device.c_str());
    if (status != RIG_OK) {
      reason = reasonOf(status);
      rig_cleanup(rig);
      return nullptr;
    }
  }
  const int status = rig_open(rig);
  if (status != RIG_OK) {
    reason = reasonOf(status);
    rig_cleanup(rig);
    return nullptr;
  }
  return std::make_unique<RadioLink>(rig);
}

}  // namespace

std::unique_ptr<HamlibLink> HamlibLink::open(Kind kind, const Device& device, std::string& reason) {
  prepareLibrary();
  numbersInTheCLocale();
  return kind == Kind::rotator ? openRotator(device, reason) : openRadio(device, reason);
}

}  // namespace station_control
