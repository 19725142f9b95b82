#include "passes/pass_search.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace passes {
namespace {

// A highest coarse sample this close below the horizon is looked at second by second, for a
// grazing pass that rises and sets between two samples.
constexpr float kGrazingDepth = -2.0f;
// Coarse samples this close to the best one are looked at second by second.
constexpr float kFlatTop = 1.0f;

// Elevations this close to the horizon are sampled at the coarse step: the orbit count is a
// single, so the elevation moves in stairs of up to a few degrees for a low orbit.
constexpr double kStairDegrees = 5.0;
constexpr double kEarthTurnRate = 7.2921e-5;  // radians per second
constexpr UtcSeconds kLongestStride = 3600;

class Search {
 public:
  Search(CountedLooks& looks, UtcSeconds lo, UtcSeconds hi) : looks_(looks), lo_(lo), hi_(hi) {
    // The fastest the line of sight can turn: the speed at perigee and the frame's turn at
    // apogee, over the shortest range at which the satellite can stand below the horizon
    // (the tangent at perigee height) or above it (straight up at perigee).
    const orbit::OrbitShape shape = looks.propagator().shape();
    smooth_ = shape.smooth;
    stairDegrees_ = smooth_ ? 0.0 : kStairDegrees;
    const double a = shape.semiMajorAxis;
    const double ecc = shape.eccentricity;
    const double rate = shape.meanMotion * 2.0 * 3.141592653589793 / 86400.0;
    const double speed =
        a * rate * std::sqrt((1.0 + ecc) / (1.0 - ecc)) + kEarthTurnRate * a * (1.0 + ecc);
    const double perigee = a * (1.0 - ecc);
    const double rho = static_cast<double>(looks.propagator().observer().vector.rho);
    // Half the bound, as a margin on it.
    belowPerSpeed_ = std::sqrt(std::max(0.0, perigee * perigee - rho * rho)) / (2.0 * speed);
    abovePerSpeed_ = std::max(1.0, perigee - rho) / (2.0 * speed);
  }

  // How far on (or back) from a sample at this elevation the satellite cannot have crossed the
  // horizon: the angle to it over the fastest turn of the line of sight, at least the step.
  UtcSeconds stride(float elevation) const {
    const double degrees = std::fabs(static_cast<double>(elevation)) - stairDegrees_;
    if (!(degrees > 0.0)) return kCoarseStep;
    const double seconds = degrees * (3.141592653589793 / 180.0) *
                           (elevation < 0.0f ? belowPerSpeed_ : abovePerSpeed_);
    if (!(seconds < static_cast<double>(kLongestStride))) return kLongestStride;
    return std::max(kCoarseStep, static_cast<UtcSeconds>(seconds));
  }

  bool up(UtcSeconds t) { return looks_.elevationAt(t) >= 0.0f; }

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

  // The AOS of the pass in progress at t (elevation e there), looked for back to lo.
  std::optional<UtcSeconds> aosBefore(UtcSeconds t, float e) {
    while (t > lo_) {
      const UtcSeconds earlier = std::max(lo_, t - stride(e));
      e = looks_.elevationAt(earlier);
      if (e < 0.0f) return rising(earlier, t);
      t = earlier;
    }
    return std::nullopt;
  }

  // The LOS of the pass in progress at t (elevation e there), looked for up to hi.
  std::optional<UtcSeconds> losAfter(UtcSeconds t, float e) {
    while (t < hi_) {
      const UtcSeconds later = std::min(hi_, t + stride(e));
      e = looks_.elevationAt(later);
      if (e < 0.0f) return setting(t, later);
      t = later;
    }
    return std::nullopt;
  }

  PassPoint point(UtcSeconds t) {
    const orbit::Look look = looks_.lookAt(t);
    return PassPoint{t, look.azimuth, look.elevation};
  }

  // The highest second of a smooth curve in [from, to]: golden-section search down to a few
  // seconds, then each of those seconds (the first of equal ones).
  PassPoint smoothTop(UtcSeconds from, UtcSeconds to) {
    constexpr double kRatio = 0.6180339887498949;
    double a = static_cast<double>(from), b = static_cast<double>(to);
    auto at = [this](double x) {
      return looks_.elevationAt(static_cast<UtcSeconds>(std::llround(x)));
    };
    double c = b - kRatio * (b - a), d = a + kRatio * (b - a);
    float fc = at(c), fd = at(d);
    while (b - a > 4.0) {
      if (fc < fd) {
        a = c;
        c = d;
        fc = fd;
        d = a + kRatio * (b - a);
        fd = at(d);
      } else {
        b = d;
        d = c;
        fd = fc;
        c = b - kRatio * (b - a);
        fc = at(c);
      }
    }
    const UtcSeconds first = std::max(from, static_cast<UtcSeconds>(std::floor(a)) - 1);
    const UtcSeconds last = std::min(to, static_cast<UtcSeconds>(std::ceil(b)) + 1);
    return highestSecond(first, last);
  }

