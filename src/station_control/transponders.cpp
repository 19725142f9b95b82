/*
 * Turns the text of a transponder file into plans and writes changed calibration offsets back into
 * it. Parsing goes from lines to fields to one plan a line, stops at the first wrong line and
 * keeps each plan's line number. Writing uses that number to find the line again, parses it afresh
 * and compares it with the plan, so plans must come from a parsed file before their offsets can be
 * saved. Only the offsets in that line are replaced, and the result goes through a temporary file
 * that is renamed over the old one. Functions returning an optional string give a message on
 * failure and nothing on success.
 */
#include "station_control/transponders.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "numbers/numbers.hpp"

namespace station_control {
namespace {

struct Field {
  std::string text;
  // Offsets into the line without its comment, end being one past the last character. For a quoted
  // field they take in both quotes, though text does not, so withOffsets can cut the field out
  // whole.
  std::size_t begin = 0, end = 0;  // where it stands in the line
};

// Where the line's comment begins: the first # outside double quotes (npos for none).
std::size_t commentStart(std::string_view line) {
  bool quoted = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    // The quote state flips before the # test, so in "A #1" fm ... # note the first # belongs to
    // the name and the second starts the comment.
    if (line[k] == '"') quoted = !quoted;
    if (line[k] == '#' && !quoted) return k;
  }
  return std::string_view::npos;
}

// The fields of a line without its comment, split at spaces and tabs; a field in double
// quotes keeps its spaces. False when a quote is not closed.
bool fieldsOf(std::string_view line, std::vector<Field>& fields) {
  std::size_t k = 0;
  while (k < line.size()) {
    // A carriage return counts as a blank, so lines ending in CR LF parse like the others.
    if (line[k] == ' ' || line[k] == '\t' || line[k] == '\r') {
      ++k;
      continue;
    }
    Field field;
    field.begin = k;
    // A quoted field ends at its closing quote even when no blank follows. Two quotes with nothing
    // between them still make a field, with empty text, which planOf refuses as a name.
    if (line[k] == '"') {
      const std::size_t close = line.find('"', k + 1);
      if (close == std::string_view::npos) return false;
      field.text = std::string(line.substr(k + 1, close - k - 1));
      k = close + 1;
    } else {
      while (k < line.size() && line[k] != ' ' && line[k] != '\t' && line[k] != '\r') {
        field.text += line[k++];
      }
    }
    field.end = k;
    fields.push_back(field);
  }
  return true;
}

// A frequency in MHz to whole hertz; LOW-HIGH or one frequency.
bool frequencies(const std::string& text, double& low, double& high, bool& range) {
  // The search starts at the second character, so a leading minus is read as a sign and not as the
  // dash of a range; the number is then refused by the lower limit of 0.001.
  const std::size_t dash = text.find('-', 1);
  range = dash != std::string::npos;
  const std::optional<double> a = numbers::readNumberIn(text.substr(0, dash), 0.001, 1e6);
  if (!a) return false;
  // Rounding to whole hertz makes 435.610 exactly 435610000, which lets samePlan compare
  // frequencies with == when the line is read again.
  low = std::round(*a * 1e6);
  high = low;
  if (!range) return true;
  const std::optional<double> b = numbers::readNumberIn(text.substr(dash + 1), 0.001, 1e6);
  if (!b) return false;
  high = std::round(*b * 1e6);
  // A range must rise: 145.9-145.9 is refused, as is one written high to low.
  return high > low;
}

// Letters and digits only, 1 to 12 of them. A mode therefore never holds a blank, a quote, a # or
// an =, and can be written back into a line without quoting.
bool modeName(const std::string& text) {
  if (text.empty() || text.size() > 12) return false;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// An inverting transponder turns the passband over, so the sidebands of its two links are
// opposite. Modes other than USB and LSB stay as they are.
std::string otherSideband(const std::string& mode) {
  if (mode == "USB") return "LSB";
  if (mode == "LSB") return "USB";
  return mode;
}

// An offset in whole hertz, within 1 MHz either way.
std::optional<long> offset(const std::string& text) {
  const std::optional<double> hz = numbers::readNumberIn(text, -1e6, 1e6);
  // Fractions are refused, not rounded: 12.5 gives nothing, -1500 gives -1500.
  if (!hz || *hz != std::floor(*hz)) return std::nullopt;
  return static_cast<long>(*hz);
}

std::string megahertz(double hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", hz / 1e6);
  std::string out = text;
  // At least three decimals, no trailing zeros beyond them: 435.610, 145.8375.
  while (out.size() > 4 && out.back() == '0' && out[out.size() - 4] != '.') out.pop_back();
  return out;
}

std::string passband(double low, double high) {
  // Zero stands for no uplink and is written as the dash that planOf reads back as such.
  if (low <= 0) return "-";
  return low == high ? megahertz(low) : megahertz(low) + "-" + megahertz(high);
}

// One line's plan; `wrong` says what is wrong when it is not one.
std::optional<TransponderPlan> planOf(const std::vector<Field>& fields, std::string& wrong) {
  if (fields.size() < 5) {
    wrong = "a plan is NAME KIND DOWNLINK UPLINK MODE [OPTION]...";
    return std::nullopt;
  }
  TransponderPlan plan;
  plan.name = fields[0].text;
  if (plan.name.empty()) {
    wrong = "the name is empty";
    return std::nullopt;
  }
  const std::string& kind = fields[1].text;
  if (kind == "beacon") {
    plan.kind = TransponderPlan::Kind::beacon;
  } else if (kind == "fm") {
    plan.kind = TransponderPlan::Kind::fm;
  } else if (kind == "linear") {
    plan.kind = TransponderPlan::Kind::linear;
  } else {
    wrong = "the kind is beacon, fm or linear, not '" + kind + "'";
    return std::nullopt;
  }
  const bool linear = plan.kind == TransponderPlan::Kind::linear;
  bool range = false;
  if (!frequencies(fields[2].text, plan.downLowHz, plan.downHighHz, range)) {
    wrong = "the downlink is MHz or LOW-HIGH in MHz, not '" + fields[2].text + "'";
    return std::nullopt;
  }
  // A linear plan needs LOW-HIGH and the other kinds need a single frequency; either mismatch is
  // an error. The uplink below is held to the same rule.
  if (range != linear) {
    wrong = linear ? "a linear plan's downlink is a passband LOW-HIGH"
                   : "a " + kind + " plan's downlink is one frequency";
    return std::nullopt;
  }
  // With a dash the uplink frequencies keep their 0, which is what hasUplink tests.
  if (fields[3].text != "-") {
    if (plan.kind == TransponderPlan::Kind::beacon) {
      wrong = "a beacon has no uplink (write -)";
      return std::nullopt;
    }
    if (!frequencies(fields[3].text, plan.upLowHz, plan.upHighHz, range)) {
      wrong = "the uplink is MHz, LOW-HIGH in MHz or -, not '" + fields[3].text + "'";
      return std::nullopt;
    }
    if (range != linear) {
      wrong = linear ? "a linear plan's uplink is a passband LOW-HIGH"
                     : "an fm plan's uplink is one frequency";
      return std::nullopt;
    }
  }
  if (!modeName(fields[4].text)) {
    wrong = "the mode is a name as USB, LSB, CW or FM, not '" + fields[4].text + "'";
    return std::nullopt;
  }
  plan.mode = upper(fields[4].text);
  // Held apart until every option is read, because the default uplink mode depends on inverting,
  // which may come later in the line.
  std::string upMode;
  for (std::size_t k = 5; k < fields.size(); ++k) {
    const std::string& option = fields[k].text;
    const std::size_t equals = option.find('=');
    // Without an = the position is npos, so the key is the whole option. The branches that take a
    // value also test for the =, so a bare tone ends as an unknown option.
    const std::string key = option.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : option.substr(equals + 1);
    std::optional<long> hz;
    // The whole option is compared, so inverting=1 is unknown. When an option with a value is
    // repeated, the last one counts.
    if (option == "inverting") {
      plan.inverting = true;
    } else if (key == "tone" && equals != std::string::npos) {
      const std::optional<double> tone = numbers::readNumberIn(value, 1, 300);
      if (!tone) {
        wrong = "tone= wants a CTCSS tone in Hz, as tone=67.0";
        return std::nullopt;
      }
      plan.toneHz = *tone;
    } else if (key == "up-mode" && equals != std::string::npos) {
      if (!modeName(value)) {
        wrong = "up-mode= wants a mode as USB, LSB, CW or FM";
        return std::nullopt;
      }
      upMode = upper(value);
    } else if ((key == "down-offset" || key == "up-offset") && equals != std::string::npos) {
      hz = offset(value);
      if (!hz) {
        wrong = key + "= wants whole hertz within 1000000 either way";
        return std::nullopt;
      }
      (key == "down-offset" ? plan.downOffsetHz : plan.upOffsetHz) = *hz;
    } else if (option == "doppler=down") {
      plan.doppler = TransponderPlan::Doppler::down;
    } else if (option == "doppler=up") {
      plan.doppler = TransponderPlan::Doppler::up;
    } else {
      wrong = "unknown option '" + option + "'";
      return std::nullopt;
    }
  }
  if (plan.inverting && !linear) {
    wrong = "inverting is for a linear plan";
    return std::nullopt;
  }
  // An explicit up-mode wins. Otherwise an inverting USB plan gets LSB for its uplink, and a plan
  // that does not invert uses the downlink's mode on both links.
  plan.upMode = !upMode.empty() ? upMode : plan.inverting ? otherSideband(plan.mode) : plan.mode;
  return plan;
}

// The views point into `text`, which must outlive them. Empty lines are kept so that the numbering
// holds, but a final newline adds no line: "a\n\nb\n" gives a, an empty line and b.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Offsets are left out because they are what withOffsets changes. The other options are not
// compared either, so a line where only its tone was edited still counts as the same plan.
bool samePlan(const TransponderPlan& a, const TransponderPlan& b) {
  return a.name == b.name && a.kind == b.kind && a.downLowHz == b.downLowHz &&
         a.downHighHz == b.downHighHz && a.upLowHz == b.upLowHz && a.upHighHz == b.upHighHz &&
         a.mode == b.mode;
}

}  // namespace

TransponderFile parseTransponders(std::string_view text) {
  TransponderFile file;
  int number = 0;
  for (std::string_view line : linesOf(text)) {
    // Blank and comment lines count too, so the number is the line's place in the file, which both
    // withOffsets and the error messages need.
    ++number;
    line = line.substr(0, commentStart(line));
    std::vector<Field> fields;
    if (!fieldsOf(line, fields)) {
      // Replacing the whole result drops the plans read so far; a file with a bad line yields no
      // plans.
      file = TransponderFile{{}, number, "a quote is not closed"};
      return file;
    }
    if (fields.empty()) continue;
    std::string wrong;
    std::optional<TransponderPlan> plan = planOf(fields, wrong);
    if (!plan) {
      file = TransponderFile{{}, number, wrong};
      return file;
    }
    plan->line = number;
    file.plans.push_back(*plan);
  }
  return file;
}

std::string transponderLine(const TransponderPlan& plan) {
  // A name with a blank or a # has to be quoted, or reading it back would split it or cut it off
  // as a comment.
  const bool spaced = plan.name.find_first_of(" \t#") != std::string::npos;
  return (spaced ? "\"" + plan.name + "\"" : plan.name) + " " + transponderFields(plan);
}

std::string transponderFields(const TransponderPlan& plan) {
  // Indexed by the value of Kind, so the order must follow that enum.
  static const char* const kinds[] = {"beacon", "fm", "linear"};
  std::string line = std::string(kinds[static_cast<int>(plan.kind)]) + " " +
                     passband(plan.downLowHz, plan.downHighHz) + " " +
                     passband(plan.upLowHz, plan.upHighHz) + " " + plan.mode;
  if (plan.inverting) line += " inverting";
  // The uplink mode is written only when it differs from the one planOf would fill in: inverting
  // USB with LSB up needs no option, inverting USB with USB up gets up-mode=USB.
  const std::string usualUpMode = plan.inverting ? otherSideband(plan.mode) : plan.mode;
  if (plan.hasUplink() && plan.upMode != usualUpMode) line += " up-mode=" + plan.upMode;
  if (plan.toneHz > 0) {
    char tone[32];
    std::snprintf(tone, sizeof tone, " tone=%.1f", plan.toneHz);
    line += tone;
  }
  if (plan.doppler == TransponderPlan::Doppler::down) line += " doppler=down";
  if (plan.doppler == TransponderPlan::Doppler::up) line += " doppler=up";
  if (plan.downOffsetHz != 0) line += " down-offset=" + std::to_string(plan.downOffsetHz);
  if (plan.upOffsetHz != 0) line += " up-offset=" + std::to_string(plan.upOffsetHz);
  return line;
}

// Fields are located by their positions in the line, so the other options, their spacing and the
// comment are copied as typed and not rebuilt from the plan.
std::optional<std::string> withOffsets(std::string_view text, const TransponderPlan& plan) {
  const std::vector<std::string_view> lines = linesOf(text);
  if (plan.line < 1 || static_cast<std::size_t>(plan.line) > lines.size()) return std::nullopt;
  const std::string_view line = lines[static_cast<std::size_t>(plan.line - 1)];
  const std::size_t comment = commentStart(line);
  const std::string_view body = line.substr(0, comment);
  std::vector<Field> fields;
  std::string wrong;
  if (!fieldsOf(body, fields)) return std::nullopt;
  const std::optional<TransponderPlan> there = planOf(fields, wrong);
  // The file may have been edited since the plan was read. Writing by line number alone could then
  // put the offsets into another satellite's line.
  if (!there || !samePlan(*there, plan)) return std::nullopt;
  // The line as it was, less its offsets, with the new ones after its last option.
  std::string rewritten;
  // Everything in the body before this position has been copied or deliberately left out. With
  // "... USB up-offset=-20 inverting # x" and a new down-offset of 100, the result is "... USB
  // inverting down-offset=100 # x".
  std::size_t copied = 0;
  for (std::size_t k = 5; k < fields.size(); ++k) {
    const std::string& option = fields[k].text;
    // rfind from position 0 is a test for the prefix. The loop starts at field 5 because the first
    // five are never options.
    if (option.rfind("down-offset=", 0) != 0 && option.rfind("up-offset=", 0) != 0) continue;
    // The blanks before a dropped option go with it, so repeated saves leave no growing gaps.
    std::size_t from = fields[k].begin;
    while (from > 0 && (body[from - 1] == ' ' || body[from - 1] == '\t')) --from;
    rewritten += std::string(body.substr(copied, from - copied));
    copied = fields[k].end;
  }
  const std::size_t lastEnd = fields.back().end;
  // When the last field was itself an offset, copied equals lastEnd and nothing is added here.
  rewritten += std::string(body.substr(copied, lastEnd - std::min(copied, lastEnd)));
  // An offset of 0 is the default and is left out, so setting both to 0 removes the options from
  // the line.
  if (plan.downOffsetHz != 0) rewritten += " down-offset=" + std::to_string(plan.downOffsetHz);
  if (plan.upOffsetHz != 0) rewritten += " up-offset=" + std::to_string(plan.upOffsetHz);
  // What followed the last field: its spacing and the comment.
  rewritten += std::string(line.substr(std::max(copied, lastEnd)));
  std::string out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    out += k == static_cast<std::size_t>(plan.line - 1) ? rewritten : std::string(lines[k]);
    // linesOf does not show whether the text ended in a newline, so the last line gets one only if
    // the original had it.
    if (k + 1 < lines.size() || (!text.empty() && text.back() == '\n')) out += '\n';
  }
  return out;
}

