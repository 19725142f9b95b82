#include "station_control/hamlib_link.hpp"

#include <hamlib/rig.h>
#include <hamlib/rotator.h>
#include <sys/socket.h>

#include <atomic>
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
  return LinkFailure{status == -RIG_EINVAL || status == -RIG_ENAVAIL || status == -RIG_ENIMPL,
                     reasonOf(status)};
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

// A network link's socket, shut down so that a read or write blocked on it returns.
void shutDown(const std::atomic<int>& socketFd) {
  const int fd = socketFd.load();
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

class RotatorLink final : public Rotator {
 public:
  explicit RotatorLink(ROT* rot) : rot_(rot) {
    if (rot_->state.rotport.type.rig == RIG_PORT_NETWORK) fd_ = rot_->state.rotport.fd;
  }
  ~RotatorLink() override {
    numbersInTheCLocale();
    fd_ = -1;
    rot_close(rot_);
    rot_cleanup(rot_);
  }
  RotatorLink(const RotatorLink&) = delete;
  RotatorLink& operator=(const RotatorLink&) = delete;

  std::optional<LinkFailure> setPosition(float azimuth, float elevation) override {
    numbersInTheCLocale();
    return checked(rot_set_position(rot_, azimuth, elevation));
  }
  std::optional<LinkFailure> getPosition(Position& position) override {
    numbersInTheCLocale();
    azimuth_t azimuth = 0;
    elevation_t elevation = 0;
    const int status = rot_get_position(rot_, &azimuth, &elevation);
    if (status == RIG_OK) position = Position{azimuth, elevation};
    return checked(status);
  }
  std::optional<LinkFailure> stop() override {
    numbersInTheCLocale();
    return checked(rot_stop(rot_));
  }
  std::pair<float, float> azimuthRange() const override {
    return {rot_->state.min_az, rot_->state.max_az};
  }
  void interrupt() override { shutDown(fd_); }

 private:
  ROT* rot_;
  std::atomic<int> fd_{-1};
};

vfo_t vfoNamed(const std::string& name) {
  return name.empty() ? RIG_VFO_CURR : rig_parse_vfo(name.c_str());
}

class RadioLink final : public Radio {
 public:
  explicit RadioLink(RIG* rig) : rig_(rig) {
    if (rig_->state.rigport.type.rig == RIG_PORT_NETWORK) fd_ = rig_->state.rigport.fd;
  }
  ~RadioLink() override {
    numbersInTheCLocale();
    fd_ = -1;
    rig_close(rig_);
    rig_cleanup(rig_);
  }
  RadioLink(const RadioLink&) = delete;
  RadioLink& operator=(const RadioLink&) = delete;

  std::optional<LinkFailure> setFrequency(const std::string& vfo, double hz) override {
    numbersInTheCLocale();
    return checked(rig_set_freq(rig_, vfoNamed(vfo), hz));
  }
  std::optional<LinkFailure> getFrequency(const std::string& vfo, double& hz) override {
    numbersInTheCLocale();
    freq_t freq = 0;
    const int status = rig_get_freq(rig_, vfoNamed(vfo), &freq);
    if (status == RIG_OK) hz = freq;
    return checked(status);
  }
  std::optional<LinkFailure> setMode(const std::string& vfo, const std::string& mode) override {
    numbersInTheCLocale();
    const rmode_t m = rig_parse_mode(mode.c_str());
    if (m == RIG_MODE_NONE) return LinkFailure{true, "no mode " + mode};
    return checked(rig_set_mode(rig_, vfoNamed(vfo), m, RIG_PASSBAND_NORMAL));
  }
  std::optional<LinkFailure> setTone(const std::string& vfo, double hz) override {
    numbersInTheCLocale();
    // The library counts tones in tenths of a hertz.
    return checked(rig_set_ctcss_tone(rig_, vfoNamed(vfo), static_cast<tone_t>(hz * 10.0 + 0.5)));
  }
  std::optional<LinkFailure> setSplit(const std::string& rxVfo, const std::string& txVfo) override {
    numbersInTheCLocale();
    return checked(rig_set_split_vfo(rig_, vfoNamed(rxVfo), RIG_SPLIT_ON, vfoNamed(txVfo)));
  }
  bool tunable(double hz, bool transmit) const override {
    const freq_range_t* ranges = transmit ? rig_->state.tx_range_list : rig_->state.rx_range_list;
    if (ranges[0].startf == 0 && ranges[0].endf == 0) return true;
    for (int k = 0; k < HAMLIB_FRQRANGESIZ; ++k) {
      if (ranges[k].startf == 0 && ranges[k].endf == 0) break;
      if (hz >= ranges[k].startf && hz <= ranges[k].endf) return true;
    }
    return false;
  }
  std::optional<LinkFailure> nameVfos() override {
    if (rig_->caps->rig_model != RIG_MODEL_NETRIGCTL || rig_->state.vfo_opt != 0) {
      return std::nullopt;
    }
    numbersInTheCLocale();
    return checked(rig_set_vfo_opt(rig_, 1));
  }
  void interrupt() override { shutDown(fd_); }

 private:
  RIG* rig_;
  std::atomic<int> fd_{-1};
};

template <class Handle, class Init, class Conf, class Lookup, class Open, class Cleanup>
Handle* opened(const Device& device, std::string& reason, const char* noModel, Init init, Conf conf,
               Lookup lookup, const char* pathToken, Open open, Cleanup cleanup) {
  Handle* handle = init(device.model);
  if (handle == nullptr) {
    reason = noModel;
    return nullptr;
  }
  if (!device.device.empty()) {
    const int status = conf(handle, lookup(handle, pathToken), device.device.c_str());
    if (status != RIG_OK) {
      reason = reasonOf(status);
      cleanup(handle);
      return nullptr;
    }
  }
  const int status = open(handle);
  if (status != RIG_OK) {
    reason = reasonOf(status);
    cleanup(handle);
    return nullptr;
  }
  return handle;
}

}  // namespace

std::unique_ptr<Rotator> Rotator::open(const Device& device, std::string& reason) {
  prepareLibrary();
  numbersInTheCLocale();
  ROT* rot = opened<ROT>(device, reason, "no such rotator model", rot_init, rot_set_conf,
                         rot_token_lookup, "rot_pathname", rot_open, rot_cleanup);
  if (rot == nullptr) return nullptr;
  return std::make_unique<RotatorLink>(rot);
}

std::unique_ptr<Radio> Radio::open(const Device& device, std::string& reason) {
  prepareLibrary();
  numbersInTheCLocale();
  RIG* rig = opened<RIG>(device, reason, "no such radio model", rig_init, rig_set_conf,
                         rig_token_lookup, "rig_pathname", rig_open, rig_cleanup);
  if (rig == nullptr) return nullptr;
  // The operator turns the dial: a frequency read must be the radio's.
  rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
  return std::make_unique<RadioLink>(rig);
}

bool Radio::knownVfo(const std::string& vfo) {
  return rig_parse_vfo(vfo.c_str()) != RIG_VFO_NONE;
}

}  // namespace station_control
