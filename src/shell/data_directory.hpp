#pragma once

#include <optional>
#include <string>

namespace shell {

/// The data files the program needs in its working directory.
inline constexpr const char* kDataFiles[] = {"SATKEP.DAT", "SATGRD.DAT", "SATMAP.DAT"};

/// The user's data directory: $XDG_DATA_HOME/orbitdesk when that is an absolute path,
/// else $HOME/.local/share/orbitdesk; nullopt without either.
std::optional<std::string> userDataDirectory(const char* xdgDataHome, const char* home);

/// The bundled data files of an installed program: share/orbitdesk beside the directory
/// of the running program (`relative` to it, e.g. "../share/orbitdesk").
std::string bundledDataDirectory(const std::string& relative);

/// Copies each data file missing in `directory` (made when missing) from `bundled`; a file
/// already there is kept as it is. Empty on success, else what went wrong.
std::string seedDataDirectory(const std::string& bundled, const std::string& directory);

/// The start of an installed program: where the current directory holds none of the data
/// files and `bundled` exists, seeds the user's data directory and changes to it. A
/// directory with any of its files keeps the program there, as without an installation.
/// Empty on success or when nothing is to be done, else what went wrong.
std::string prepareDataDirectory(const std::string& bundled);

}  // namespace shell
