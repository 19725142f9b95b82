#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace elements_tool {

/// Runs one command line (without the program name) of orbitdesk-elements; returns the
/// exit status: 0 done, 1 refused or failed (message on `err`), 2 a usage error.
int runTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Writes a whole file so that an interruption leaves the old file or the new one, never
/// a part: a temporary file beside it, written, synced, renamed over it. Throws InputError.
void writeFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace elements_tool
