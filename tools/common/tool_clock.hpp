#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tool_common {

/// A UTC instant to the second: seconds since 1970-01-01T00:00:00Z.
using UtcSeconds = std::int64_t;

/// The environment variable that sets the tools' "now", for tests: a UTC time as
/// 2026-12-24T12:00:00Z.
inline constexpr const char* kNowVariable = "ORBITDESK_NOW";

/// The tools' "now": the instant `nowVariable` names when it is set (the value of
/// ORBITDESK_NOW, read by the programs' main), else the system clock. Nothing when the
/// variable is set to something that is no UTC time.
std::optional<UtcSeconds> toolNow(const char* nowVariable);

/// "YYYY-MM-DD HH:MM:SS" of an instant.
std::string utcText(UtcSeconds t);

}  // namespace tool_common
