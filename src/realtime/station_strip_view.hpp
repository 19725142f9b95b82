#pragma once

#include <cstdint>
#include <optional>

#include "realtime/follow_hook.hpp"
#include "realtime/views.hpp"

namespace realtime {

/// The station strip below the classic screen: the rows the follow hook gives (its
/// rotator, radio, Doppler and countdown), from row 27 across the terminal's width, row 26
/// left blank. Drawn whole after every pass over the satellites; left out where the
/// terminal has no room for all its rows, or the hook gives none.
class StationStripView final : public RealtimeView {
 public:
  StationStripView(TrackerState& state, FollowHook& hook) : s_(state), hook_(hook) {}

  void build() override {}
  void write(int, const orbit::Look&) override {}
  void passDone(std::optional<std::int64_t> now) override;
  void end() override;

  static constexpr int kFirstRow = 27;

 private:
  void takeAway();

  TrackerState& s_;
  FollowHook& hook_;
  bool drawn_ = false;
};

}  // namespace realtime
