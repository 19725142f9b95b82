#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

/// The satellite names of an element file as the realtime table shows them: the table name
/// (the text before the first blank) of records 1 to 20 up to the first end mark. Nothing
/// when the file cannot be read.
std::optional<std::vector<std::string>> elementFileNames(const std::string& path);

/// The name of `names` that a --follow NAME stands for: the one the F10 question would
/// match (the first 10 characters), found without regard to case; a name spelled exactly so
/// wins over one that differs in case only. Nothing when none matches.
std::optional<std::string> followedName(std::string_view wanted,
                                        const std::vector<std::string>& names);

/// The one line that refuses a --follow NAME matching none of `names`.
std::string unknownFollowMessage(std::string_view wanted, const std::vector<std::string>& names,
                                 std::string_view file);

}  // namespace shell