std::optional<std::string> readTransponderFile(const std::string& path,
                                               std::vector<TransponderPlan>& plans) {
  plans.clear();
  // Not blocking on a FIFO or a device in its place: only a regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is success with an empty list, unlike every other failure to open.
    if (errno == ENOENT) return std::nullopt;
    return path + ": " + std::strerror(errno);
  }
  struct stat status {};
  // The check is made on the open descriptor, so it concerns the very file that is read below,
  // even if the path is replaced meanwhile.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return path + ": not a regular file";
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // The reason is taken before close, which may change errno.
      const std::string reason = std::strerror(errno);
      ::close(fd);
      return path + ": " + reason;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  TransponderFile file = parseTransponders(text);
  if (file.badLine != 0) return path + " line " + std::to_string(file.badLine) + ": " + file.wrong;
  // Filled only after the whole file has parsed. On any failure `plans` stays empty, as cleared at
  // the start.
  plans = std::move(file.plans);
  return std::nullopt;
}

namespace {

// The text of the regular file at `path`; on failure the reason.
std::optional<std::string> readRegular(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return std::string("not a regular file");
  }
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string reason = std::strerror(errno);
      ::close(fd);
      return reason;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> writeOffsets(const std::string& path, const TransponderPlan& plan) {
  // A link is followed: the file it names is replaced, in its own directory.
  char resolved[PATH_MAX];
  // With the link resolved, the rename below replaces the file itself and leaves the link in
  // place. A missing file is an error here, since there is no line to update.
  if (::realpath(path.c_str(), resolved) == nullptr) return path + ": " + std::strerror(errno);
  const std::string target = resolved;
  std::string text;
  if (std::optional<std::string> wrong = readRegular(target, text)) return path + ": " + *wrong;
  const std::optional<std::string> updated = withOffsets(text, plan);
  if (!updated) {
    return path + " line " + std::to_string(plan.line) + " no longer holds the plan of " +
           plan.name + ": its offsets are not written";
  }
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) return path + ": " + std::strerror(errno);
  // The temporary file is in the target's directory because rename cannot cross file systems.
  // mkstemp fills in the six X characters in place, so the string then holds the real name.
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return path + ": " + std::strerror(errno);
  // The error comes in as an argument, so errno is read before close and unlink can change it.
  const auto failed = [&](int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return std::optional<std::string>(path + ": " + std::strerror(error));
  };
  std::size_t written = 0;
  while (written < updated->size()) {
    const ssize_t put = ::write(fd, updated->data() + written, updated->size() - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return failed(errno);
    // A write may take only part of the data; the loop goes on from where it stopped.
    written += static_cast<std::size_t>(put);
  }
  // mkstemp creates the file for its owner only, so the old permission bits are put on it. The
  // sync comes before the rename so that the name does not pass to contents that have not reached
  // the disk.
  if (::fchmod(fd, status.st_mode & 07777) != 0 || ::fsync(fd) != 0) return failed(errno);
  // The descriptor must not be closed a second time after a failed close, so this path cleans up
  // without `failed`.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return path + ": " + std::strerror(error);
  }
  // Rename swaps the file in one step: a reader opening the path gets either the old contents or
  // the new, never a part.
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return path + ": " + std::strerror(error);
  }
  return std::nullopt;
}

// Names must match exactly, case included. A satellite may have several plans, and one without any
// gives an empty list.
std::vector<TransponderPlan> plansFor(const std::vector<TransponderPlan>& plans,
                                      std::string_view name) {
  std::vector<TransponderPlan> out;
  for (const TransponderPlan& plan : plans) {
    if (plan.name == name) out.push_back(plan);
  }
  return out;
}

}  // namespace station_control
