#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

/// The data files whose new contents are written under a temporary name beside them and
/// renamed into place, the X's letters and digits: by the editors and the report as
/// NAME.XXXXXX.new, and by the element tool (with the element file's previous copy) as
/// .NAME.XXXXXX (the element file's whole sets and the previous copies of both too).
inline constexpr const char* kProgramReplacedFiles[] = {"SATKEP.DAT", "SATGRD.DAT", "SATDATA.TXT"};
inline constexpr const char* kToolReplacedFiles[] = {"SATKEP.DAT", "SATKEP.DAT~", "SATKEP.OMM",
                                                     "SATKEP.OMM~", "SATGRD.DAT"};

/// True when `name` is exactly a temporary name of one of kReplacedFiles.
bool isTemporaryName(std::string_view name);

/// Removes the temporary files that a power cut or a signal left in `directory` ("" for the
/// current one, else ending in '/'): a name isTemporaryName accepts, a regular file (a link is
/// never followed nor removed), owned by this user, last changed more than a minute before `now`,
/// in a directory that holds one of the data files. Returns the paths removed, `directory` followed
/// by the name.
std::vector<std::string> removeLeftOverFiles(const std::string& directory, std::time_t now);

}  // namespace shell
