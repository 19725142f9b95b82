#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace station_control {

/// The file of transponder plans beside the element file.
inline constexpr const char* kTransponderFileName = "transponders.txt";

/// One transponder plan: a line of the transponder file.
struct TransponderPlan {
  enum class Kind { beacon, fm, linear };
  enum class Doppler { both, down, up };  // the links corrected for Doppler

  std::string name;  // the element file's name of the satellite
  Kind kind = Kind::beacon;
  double downLowHz = 0, downHighHz = 0;  // the downlink passband (equal for one frequency)
  double upLowHz = 0, upHighHz = 0;      // the uplink passband; 0 for no uplink
  std::string mode;                      // the downlink's mode (USB, FM, CW, ...)
  std::string upMode;                    // the uplink's mode
  bool inverting = false;
  double toneHz = 0;                      // CTCSS tone of the uplink, 0 for none
  long downOffsetHz = 0, upOffsetHz = 0;  // the calibration
  Doppler doppler = Doppler::both;
  int line = 0;  // its line in the file, from 1

  bool hasUplink() const { return upLowHz > 0; }
};

/// The plans of a transponder file, or the first line that is wrong.
struct TransponderFile {
  std::vector<TransponderPlan> plans;
  int badLine = 0;    // 0 when every line is right
  std::string wrong;  // what is wrong with it
};

/// Reads the text of a transponder file: one plan a line, `#` to the line's end a comment,
///   NAME KIND DOWNLINK UPLINK MODE [OPTION]...
/// with KIND beacon, fm or linear, DOWNLINK and UPLINK in MHz as one frequency or LOW-HIGH
/// (UPLINK - for none), and the options inverting, tone=HZ, up-mode=MODE, down-offset=HZ,
/// up-offset=HZ, doppler=down or doppler=up. A NAME with spaces is written in double quotes.
TransponderFile parseTransponders(std::string_view text);

/// The line of a plan as the file holds it (the form parseTransponders reads back).
std::string transponderLine(const TransponderPlan& plan);
/// The line without the plan's name: "linear 435.610-435.670 145.935-145.995 USB inverting".
std::string transponderFields(const TransponderPlan& plan);

/// The text with the offsets of `plan` written into its line (plan.line), every other line
/// and the line's comment kept; nothing when that line no longer reads as the plan's.
std::optional<std::string> withOffsets(std::string_view text, const TransponderPlan& plan);

/// Reads the transponder file at `path` into `plans`; a missing file holds no plans. On a
/// file that cannot be read, or a wrong line, the message that says so ("transponders.txt
/// line 3: ...").
std::optional<std::string> readTransponderFile(const std::string& path,
                                               std::vector<TransponderPlan>& plans);

/// Writes the offsets of `plan` into its line of the transponder file at `path`, keeping
/// every other line: a new file beside the one `path` names, renamed over it when complete.
/// On failure the message that says why, and the file is as it was.
std::optional<std::string> writeOffsets(const std::string& path, const TransponderPlan& plan);

/// The plans for the satellite `name`, in the file's order.
std::vector<TransponderPlan> plansFor(const std::vector<TransponderPlan>& plans,
                                      std::string_view name);

}  // namespace station_control
