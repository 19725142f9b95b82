/*
 * Runs SGP4 over a time span for each set of one file and writes one row per step, as a padded
 * table or as CSV, with look angles when a station is given. Options are checked first, then the
 * station and the sets are loaded, and output starts after that, so a wrong option or station
 * record is refused before anything reaches `out`. Element files and text files both become a list
 * of EphemerisSet, which one loop prints. The span is relative to each set's own epoch or starts
 * at one UTC time for all; either way the propagator gets minutes since the set's epoch.
 */
#include "ephemeris_command.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>

#include "elements/element_record.hpp"
#include "elements/whole_sets.hpp"
#include "numbers/calendar.hpp"
#include "omm.hpp"
#include "orbit/sgp4/look_angles.hpp"
#include "orbit/sgp4/sgp4.hpp"
#include "station/station_record.hpp"
#include "tool_input.hpp"
#include "tool_names.hpp"
#include "whole_set_input.hpp"

namespace elements_tool {
namespace {

constexpr double kMaxRows = 10'000'000;  // per set

// One set to run: its name, catalogue number (0 when the record alone gives none) and
// SGP4's elements; `whole` says whether they are the whole set or a record's fields.
struct EphemerisSet {
  std::string name;
  std::int64_t catalogue = 0;
  orbit::sgp4::Elements elements;
  bool whole = true;
};

// Holds one of two forms: from and to, or start and span; step goes with both. ephemerisCommand
// refuses a mix or half a pair before it dereferences a value, so the code after those checks
// relies on them.
struct Span {
  // --from, --to (minutes since each epoch), or --start (UTC) and --span (minutes).
  std::optional<double> from, to, span, step;
  std::optional<std::pair<int, double>> start;  // year and day of the year
};

// A stored name without its padding, as a terminal may show it.
std::string trimmedName(const std::string& name) {
  // The length 2 is passed because the characters to strip include a NUL: taken as a C string the
  // list would end there and only spaces would go. "SAT 1" followed by a space and two NULs gives
  // "SAT 1"; a name of nothing but padding gives an empty text.
  const auto end = name.find_last_not_of(" \0", std::string::npos, 2);
  return tool_common::terminalText(name.substr(0, end == std::string::npos ? 0 : end + 1));
}

bool endsWithDat(const std::string& path) {
  // For a shorter path size() - 4 would wrap around and substr would throw.
  if (path.size() < 4) return false;
  std::string ending = path.substr(path.size() - 4);
  for (char& c : ending) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ending == ".DAT";
}

// The slots of an element file, each with its whole set from beside it when it has one.
std::vector<EphemerisSet> setsOfElementFile(const std::string& path, std::ostream& err) {
  const std::string bytes = readWholeFile(path);
  const WholeSetsBeside beside = wholeSetsBeside(path);
  // A problem with the whole sets is only a warning: a slot that finds no whole set still runs
  // from its record.
  if (!beside.problem.empty()) err << "orbitdesk-elements: warning: " << beside.problem << "\n";
  std::vector<EphemerisSet> sets;
  // Slots count from 1 for recordOfFile, while wholeSetOfRecord is given an index from 0, hence k
  // - 1 below.
  for (int k = 1; k <= elements::kElementSlots; ++k) {
    const elements::ElementRecord record = elements::recordOfFile(bytes, k);
    if (!elements::isInUse(record)) continue;
    const orbit::ElementSet s = elements::decodeElementRecord(record);
    EphemerisSet e;
    e.name = trimmedName(s.name);
    const elements::WholeSet* whole =
        elements::wholeSetOfRecord(s, beside.sets, static_cast<std::size_t>(k - 1));
    if (whole) {
      e.catalogue = whole->catalogue;
      e.elements = elements::sgp4Elements(*whole);
    } else {
      // The catalogue number stays 0 here, which the output leaves blank, and the table's heading
      // says that drag is missing.
      e.elements = elements::sgp4ElementsOfRecord(s);
      e.whole = false;
    }
    sets.push_back(e);
  }
  return sets;
}

// parseElementText throws at the first set it cannot take, so one bad set refuses the whole file.
std::vector<EphemerisSet> setsOfText(const std::string& path) {
  std::vector<EphemerisSet> sets;
  for (const TleSet& t : parseElementText(readWholeFile(path), path)) {
    EphemerisSet e;
    e.name = tool_common::terminalText(t.set.name);
    if (t.whole) {
      e.catalogue = t.whole->catalogue;
      e.elements = elements::sgp4Elements(*t.whole);
    }
    sets.push_back(e);
  }
  return sets;
}

orbit::sgp4::Geodetic stationOfFile(const std::string& path) {
  const std::string bytes = readWholeFile(path);
  // A longer file passes; just the record at its start is copied and decoded.
  if (bytes.size() < station::kStationRecordLength) {
    throw InputError(path + ": a station file holds a record of 42 bytes, this one has " +
                     std::to_string(bytes.size()));
  }
  station::StationBytes record{};
  std::memcpy(record.data(), bytes.data(), record.size());
  const station::StationRecord s = station::decodeStationRecord(record);
  // The comparisons are negated so that a NaN, which compares false with everything, is refused
  // too.
  if (!(std::fabs(s.latitude) <= 90.0f) || !std::isfinite(s.westLongitude) ||
      !(std::fabs(s.heightM) < 1e5f)) {
    throw InputError(path + ": the station's latitude, longitude or height is out of range");
  }
  // The record counts longitude positive to the west and height in metres, and the result is
  // positive to the east and in kilometres: 75.5 west and 250 m become -75.5 and 0.25.
  return {static_cast<double>(s.latitude), -static_cast<double>(s.westLongitude),
          static_cast<double>(s.heightM) / 1000.0};
}

// Expects args[i] to be the option itself. `option` is bound before optionValue gets `i` by
// reference, so the message still names the option once `i` has moved on to the value.
double number(const std::vector<std::string>& args, std::size_t& i) {
  const std::string& option = args[i];
  const std::string& text = optionValue(args, i);
  const auto value = decimal(text);
  if (!value || !std::isfinite(*value) || std::fabs(*value) > 1e9) {
    throw UsageError(option + " takes a number of minutes, not \"" + text + "\"");
  }
  return *value;
}

// Minutes from day `fromDay` of `fromYear` to day `day` of `year`: the whole days between
// the years' starts apart from the days of the year, which keep their digits.
double minutesBetween(int fromYear, double fromDay, int year, double day) {
  // From day 365.5 of 2025 to day 1.25 of 2026 the years are 365 days apart and the days differ by
  // -364.25, which leaves 0.75 days or 1080 minutes. A start before the epoch gives a negative
  // result.
  const auto years = static_cast<double>(numbers::daysFromCivil({year, 1, 1}) -
                                         numbers::daysFromCivil({fromYear, 1, 1}));
  return 1440.0 * (years + (day - fromDay));
}

std::string utcText(int year, double day) {
  return elements::epochText(year, day) + "Z";
}

// The columns of one row after the UTC: minutes, position, velocity, and the look.
std::string rowNumbers(double minutes, const orbit::sgp4::State& s,
                       const std::optional<orbit::sgp4::Look>& look, bool csv) {
  char text[400];
  if (csv) {
    std::snprintf(text, sizeof text, "%.6f,%.8f,%.8f,%.8f,%.9f,%.9f,%.9f", minutes, s.position[0],
                  s.position[1], s.position[2], s.velocity[0], s.velocity[1], s.velocity[2]);
  } else {
    std::snprintf(text, sizeof text, "%15.6f %17.8f %17.8f %17.8f %14.9f %14.9f %14.9f", minutes,
                  s.position[0], s.position[1], s.position[2], s.velocity[0], s.velocity[1],
                  s.velocity[2]);
  }
  // The numbers are copied out before the look columns reuse the buffer.
  std::string row = text;
  if (look) {
    std::snprintf(text, sizeof text, csv ? ",%.4f,%.4f,%.6f,%.9f" : " %9.4f %9.4f %15.6f %15.9f",
                  look->azimuth, look->elevation, look->range, look->rangeRate);
    row += text;
  }
  return row;
}

}  // namespace

int ephemerisCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> file, stationFile;
  Span span;
  bool csv = false;
  // args[0] is the command's own name, so the options start at 1.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--from") {
      span.from = number(args, i);
    } else if (a == "--to") {
      span.to = number(args, i);
    } else if (a == "--span") {
      span.span = number(args, i);
    } else if (a == "--step") {
      span.step = number(args, i);
    } else if (a == "--start") {
      const std::string& text = optionValue(args, i);
      span.start = elements::epochOfText(text);
      if (!span.start) {
        throw UsageError("--start takes a UTC time YYYY-MM-DDTHH:MM:SS, not \"" + text + "\"");
      }
    } else if (a == "--station") {
      stationFile = optionValue(args, i);
    } else if (a == "--csv") {
      csv = true;
    } else if (a.starts_with("--") || file) {
      throw UsageError("ephemeris: unexpected argument \"" + a + "\"");
    } else {
      file = a;
    }
  }
  if (!file) throw UsageError("ephemeris needs the name of a file of element sets");
  const bool relative = span.from || span.to;
  const bool absolute = span.start || span.span;
  // Equal flags mean that both forms were begun or neither was; the two checks after this one
  // catch half a pair.
  if (relative == absolute || !span.step) {
    throw UsageError(
        "ephemeris takes --from MIN --to MIN --step MIN or --start UTC --span MIN --step MIN");
  }
  if (relative && !(span.from && span.to)) throw UsageError("--from and --to go together");
  if (absolute && !(span.start && span.span)) throw UsageError("--start and --span go together");
  if (!(*span.step > 0)) throw UsageError("--step must be more than 0 minutes");
  const double length = relative ? *span.to - *span.from : *span.span;
  if (length < 0) throw UsageError(relative ? "--to is before --from" : "--span is below 0");
  // The small addend keeps the last row when the division falls just short: 0.3 / 0.1 is a little
  // under 3 in doubles, yet gives 4 rows. A span of 10 with step 3 also gives 4 rows, at 0, 3, 6
  // and 9; the end itself gets a row only when the step divides the span. A length of 0 gives one
  // row.
  const double rows = std::floor(length / *span.step + 1e-9) + 1.0;
  if (rows > kMaxRows) throw UsageError("more than 10000000 rows a set: take a longer --step");

  const std::optional<orbit::sgp4::Geodetic> station =
      stationFile ? std::optional(stationOfFile(*stationFile)) : std::nullopt;
  const std::vector<EphemerisSet> sets =
      endsWithDat(*file) ? setsOfElementFile(*file, err) : setsOfText(*file);

  const std::string lookHeader = station ? ",azimuth,elevation,range_km,range_rate_km_s" : "";
  if (csv) {
    out << "satellite,catalogue,utc,minutes_since_epoch,x_km,y_km,z_km,vx_km_s,vy_km_s,vz_km_s"
        << lookHeader << "\n";
  }
  int status = 0;
  bool firstSet = true;
  for (const EphemerisSet& set : sets) {
    const std::string catalogue = set.catalogue > 0 ? std::to_string(set.catalogue) : "";
    const std::string epoch = utcText(set.elements.epochYear, set.elements.epochDay);
    if (!csv) {
      out << (firstSet ? "" : "\n") << set.name << (catalogue.empty() ? "" : " (" + catalogue + ")")
          << ", epoch " << epoch << ", " << (set.whole ? "whole set" : "record only, no drag")
          << "\n";
      char header[300];
      // The widths repeat those of rowNumbers and of the UTC column below; change them together or
      // the headings drift from their columns.
      std::snprintf(header, sizeof header, "%-27s %15s %17s %17s %17s %14s %14s %14s%s", "utc",
                    "minutes", "x km", "y km", "z km", "vx km/s", "vy km/s", "vz km/s",
                    station ? "   azimuth elevation        range km range rate km/s" : "");
      out << header << "\n";
    }
    firstSet = false;
    orbit::sgp4::Propagator model;
    // A failed init is not reported here: it becomes the state of the first row, so the set stops
    // at its first minute through the same branch as a failed propagation.
    const orbit::sgp4::Status init = model.init(set.elements);
    // Minutes from the set's epoch to the span's start.
    const double offset = relative ? *span.from
                                   : minutesBetween(set.elements.epochYear, set.elements.epochDay,
                                                    span.start->first, span.start->second);
    // What every row of the set shares: its epoch as a Julian date and its CSV name field.
    const double epochJd = orbit::sgp4::epochJulianDate(set.elements);
    std::string csvName = set.name;
    // A name with a comma or a quote would break the columns, so it is enclosed in quotes and its
    // own quotes are doubled: A,"B" becomes "A,""B""".
    if (csvName.find_first_of(",\"") != std::string::npos) {
      std::string quoted = "\"";
      for (char c : set.name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      csvName = quoted + "\"";
    }
    for (double k = 0; k < rows; ++k) {
      // Each time is multiplied out from the start, not summed step by step, so rounding errors do
      // not pile up over millions of rows.
      const double minutes = offset + k * *span.step;
      const orbit::sgp4::State s =
          init == orbit::sgp4::Status::ok ? model.propagate(minutes) : orbit::sgp4::State{init};
      if (s.status != orbit::sgp4::Status::ok) {
        char where[64];
        std::snprintf(where, sizeof where, "%.6f", minutes);
        err << "orbitdesk-elements: " << set.name
            << (catalogue.empty() ? "" : " (" + catalogue + ")") << ": stops at minute " << where
            << ": " << orbit::sgp4::describe(s.status) << "\n";
        // Rows already written stay, and the loop goes on with the next set.
        status = 1;
        break;
      }
      // With --start the UTC is counted from the given start and not back from the epoch, so the
      // sets of a file show the same times in the same rows.
      const std::string utc =
          relative ? utcText(set.elements.epochYear, set.elements.epochDay + minutes / 1440.0)
                   : utcText(span.start->first, span.start->second + k * *span.step / 1440.0);
      std::optional<orbit::sgp4::Look> look;
      if (station) {
        const double jd = epochJd + minutes / 1440.0;
        look = orbit::sgp4::lookAt(s, jd, *station);
      }
      if (csv) {
        out << csvName << "," << catalogue << "," << utc << ","
            << rowNumbers(minutes, s, look, true) << "\n";
      } else {
        char u[40];
        std::snprintf(u, sizeof u, "%-27s", utc.c_str());
        out << u << " " << rowNumbers(minutes, s, look, false) << "\n";
      }
    }
  }
  return status;
}

}  // namespace elements_tool
