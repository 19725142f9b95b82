#pragma once

#include <string>

#include "station_control/hamlib_link.hpp"
#include "station_control/settings.hpp"

namespace station_control {

/// The network model of the station-control library: the device is host:port of a running
/// rotctld or rigctld.
inline constexpr int kNetworkModel = 2;

/// Why a network device could not be opened when no daemon listens at its address: the
/// host and port, that nothing answers there, and the daemon to start with its model, as
/// "nothing answers at localhost port 4533; start rotctld ...". Empty for another model, or
/// when something does answer there (the library's own reason then says more).
std::string nothingAnswers(HamlibLink::Kind kind, const Device& device);

}  // namespace station_control
