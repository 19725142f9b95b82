/*
 * Turns station-control command-line options into a Settings value, driven by one constant table
 * that pairs each option with its parser, the wording for a wrong value and the device it depends
 * on. OptionReader::read looks the name up there, lets the parser write straight into the
 * settings, and notes which kind of device the option needs. Whether that device was given is
 * judged only in check, so options may come in any order but check must follow the last of them.
 * The parse functions at the end also work on their own and signal bad text with an empty
 * optional.
 */
#include "station_control/settings.hpp"

#include <array>
#include <cassert>
#include <string>
#include <type_traits>

#include "numbers/numbers.hpp"

namespace station_control {
namespace {

constexpr const char* kDeviceWanted = "MODEL:DEVICE with a model number, as 2:localhost:4533";

// A number in [low, high] into `field`, a whole one for a whole field; false for any other
// text, leaving the field as it was.
template <typename Field>
bool numberInto(const char* text, double low, double high, Field& field) {
  const std::optional<double> value = numbers::readNumberIn(text, low, high);
  if (!value) return false;
  // Only whole-number fields such as leadSeconds get this test: "2.5" becomes 2 when cast, differs
  // from 2.5 and is refused, while the float tolerance keeps its fraction. The range test comes
  // first, so the cast to long sees only values within the option's limits.
  if constexpr (std::is_integral_v<Field>) {
    if (*value != static_cast<double>(static_cast<long>(*value))) return false;
  }
  field = static_cast<Field>(*value);
  return true;
}

// RX,TX: two different VFO names.
bool readVfos(std::string_view text, Settings& settings) {
  const std::size_t comma = text.find(',');
  // Exactly one comma with text on both sides: "VFOA,", ",VFOB" and "A,B,C" are all refused. check
  // relies on this when it takes a non-empty txVfo to mean that --rig-vfos was given.
  if (comma == std::string_view::npos || comma == 0 || comma + 1 == text.size() ||
      text.find(',', comma + 1) != std::string_view::npos) {
    return false;
  }
  // Both names are stored before they are compared, so the settings hold them even when equal
  // names make this return false.
  settings.rxVfo = text.substr(0, comma);
  settings.txVfo = text.substr(comma + 1);
  return settings.rxVfo != settings.txVfo;
}

// What an option refines, for the check that the device it refines is given.
enum class Refines { nothing, rotator, rotatorPlan, rig };

struct ControlOption {
  OptionName name;
  Refines refines;
  const char* wants;                                    // for the message on a wrong value
  bool (*read)(const char* value, Settings& settings);  // false: the value is wrong
};

// The row order is the order optionNames() hands out. Parsers that yield an optional assign it
// either way, so a refused device, position or range also clears an earlier one, whereas a refused
// number leaves its field alone.
constexpr ControlOption kOptions[] = {
    {{"rotator", true},
     Refines::nothing,
     kDeviceWanted,
     [](const char* value, Settings& s) { return (s.rotator = parseDevice(value)).has_value(); }},
    {{"rig", true},
     Refines::nothing,
     kDeviceWanted,
     [](const char* value, Settings& s) { return (s.rig = parseDevice(value)).has_value(); }},
    {{"rotator-tolerance", true},
     Refines::rotator,
     "degrees from 0 to 90",
     [](const char* value, Settings& s) { return numberInto(value, 0, 90, s.tolerance); }},
    {{"rotator-flip", false},
     Refines::rotator,
     "",
     [](const char*, Settings& s) {
       s.flip = true;
       return true;
     }},
    {{"rotator-park", true},
     Refines::rotator,
     "AZ,EL in degrees, as 180,0",
     [](const char* value, Settings& s) { return (s.park = parsePosition(value)).has_value(); }},
    {{"rotator-lead", true},
     Refines::rotatorPlan,
     "whole seconds from 0 to 3600",
     [](const char* value, Settings& s) { return numberInto(value, 0, 3600, s.leadSeconds); }},
    {{"rotator-azimuth", true},
     Refines::rotatorPlan,
     "MIN,MAX in degrees from -360 to 720, a whole turn at least, as 0,450",
     [](const char* value, Settings& s) {
       return (s.azimuthRange = parseAzimuthRange(value)).has_value();
     }},
    {{"rig-step", true},
     Refines::rig,
     "a whole number of hertz from 1 to 1000000",
     [](const char* value, Settings& s) { return numberInto(value, 1, 1e6, s.stepHz); }},
    {{"uplink-rig", true},
     Refines::rig,
     kDeviceWanted,
     [](const char* value, Settings& s) { return (s.uplinkRig = parseDevice(value)).has_value(); }},
    {{"rig-vfos", true},
     Refines::rig,
     "two different VFO names RX,TX, as VFOA,VFOB",
     [](const char* value, Settings& s) { return readVfos(value, s); }},
};

// Built from kOptions at compile time, so a new row there needs no second list. Its static storage
// keeps the span from optionNames() valid for the whole run.
constexpr auto kOptionNames = [] {
  std::array<OptionName, std::size(kOptions)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kOptions[i].name;
  return names;
}();

}  // namespace

std::span<const OptionName> optionNames() {
  return kOptionNames;
}

std::optional<std::string> OptionReader::read(std::string_view name, const char* value) {
  const ControlOption* option = nullptr;
  for (const ControlOption& o : kOptions) {
    if (name == o.name.name) option = &o;
  }
  assert(option != nullptr && "the shell passes only the names of optionNames()");
  // Reached for an unknown name only where NDEBUG removes the assert; without it the null option
  // would be dereferenced next.
  if (option == nullptr) return "--" + std::string(name) + " is not a station-control option";
  if (!option->read(value, settings_)) return "--" + std::string(name) + " wants " + option->wants;
  switch (option->refines) {
    case Refines::rotator:
      rotatorRefined_ = true;
      break;
    case Refines::rotatorPlan:
      // Keeps the first such option for the message: --rotator-lead followed by --rotator-azimuth,
      // with no --rotator, is reported as --rotator-lead.
      if (plannedBy_ == nullptr) plannedBy_ = option->name.name;
      break;
    case Refines::rig:
      if (rigRefined_ == nullptr) rigRefined_ = option->name.name;
      break;
    case Refines::nothing:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> OptionReader::check() const {
  // The last of these that holds is the one told.
  std::optional<std::string> missing;
  if (rotatorRefined_ && !settings_.rotator)
    missing = "--rotator-tolerance, --rotator-flip and --rotator-park need --rotator";
  if (plannedBy_ != nullptr && !settings_.rotator)
    missing = std::string("--") + plannedBy_ + " needs --rotator";
  if (rigRefined_ != nullptr && !settings_.rig)
    missing = std::string("--") + rigRefined_ + " needs --rig";
  if (settings_.uplinkRig && !settings_.txVfo.empty())
    missing = "--uplink-rig and --rig-vfos are two ways to give the uplink: one of them";
  return missing;
}

std::optional<Device> parseDevice(std::string_view text) {
  // device := digits ":" anything
  const std::size_t colon = text.find(':');
  // At most nine digits before the colon, so the model is 999999999 at the largest and the sum
  // below cannot overflow a 32-bit int.
  if (colon == 0 || colon == std::string_view::npos || colon > 9) return std::nullopt;
  int model = 0;
  for (char ch : text.substr(0, colon)) {
    if (ch < '0' || ch > '9') return std::nullopt;
    model = model * 10 + (ch - '0');
  }
  // Catches zero in any spelling, such as "0:x" or "000:x"; a minus sign has already failed the
  // digit test.
  if (model <= 0) return std::nullopt;
  // Splitting at the first colon keeps later ones in the device: "2:localhost:4533" gives
  // "localhost:4533". Nothing after the colon is accepted too, as an empty device.
  return Device{model, std::string(text.substr(colon + 1)), std::string(text)};
}

std::optional<Position> parsePosition(std::string_view text) {
  // position := number "," number
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<double> azimuth = numbers::readNumberIn(text.substr(0, comma), 0, 360);
  const std::optional<double> elevation = numbers::readNumberIn(text.substr(comma + 1), 0, 180);
  if (!azimuth || !elevation) return std::nullopt;
  return Position{static_cast<float>(*azimuth), static_cast<float>(*elevation)};
}

std::optional<std::pair<float, float>> parseAzimuthRange(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::optional<double> low = numbers::readNumberIn(text.substr(0, comma), -360, 720);
  const std::optional<double> high = numbers::readNumberIn(text.substr(comma + 1), -360, 720);
  // The width test also refuses a reversed pair: "-180,180" is exactly 360 and passes, "0,359" is
  // too narrow, and "450,0" gives -450.
  if (!low || !high || *high - *low < 360) return std::nullopt;
  return std::make_pair(static_cast<float>(*low), static_cast<float>(*high));
}

}  // namespace station_control
