/*
 * Finds and caches the passes of each table entry over the next two days. Each work() call runs at
 * most one search and stores the result in satellites_, which next(), upcoming() and alwaysUp()
 * only read, so an entry yields nothing until work() has reached it. track() goes back to the
 * propagator to compute the path of a pass it is handed.
 */
#include "realtime/pass_planner.hpp"

#include <algorithm>
#include <cmath>

#include "numbers/failure.hpp"
#include "passes/counted_looks.hpp"

namespace realtime {

double epochSeconds(const orbit::ElementSet& set, orbit::YearSpan span) {
  // Day numbers start at 1, so epochDay 1.5 lies half a day after the start of 1 January.
  return static_cast<double>(orbit::januaryFirst(orbit::calendarYearOf(set.epochYear, span))) +
         (set.epochDay - 1.0) * static_cast<double>(orbit::kDaySeconds);
}

PassPlanner::PassPlanner(const elements::SatelliteTable& table,
                         const std::vector<std::unique_ptr<orbit::Propagator>>& propagators,
                         float minElevation, orbit::YearSpan years)
    : count_(std::min(table.count, static_cast<int>(propagators.size()))),
      minElevation_(minElevation),
      years_(years) {
  for (int k = 1; k <= count_; ++k) {
    entries_[static_cast<std::size_t>(k - 1)] = table.entry(k);
    propagators_[static_cast<std::size_t>(k - 1)] =
        propagators[static_cast<std::size_t>(k - 1)].get();
  }
}

bool PassPlanner::needsSearch(const Satellite& s, UtcSeconds now) const {
  if (!s.searched) return true;
  // These cases leave no LOS to wait for, so the time since the last search decides.
  if (s.failed || s.alwaysUp || s.passes.empty()) return now - s.searchedAt >= kRetry;
  // Strictly before: at the very second of LOS next() still returns this pass.
  return s.passes.back().los.t < now;
}

bool PassPlanner::work(UtcSeconds now) {
  for (int i = 1; i <= count_; ++i) {
    if (!needsSearch(satellites_[static_cast<std::size_t>(i - 1)], now)) continue;
    search(i, now);
    return true;
  }
  return false;
}

bool PassPlanner::complete(UtcSeconds now) const {
  for (int i = 1; i <= count_; ++i) {
    if (needsSearch(satellites_[static_cast<std::size_t>(i - 1)], now)) return false;
  }
  return true;
}

void PassPlanner::search(int i, UtcSeconds now) {
  Satellite& s = satellites_[static_cast<std::size_t>(i - 1)];
  const orbit::SatelliteEntry& entry = entries_[static_cast<std::size_t>(i - 1)];
  // Old passes are dropped first, and searchedAt is set before the search can throw, so a failed
  // entry waits out kRetry instead of blocking later entries on each work() call.
  s = Satellite{};
  s.searched = true;
  s.searchedAt = now;
  // A pass in progress is followed back no further than the start of its set's epoch year,
  // as the pass list does.
  const UtcSeconds earliest =
      std::max(now - passes::kPassMargin,
               orbit::januaryFirst(orbit::calendarYearOf(entry.epochYear, years_)));
  try {
    passes::CountedLooks looks(*propagators_[static_cast<std::size_t>(i - 1)]);
    const passes::PassSearch found =
        passes::findPasses(looks, now, now + kSpan, earliest, now + kSpan + passes::kPassMargin);
    s.alwaysUp = found.alwaysUp;
    for (const passes::Pass& pass : found.passes) {
      // If the elevation limit removes every pass, the list stays empty and the entry is searched
      // again after kRetry.
      if (pass.los.t >= now && pass.highest.elevation >= minElevation_) s.passes.push_back(pass);
    }
  } catch (const numbers::Failure&) {
    // The model cannot compute this set somewhere in the span: no pass to show.
    s.failed = true;
    s.passes.clear();
  }
}

std::optional<passes::Pass> PassPlanner::next(int i, UtcSeconds now) const {
  if (i < 1 || i > count_) return std::nullopt;
  for (const passes::Pass& pass : satellites_[static_cast<std::size_t>(i - 1)].passes) {
    if (pass.los.t >= now) return pass;
  }
  return std::nullopt;
}

std::vector<PlannedPass> PassPlanner::upcoming(UtcSeconds now) const {
  std::vector<PlannedPass> list;
  for (int i = 1; i <= count_; ++i) {
    if (std::optional<passes::Pass> pass = next(i, now)) list.push_back(PlannedPass{i, *pass});
  }
  std::stable_sort(list.begin(), list.end(), [](const PlannedPass& a, const PlannedPass& b) {
    return a.pass.aos.t < b.pass.aos.t;
  });
  return list;
}

bool PassPlanner::alwaysUp(int i) const {
  return i >= 1 && i <= count_ && satellites_[static_cast<std::size_t>(i - 1)].alwaysUp;
}

std::vector<TrackPoint> PassPlanner::track(int i, const passes::Pass& pass, int points) const {
  std::vector<TrackPoint> out;
  if (i < 1 || i > count_ || points < 2) return out;
  const orbit::Propagator& propagator = *propagators_[static_cast<std::size_t>(i - 1)];
  const UtcSeconds length = pass.los.t - pass.aos.t;
  // A 600 s pass with 61 points gives a 10 s step: 60 looks from AOS, then the LOS point. The
  // minimum of 1 keeps the loop advancing on very short passes.
  const UtcSeconds step = std::max<UtcSeconds>(1, length / (points - 1));
  try {
    for (UtcSeconds t = pass.aos.t; t < pass.los.t; t += step) {
      const orbit::Look look = propagator.lookAt(t);
      if (look.propagated) out.push_back(TrackPoint{look.azimuth, look.elevation});
    }
    // The loop stops before LOS, so the end point comes from the pass itself and appears once.
    out.push_back(TrackPoint{pass.los.azimuth, pass.los.elevation});
  } catch (const numbers::Failure&) {
    // What was computed before the failure is drawn.
  }
  return out;
}

}  // namespace realtime
