#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "numbers/failure.hpp"
#include "orbit/model_types.hpp"
#include "orbit/observer.hpp"
#include "orbit/sgp4/sgp4.hpp"
#include "orbit/time_base.hpp"
#include "passes/pass_search.hpp"

namespace passes_tool {

/// What the command line asks for.
struct Request {
  passes::UtcSeconds start = 0;
  double days = 1;
  float minElevation = 0;  // degrees the highest point must reach
  std::string satellite;   // empty: every satellite
  bool csv = false;
  std::string elementFile;    // empty: SATKEP.DAT of the data directory, as orbitdesk finds it
  std::string stationFile;    // empty: SATGRD.DAT of the data directory
  orbit::ModelOptions model;  // --model and --extended-years: the model and the years
};

/// One pass of one satellite.
struct ListedPass {
  std::string name;
  passes::Pass pass;
};

/// A satellite whose model fails within the span (a value beyond the single range).
struct FailedSatellite {
  std::string name;
  numbers::FailureCode code = numbers::FailureCode::none;
};

/// A satellite the model could not give at some of the instants asked about (SGP4: a
/// decayed orbit, say); it counts as below the horizon there.
struct UnpropagatedSatellite {
  std::string name;
  passes::UtcSeconds from = 0;  // the earliest such instant
};

/// What the search found: every pass sorted by AOS, the satellites up over the whole span.
struct PassList {
  std::vector<ListedPass> passes;
  std::vector<std::string> alwaysUp;
  std::vector<FailedSatellite> failed;
  std::vector<UnpropagatedSatellite> unpropagated;
  int unbounded = 0;     // passes longer than the margins allow to bound, not listed
  long evaluations = 0;  // fixes of the model
};

/// The passes of the request's span for these satellites over this station whose highest
/// point reaches the minimum elevation. Shows a line per satellite on `progress` when given.
/// `whole` holds each satellite's whole SGP4 elements where it has them (index for index;
/// shorter or empty: none).
PassList listPasses(const Request& request, const std::vector<orbit::SatelliteEntry>& satellites,
                    const orbit::GroundStation& station, std::ostream* progress,
                    const std::vector<std::optional<orbit::sgp4::Elements>>& whole = {});

/// The satellites of an element file's bytes as the program's table loader reads them:
/// records 1 to 20 up to the first end mark (none admitted or refused yet).
std::vector<orbit::SatelliteEntry> readSatellites(const std::string& bytes);

/// The ground station of a station file's bytes (a short file reads as zeros; the tool
/// refuses one before).
orbit::GroundStation readStation(const std::string& bytes);

/// Runs the command line; returns the exit status: 0 done, 1 refused or failed (a line on
/// `err`), 2 a wrong argument. `now` is the default start and the clock the ages of the
/// element sets are counted to.
int runPasses(int argc, char** argv, passes::UtcSeconds now, std::ostream& out, std::ostream& err);

}  // namespace passes_tool
