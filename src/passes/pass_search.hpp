#pragma once

#include <vector>

#include "passes/counted_looks.hpp"

namespace passes {

/// One instant of a pass with where the satellite stands.
struct PassPoint {
  UtcSeconds t = 0;
  float azimuth = 0;    // degrees
  float elevation = 0;  // degrees
};

/// A pass: the first second at or above the horizon (AOS), the second of the highest
/// elevation (the first of equal ones), and the last second at or above it (LOS).
struct Pass {
  PassPoint aos, highest, los;
  UtcSeconds duration() const { return los.t - aos.t; }
};

/// What a search over a span found.
struct PassSearch {
  std::vector<Pass> passes;  // sorted by AOS
  bool alwaysUp = false;     // at or above the horizon over the whole span and the margins
  int unbounded = 0;         // passes without an AOS or LOS within the margins, not listed
};

/// Seconds between the samples of the coarse scan; a sign change between two samples is
/// then found to the second by bisection.
inline constexpr UtcSeconds kCoarseStep = 30;
/// How far before the span and after it a pass in progress is followed to its AOS or LOS.
inline constexpr UtcSeconds kPassMargin = kDaySeconds;

/// The passes that overlap [start, end], with their AOS and LOS found within
/// [earliest, latest] (the instants `looks` may be asked about). A grazing pass shorter
/// than the coarse step is found from a highest coarse sample just below the horizon.
PassSearch findPasses(CountedLooks& looks, UtcSeconds start, UtcSeconds end, UtcSeconds earliest,
                      UtcSeconds latest);

}  // namespace passes
