#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace elements_tool {

/// orbitdesk-elements station [TEXTFILE] [OPTION VALUE]...: builds a station file from a
/// text of "key: value" lines and options; `args` starts with "station". Throws
/// UsageError and InputError; returns the exit status 0 when the file is written.
int stationCommand(const std::vector<std::string>& args, std::ostream& out);

}  // namespace elements_tool
