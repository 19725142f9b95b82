#include "passes/pass_search.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace passes {
namespace {

// A highest coarse sample this close below the horizon is looked at second by second, for a
// grazing pass that rises and sets between two samples.
constexpr float kGrazingDepth = -2.0f;
// Coarse samples this close to the best one are looked at second by second.
constexpr float kFlatTop = 1.0f;

class Search {
 public:
  Search(SatelliteModel& model, UtcSeconds lo, UtcSeconds hi) : model_(model), lo_(lo), hi_(hi) {}

  bool up(UtcSeconds t) { return model_.elevationAt(t) >= 0.0f; }

  // The first second at or above the horizon in (down, up], by bisection.
  UtcSeconds rising(UtcSeconds down, UtcSeconds upAt) {
    while (upAt - down > 1) {
      const UtcSeconds mid = down + (upAt - down) / 2;
      (up(mid) ? upAt : down) = mid;
    }
    return upAt;
  }

  // The last second at or above the horizon in [upAt, down), by bisection.
  UtcSeconds setting(UtcSeconds upAt, UtcSeconds down) {
    while (down - upAt > 1) {
      const UtcSeconds mid = upAt + (down - upAt) / 2;
      (up(mid) ? upAt : down) = mid;
    }
    return upAt;
  }

  // The AOS of the pass in progress at t, looked for back to lo.
  std::optional<UtcSeconds> aosBefore(UtcSeconds t) {
    while (t > lo_) {
      const UtcSeconds earlier = std::max(lo_, t - kCoarseStep);
      if (!up(earlier)) return rising(earlier, t);
      t = earlier;
    }
    return std::nullopt;
  }

  // The LOS of the pass in progress at t, looked for up to hi.
  std::optional<UtcSeconds> losAfter(UtcSeconds t) {
    while (t < hi_) {
      const UtcSeconds later = std::min(hi_, t + kCoarseStep);
      if (!up(later)) return setting(t, later);
      t = later;
    }
    return std::nullopt;
  }

  PassPoint point(UtcSeconds t) {
    const orbit::SatelliteFix fix = model_.fixAt(t);
    return PassPoint{t, fix.azimuth, fix.elevation};
  }

  // The highest second: every second around the coarse samples near the best one. The
  // orbit count is a single, so the elevation moves in small stairs; near a flat top
  // (a high orbit) the highest second can lie several samples away from the best one.
  PassPoint highest(UtcSeconds aos, UtcSeconds los) {
    std::vector<std::pair<UtcSeconds, float>> samples;
    float best = -91.0f;
    for (UtcSeconds t = aos; t <= los; t += kCoarseStep) {
      samples.emplace_back(t, model_.elevationAt(t));
      best = std::max(best, samples.back().second);
    }
    UtcSeconds from = los, to = aos;
    for (const auto& [t, e] : samples) {
      if (e < best - kFlatTop) continue;
      from = std::min(from, t - kCoarseStep);
      to = std::max(to, t + kCoarseStep);
    }
    from = std::max(aos, from);
    to = std::min(los, to);
    PassPoint top{from, 0.0f, -91.0f};
    for (UtcSeconds t = from; t <= to; ++t) {
      const orbit::SatelliteFix fix = model_.fixAt(t);
      if (fix.elevation > top.elevation) top = PassPoint{t, fix.azimuth, fix.elevation};
    }
    return top;
  }

  void add(UtcSeconds aos, UtcSeconds los, std::vector<Pass>& out) {
    out.push_back(Pass{point(aos), highest(aos, los), point(los)});
  }

  // Grazing passes between from and to (both below the horizon), second by second.
  void grazing(UtcSeconds from, UtcSeconds to, std::vector<Pass>& out) {
    std::optional<UtcSeconds> aos;
    for (UtcSeconds t = from + 1; t < to; ++t) {
      const bool isUp = up(t);
      if (isUp && !aos) aos = t;
      if (!isUp && aos) {
        add(*aos, t - 1, out);
        aos.reset();
      }
    }
    if (aos) add(*aos, to - 1, out);
  }

 private:
  SatelliteModel& model_;
  UtcSeconds lo_, hi_;
};

}  // namespace

PassSearch findPasses(SatelliteModel& model, UtcSeconds start, UtcSeconds end, UtcSeconds earliest,
                      UtcSeconds latest) {
  PassSearch result;
  Search search(model, std::max(earliest, start - kPassMargin),
                std::min(latest, end + kPassMargin));

  // A pass in progress at the start is followed back to its AOS.
  std::optional<UtcSeconds> aos;
  bool aosUnknown = false;
  float before = model.elevationAt(start);
  if (before >= 0.0f) {
    aos = search.aosBefore(start);
    aosUnknown = !aos;
  }

  // The coarse scan; `middle` is the sample before `before`'s, for the grazing look.
  float earlier = before;
  for (UtcSeconds t = start; t < end;) {
    const UtcSeconds next = std::min(end, t + kCoarseStep);
    const float after = model.elevationAt(next);
    const bool wasUp = before >= 0.0f;
    const bool isUp = after >= 0.0f;
    if (!wasUp && isUp) {
      aos = search.rising(t, next);
    } else if (wasUp && !isUp) {
      const UtcSeconds los = search.setting(t, next);
      if (aos) {
        search.add(*aos, los, result.passes);
      } else {
        ++result.unbounded;
      }
      aos.reset();
      aosUnknown = false;
    } else if (!wasUp && !isUp && before > earlier && before > after && before > kGrazingDepth &&
               t > start) {
      search.grazing(std::max(start, t - kCoarseStep), next, result.passes);
    }
    earlier = before;
    before = after;
    t = next;
  }

  // A pass in progress at the end is followed on to its LOS.
  if (before >= 0.0f) {
    const std::optional<UtcSeconds> los = search.losAfter(end);
    if (los && aos) {
      search.add(*aos, *los, result.passes);
    } else if (!los && aosUnknown) {
      result.alwaysUp = true;
    } else {
      ++result.unbounded;
    }
  }
  std::sort(result.passes.begin(), result.passes.end(),
            [](const Pass& a, const Pass& b) { return a.aos.t < b.aos.t; });
  return result;
}

}  // namespace passes
