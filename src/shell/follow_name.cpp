/*
 * Reads the satellite names from an element file and finds the one that a --follow argument means.
 * elementFileNames makes the list, followedName searches it, and unknownFollowMessage builds the
 * refusal from the same list when the search finds nothing.
 */
#include "shell/follow_name.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "elements/element_record.hpp"

namespace shell {
namespace {

char lowered(char c) {
  // Only A to Z change, whatever the locale; other bytes must match exactly.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (lowered(a[k]) != lowered(b[k])) return false;
  }
  return true;
}

// A name for a line on the terminal: control characters stand as '?'.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Where char is signed, bytes above 127 are negative and would pass for control characters; as
    // unsigned they are kept, so UTF-8 names stay readable.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '?';
  }
  return out;
}

}  // namespace

std::optional<std::vector<std::string>> elementFileNames(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting when the path is a named pipe; the pread below then
  // fails and the result is nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::vector<std::string> names;
  for (int k = 1; k <= elements::kElementSlots; ++k) {
    // Bytes past the end of the file read as zero, as the program reads them.
    elements::ElementRecord record{};
    // Records count from 1 but offsets from 0: record 1 starts at byte 0, record 3 at twice the
    // record length.
    const off_t at = static_cast<off_t>(k - 1) * elements::kElementRecordLength;
    if (::pread(fd, record.data(), record.size(), at) < 0) {
      ::close(fd);
      return std::nullopt;
    }
    const std::string field(record.begin(), record.begin() + elements::kNameLength);
    // Without a blank, find gives npos and the whole field is the name.
    const std::string name = field.substr(0, field.find(' '));
    // Tested before the name is stored, so the end mark is not listed and no record after it is
    // read.
    if (name == "END" || record[0] == ' ') break;
    // A slot without a name (zero bytes past the end) cannot be named at F10.
    if (elements::isInUse(record)) names.push_back(name);
  }
  ::close(fd);
  return names;
}

std::optional<std::string> followedName(std::string_view wanted,
                                        const std::vector<std::string>& names) {
  const std::string key = elements::searchKey(wanted);
  std::optional<std::string> found;
  for (const std::string& name : names) {
    const std::string field = elements::searchKey(name);
    if (field == key) return name;
    // The first match that differs only in case is kept while the search goes on, as an exact one
    // may follow. With "Oscar" and "OSCAR" listed, OSCAR gives the second and oscar the first.
    if (!found && sameIgnoringCase(field, key)) found = name;
  }
  return found;
}

std::string unknownFollowMessage(std::string_view wanted, const std::vector<std::string>& names,
                                 std::string_view file) {
  std::string line = "orbitdesk: --follow " + printable(wanted) +
                     ": no satellite of that name in " + std::string(file);
  if (names.empty()) return line + ", which holds no satellites";
  line += "; its satellites are";
  for (std::size_t k = 0; k < names.size(); ++k) {
    line += (k == 0 ? " " : ", ") + printable(names[k]);
  }
  return line;
}

}  // namespace shell
