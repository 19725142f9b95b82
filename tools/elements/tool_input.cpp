/*
 * Turns what the user supplies into checked values: whole files, trimmed lines, numbers and option
 * arguments. A fault in a path or a missing option value is thrown with its name in the message,
 * while text that is no number comes back as an empty optional for the caller to judge. Line
 * reading loads the entire file first, so an unreadable file fails before the callback runs once.
 */
#include "tool_input.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace elements_tool {

std::string readWholeFile(const std::string& path) {
  // A pipe is read to its end (a download may come that way); a directory has no text.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    throw InputError("cannot read " + path + ": it is a directory");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError("cannot open " + path + ": " + std::strerror(errno));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw InputError("cannot read " + path + ": " + std::strerror(errno));
  return bytes.str();
}

void forEachTextLine(
    const std::string& path,
    const std::function<void(const std::string& text, const std::string& where)>& use) {
  std::istringstream lines(readWholeFile(path));
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string text = trimmed(line);
    // The test follows the trimming, so an indented "#" is a comment too. Skipped lines still
    // count in `number`, which keeps "path:line" true to the file.
    if (text.empty() || text[0] == '#') continue;
    use(text, path + ":" + std::to_string(number));
  }
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::optional<double> decimal(const std::string& text) {
  std::string t = trimmed(text);
  // from_chars takes no leading "+", so it is removed first.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  double value = 0;
  const auto [end, error] =
      std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
  // The end check refuses "12abc", and isfinite refuses "inf" and "nan", which from_chars accepts.
  if (t.empty() || error != std::errc{} || end != t.data() + t.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

const std::string& optionValue(const std::vector<std::string>& args, std::size_t& i) {
  if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
  return args[++i];
}

}  // namespace elements_tool
