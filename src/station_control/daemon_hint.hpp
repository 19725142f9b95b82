#pragma once

#include <string>

#include "station_control/settings.hpp"

namespace station_control {

/// The network model of the station-control library: the device is host:port of a running
/// rotctld or rigctld.
inline constexpr int kNetworkModel = 2;

enum class DaemonKind { rotator, radio };

/// Why a network device cannot be opened when no daemon listens at its address: the host
/// and port, that nothing answers there, and the daemon to start with its model, as
/// "nothing answers at localhost port 4533; start rotctld ...". Empty for another model, or
/// when something does answer there (opening it then gives the library's own reason).
std::string nothingAnswers(DaemonKind kind, const Device& device);

}  // namespace station_control
