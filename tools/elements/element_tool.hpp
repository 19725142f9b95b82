#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tool_clock.hpp"

namespace elements_tool {

/// Runs one command line (without the program name) of orbitdesk-elements; returns the
/// exit status: 0 done, 1 refused or failed (message on `err`), 2 a usage error. The ages
/// of element sets are counted to `now`.
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            tool_common::UtcSeconds now);

/// runTool with the ages counted to the system clock.
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Writes a whole file so that an interruption leaves the old file or the new one, never
/// a part: a temporary file beside it, written, synced, renamed over it. A link is
/// followed, and the file it names replaced in its own directory; anything else but a
/// regular file is refused. Throws InputError or tool_common::FileError.
void writeFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace elements_tool