  // The highest second in [from, to] (the first of equal ones), each second's elevation
  // alone and the look of the highest; `from` at -91 degrees when none is propagated.
  PassPoint highestSecond(UtcSeconds from, UtcSeconds to) {
    UtcSeconds best = from;
    float bestElevation = -91.0f;
    for (UtcSeconds t = from; t <= to; ++t) {
      const std::optional<float> e = looks_.propagatedElevationAt(t);
      if (e && *e > bestElevation) {
        best = t;
        bestElevation = *e;
      }
    }
    if (bestElevation < -90.0f) return PassPoint{from, 0.0f, bestElevation};
    return point(best);
  }

  // The highest second: every second around the coarse samples near the best one. The
  // classic orbit count is a single, so the elevation moves in small stairs; near a flat
  // top (a high orbit) the highest second can lie several samples away from the best one.
  // A smooth model's pass has one maximum, found by golden-section search.
  PassPoint highest(UtcSeconds aos, UtcSeconds los) {
    if (smooth_) return smoothTop(aos, los);
    std::vector<std::pair<UtcSeconds, float>> samples;
    float best = -91.0f;
    for (UtcSeconds t = aos; t <= los; t += kCoarseStep) {
      samples.emplace_back(t, looks_.elevationAt(t));
      best = std::max(best, samples.back().second);
    }
    UtcSeconds from = los, to = aos;
    for (const auto& [t, e] : samples) {
      if (e < best - kFlatTop) continue;
      from = std::min(from, t - kCoarseStep);
      to = std::max(to, t + kCoarseStep);
    }
    return highestSecond(std::max(aos, from), std::min(los, to));
  }

  void add(UtcSeconds aos, UtcSeconds los, std::vector<Pass>& out) {
    out.push_back(Pass{point(aos), highest(aos, los), point(los)});
  }

  // Grazing passes between from and to (both below the horizon), second by second; for a
  // smooth model the highest second between them, and AOS and LOS by bisection when it is
  // at or above the horizon.
  void grazing(UtcSeconds from, UtcSeconds to, std::vector<Pass>& out) {
    if (smooth_) {
      if (to - from < 2) return;
      const PassPoint top = smoothTop(from + 1, to - 1);
      if (top.elevation < 0.0f) return;
      add(rising(from, top.t), setting(top.t, to), out);
      return;
    }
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
  CountedLooks& looks_;
  UtcSeconds lo_, hi_;
  double belowPerSpeed_ = 0, abovePerSpeed_ = 0;  // km over km/s
  bool smooth_ = false;
  double stairDegrees_ = kStairDegrees;
};

}  // namespace

PassSearch findPasses(CountedLooks& looks, UtcSeconds start, UtcSeconds end, UtcSeconds earliest,
                      UtcSeconds latest) {
  PassSearch result;
  Search search(looks, std::max(earliest, start - kPassMargin),
                std::min(latest, end + kPassMargin));

  // A pass in progress at the start is followed back to its AOS.
  UtcSeconds aos = 0;
  bool hasAos = false, aosUnknown = false;
  float before = looks.elevationAt(start);
  if (before >= 0.0f) {
    const std::optional<UtcSeconds> found = search.aosBefore(start, before);
    hasAos = found.has_value();
    aosUnknown = !hasAos;
    aos = found.value_or(0);
  }

  // The scan: from each sample as far on as the satellite cannot cross the horizon, at least
  // the coarse step. `earlier` is the sample before `before`'s, for the grazing look.
  float earlier = before;
  UtcSeconds earlierT = start;
  for (UtcSeconds t = start; t < end;) {
    const UtcSeconds next = std::min(end, t + search.stride(before));
    const float after = looks.elevationAt(next);
    const bool wasUp = before >= 0.0f;
    const bool isUp = after >= 0.0f;
    if (!wasUp && isUp) {
      aos = search.rising(t, next);
      hasAos = true;
    } else if (wasUp && !isUp) {
      const UtcSeconds los = search.setting(t, next);
      if (hasAos) {
        search.add(aos, los, result.passes);
      } else {
        ++result.unbounded;
      }
      hasAos = false;
      aosUnknown = false;
    } else if (!wasUp && !isUp && (t == start || before > earlier) && before > after &&
               before > kGrazingDepth) {
      // The highest of three samples just below the horizon (the span's first sample has
      // nothing before it): a grazing pass may lie on either side of it.
      search.grazing(earlierT, next, result.passes);
    }
    earlier = before;
    earlierT = t;
    before = after;
    t = next;
  }

  // A pass in progress at the end is followed on to its LOS.
  if (before >= 0.0f) {
    const std::optional<UtcSeconds> los = search.losAfter(end, before);
    if (los && hasAos) {
      search.add(aos, *los, result.passes);
    } else if (!los && aosUnknown) {
      result.alwaysUp = true;
    } else {
      ++result.unbounded;
    }
  } else if (before > earlier && before > kGrazingDepth) {
    // The span's last sample is the highest just below the horizon (nothing after it): a
    // grazing pass may lie before it, within the span.
    search.grazing(earlierT, end, result.passes);
  }
  std::sort(result.passes.begin(), result.passes.end(),
            [](const Pass& a, const Pass& b) { return a.aos.t < b.aos.t; });
  return result;
}

}  // namespace passes
