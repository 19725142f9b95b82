#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "elements/element_record.hpp"
#include "elements/satellite_table.hpp"
#include "orbit/instant.hpp"
#include "orbit/model_types.hpp"
#include "orbit/propagator.hpp"
#include "orbit/time_base.hpp"
#include "passes/pass_search.hpp"

namespace realtime {

using orbit::UtcSeconds;

/// A satellite's pass as the panels and the alerts see it.
struct PlannedPass {
  int entry = 0;  // table entry, 1 to 20
  passes::Pass pass;
};

/// A point of a pass's track over the sky.
struct TrackPoint {
  float azimuth = 0;    // degrees
  float elevation = 0;  // degrees
};

/// The current or next pass of every satellite of the table, from the pass search that
/// orbitdesk-passes uses, over the next two days, through the satellites' propagators. The
/// searches are done a satellite at a time (work), so that the realtime loop does them
/// between its seconds without stalling; a satellite is searched again when its passes are
/// over.
class PassPlanner {
 public:
  /// One propagator for each table entry, in table order; they must outlive the planner.
  PassPlanner(const elements::SatelliteTable& table,
              const std::vector<std::unique_ptr<orbit::Propagator>>& propagators,
              float minElevation, orbit::YearSpan years);

  /// Searches the passes of one satellite that needs it at `now`; false when none did.
  bool work(UtcSeconds now);
  /// Whether every satellite has been searched since its passes were last over.
  bool complete(UtcSeconds now) const;

  /// Entry i's pass in progress at `now` or its next one, whose highest point reaches the
  /// minimum elevation; nothing when none was found (yet).
  std::optional<passes::Pass> next(int i, UtcSeconds now) const;
  /// The current or next pass of every satellite that has one, sorted by AOS (ties in
  /// table order).
  std::vector<PlannedPass> upcoming(UtcSeconds now) const;
  float minElevation() const { return minElevation_; }
  /// Entry i is above the horizon over the whole search span (a geostationary satellite).
  bool alwaysUp(int i) const;

  /// The track of a pass of entry i from AOS to LOS, about `points` points, both ends in.
  std::vector<TrackPoint> track(int i, const passes::Pass& pass, int points) const;

  /// How far ahead a search looks.
  static constexpr UtcSeconds kSpan = 2 * orbit::kDaySeconds;
  /// A satellite without a pass in its span is searched again after this long.
  static constexpr UtcSeconds kRetry = 3600;

 private:
  struct Satellite {
    bool searched = false;
    bool failed = false;  // the model failed within the span
    bool alwaysUp = false;
    UtcSeconds searchedAt = 0;
    std::vector<passes::Pass> passes;  // those that reach the minimum elevation, by AOS
  };
  bool needsSearch(const Satellite& s, UtcSeconds now) const;
  void search(int i, UtcSeconds now);

  int count_ = 0;
  std::array<orbit::SatelliteEntry, elements::kElementSlots> entries_{};
  std::array<const orbit::Propagator*, elements::kElementSlots> propagators_{};
  float minElevation_ = 0;
  orbit::YearSpan years_;
  std::array<Satellite, elements::kElementSlots> satellites_{};
};

/// The instant of an element set's epoch.
double epochSeconds(const orbit::ElementSet& set, orbit::YearSpan span);

}  // namespace realtime
