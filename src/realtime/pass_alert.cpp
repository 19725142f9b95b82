#include "realtime/pass_alert.hpp"

namespace realtime {

void PassAlert::check(console::Console& con, const PassPlanner& planner, int followed,
                      UtcSeconds now) {
  // The passes are kept here as the planner gave them, so an event is played even when the
  // planner has moved on to the satellite's next pass.
  for (const PlannedPass& p : planner.upcoming(now)) {
    watched_.emplace(std::make_pair(p.entry, p.pass.aos.t), p.pass);
  }
  if (!last_) {
    last_ = now;
    return;
  }
  const UtcSeconds from = *last_;
  last_ = now;
  auto due = [&](UtcSeconds t) { return from < t && t <= now; };
  bool before = false, aos = false, los = false;
  for (auto it = watched_.begin(); it != watched_.end();) {
    const auto& [key, pass] = *it;
    if (followed == 0 || key.first == followed) {
      before = before || (lead_ > 0 && due(pass.aos.t - lead_));
      aos = aos || due(pass.aos.t);
      los = los || due(pass.los.t);
    }
    it = pass.los.t < now ? watched_.erase(it) : std::next(it);
  }
  if (before) con.playTune(kBeforeTune);
  if (aos) con.playTune(kAosTune);
  if (los) con.playTune(kLosTune);
}

}  // namespace realtime
