#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "console/console.hpp"
#include "realtime/pass_planner.hpp"

namespace realtime {

/// The AOS alert: a short tune some minutes before a pass starts, another at its AOS and
/// one at its LOS, for the followed satellite's passes (every satellite's with none
/// followed). The tunes play in the background, so the loop goes on; each holds one note
/// of the beep's pitch and length, which rings the terminal bell where no sound card opens.
class PassAlert {
 public:
  explicit PassAlert(int minutesBefore) : lead_(static_cast<UtcSeconds>(minutesBefore) * 60) {}

  /// Plays what fell due since the last check, up to `now`; `followed` is the followed
  /// table entry, 0 for none. The first check only takes note of the passes: events before
  /// it are not played.
  void check(console::Console& con, const PassPlanner& planner, int followed, UtcSeconds now);

  static constexpr std::string_view kBeforeTune = "MB T120 MN O3 L8 C E G";
  static constexpr std::string_view kAosTune = "MB T120 MN O3 L8 E G O4 C";
  static constexpr std::string_view kLosTune = "MB T120 MN O3 L8 G E C";

 private:
  UtcSeconds lead_;
  std::optional<UtcSeconds> last_;
  std::map<std::pair<int, UtcSeconds>, passes::Pass> watched_;  // by entry and AOS
};

}  // namespace realtime
