#pragma once

#include "orbit/model.hpp"
#include "orbit/model_types.hpp"
#include "orbit/time_base.hpp"

namespace orbit {

/// The orbit models a propagator can run.
enum class ModelChoice {
  classic,  // the single-precision Kepler model with the sidereal table
  sgp4,     // SGP4/SDP4 in double precision from a WGS-84 station (works in the extended years)
};

/// What the command line chooses for the orbit model: made once in main and handed to the
/// activities and the tools.
struct ModelOptions {
  ModelChoice model = ModelChoice::classic;
  YearSpan years = YearSpan::classic;  // the sidereal table, the admission, the clock window
};

/// Everything about the station and the model that does not depend on the satellite: the
/// station, the model constants, the station vector, the sidereal table of the years worked
/// in and the model options. An activity makes it once when it has read the station file,
/// and every propagator of that activity refers to it.
struct Observer {
  ModelOptions options;
  ModelConstants constants;
  GroundStation station;
  StationVector vector;
  SiderealTable sidereal;  // filled by loadYears
};

/// The observer of a station: the constants and the station vector; the sidereal table is
/// left empty until loadYears.
Observer makeObserver(const GroundStation& station, const ModelOptions& options);

/// The year check of the realtime mode, the prediction and the pass list: fills the sidereal
/// table for the two-digit year and refuses when it or the year before has no row, or, in
/// the extended span, when the calendar year lies outside it (2100 must not pass as 00).
SiderealCheck loadYears(Observer& observer, float year2, double calendarYear);

}  // namespace orbit
