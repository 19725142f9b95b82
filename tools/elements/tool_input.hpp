#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tle.hpp"

namespace elements_tool {

/// A command line the tool cannot read: the message goes out with a hint to --help.
struct UsageError : InputError {
  using InputError::InputError;
};

/// The bytes of a file or a pipe; throws InputError naming the file, also for a directory.
std::string readWholeFile(const std::string& path);

/// Calls `use` with each line of a text file that is neither empty nor a "#" comment,
/// trimmed, and where it stands ("path:line"). Throws InputError when it cannot be read.
void forEachTextLine(
    const std::string& path,
    const std::function<void(const std::string& text, const std::string& where)>& use);

/// The text without blanks, tabs and CRs at either end.
std::string trimmed(const std::string& s);

/// A decimal number making up the whole text (blanks around it and a "+" allowed), or
/// nothing.
std::optional<double> decimal(const std::string& text);

/// The value after the option at `i`, which moves on to it; a usage error naming the
/// option when there is none.
const std::string& optionValue(const std::vector<std::string>& args, std::size_t& i);

}  // namespace elements_tool
