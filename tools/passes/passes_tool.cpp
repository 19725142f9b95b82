/*
 * Turns a command line into a table or CSV of satellite passes over one ground station. The
 * options fill a Request, the years of its span are checked against the sidereal table, and the
 * two data files are read as bytes and decoded into satellites and a station. Satellites that can
 * be used go to the pass search together with a parallel list of optional SGP4 elements, so the
 * two lists must stay index for index. The search gathers passes, failures and counts in one
 * PassList, which is then written to the output stream, while notes and refusals go to the error
 * stream. The year check must come before the search, which loads its tables without looking at
 * the result.
 */
#include "passes_tool.hpp"

#include <getopt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "console/shown_text.hpp"
#include "elements/element_record.hpp"
#include "elements/satellite_table.hpp"
#include "elements/whole_sets.hpp"
#include "numbers/failure.hpp"
#include "numbers/numbers.hpp"
#include "orbit/model.hpp"
#include "orbit/propagator.hpp"
#include "orbit/time_base.hpp"
#include "station/station_record.hpp"
#include "tool_data_files.hpp"
#include "tool_names.hpp"
#include "tool_set_warnings.hpp"

namespace passes_tool {
namespace {

using passes::UtcSeconds;

constexpr const char* kVersion = "orbitdesk-passes " ORBITDESK_VERSION;

constexpr const char* kUsage =
    "Usage: orbitdesk-passes [OPTION]...\n"
    "\n"
    "Lists the passes of the satellites of the element file over the ground station of\n"
    "the station file, sorted by the time they rise (AOS): AOS date, time and azimuth,\n"
    "the time and elevation of the highest point, the time and azimuth they set (LOS),\n"
    "and the duration. The numbers are those of orbitdesk's realtime table at those\n"
    "seconds; AOS and LOS are found to the second.\n"
    "\n"
    "Options:\n"
    "  --start TIME           start of the span in UTC, as 1999-12-01T00:00:00Z\n"
    "                         (default: the computer's clock)\n"
    "  --days N               length of the span in days (default 1)\n"
    "  --min-elevation DEG    list only passes whose highest point reaches DEG\n"
    "                         degrees (default 0)\n"
    "  --satellite NAME       only this satellite, named as the element file holds it\n"
    "  --csv                  comma-separated values with a header line\n"
    "  --elements FILE        the element file (default SATKEP.DAT)\n"
    "  --station FILE         the station file (default SATGRD.DAT)\n"
    "  --extended-years       the years 1986 to 2085, as orbitdesk --extended-years;\n"
    "                         the orbit model is sgp4 unless --model says otherwise\n"
    "  --model MODEL          the orbit model, as orbitdesk --model: classic (the\n"
    "                         default without --extended-years) or sgp4 (on the\n"
    "                         whole sets of the .OMM file beside the element file;\n"
    "                         implies the years of --extended-years)\n"
    "  --help                 show this text and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "The default files are those of the current directory, or, where it holds none of\n"
    "orbitdesk's data files, those of the data directory\n"
    "${XDG_DATA_HOME:-~/.local/share}/orbitdesk, as orbitdesk finds them. A set older\n"
    "than 7 days (a period under 225 minutes) or 14 days (the others) against the\n"
    "computer's clock is warned about on standard error.\n"
    "\n"
    "Exit status: 0 when listed, 1 when a file or a year is refused, 2 for a wrong\n"
    "argument.\n";

// The column order must match the order in which writeCsv streams its fields; nothing else ties
// the two together.
constexpr const char* kCsvHeader =
    "satellite,aos_utc,aos_azimuth,max_utc,max_elevation,los_utc,los_azimuth,duration_s\n";

// A span longer than this shows a progress line per satellite on standard error.
constexpr double kProgressDays = 31;
// The refusal text for --days in readOptions spells this limit out, so the two must be changed
// together.
constexpr double kMostDays = 3660;

// Starts above the range of a character, so no option can be mistaken for the '?' that getopt_long
// returns for a word it does not accept.
enum OptionId : int {
  kOptStart = 256,
  kOptDays,
  kOptMinElevation,
  kOptSatellite,
  kOptCsv,
  kOptElements,
  kOptStation,
  kOptExtendedYears,
  kOptModel,
  kOptHelp,
  kOptVersion,
};

// With a null flag pointer getopt_long returns the last member of the entry, which is the id that
// readOptions switches on. The all-zero entry ends the table and must stay last.
constexpr option kLongOptions[] = {
    {"start", required_argument, nullptr, kOptStart},
    {"days", required_argument, nullptr, kOptDays},
    {"min-elevation", required_argument, nullptr, kOptMinElevation},
    {"satellite", required_argument, nullptr, kOptSatellite},
    {"csv", no_argument, nullptr, kOptCsv},
    {"elements", required_argument, nullptr, kOptElements},
    {"station", required_argument, nullptr, kOptStation},
    {"extended-years", no_argument, nullptr, kOptExtendedYears},
    {"model", required_argument, nullptr, kOptModel},
    {"help", no_argument, nullptr, kOptHelp},
    {"version", no_argument, nullptr, kOptVersion},
    {nullptr, 0, nullptr, 0},
};

// A year the model can work in: the span's sidereal table holds it and the year before it.
bool yearUsable(int year, orbit::YearSpan span) {
  // Tries the year on a scratch observer, so the caller's tables are left alone.
  const int window = orbit::twoDigitYearWindow(span);
  orbit::Observer observer;
  observer.options.years = span;
  // The window test comes first because two digits alone are ambiguous: 1999 and 2099 both give
  // 99. Outside the window the result is false without a load being tried.
  return year >= window && year < window + 100 &&
         orbit::loadYears(observer, static_cast<float>(year % 100), static_cast<double>(year)) ==
             orbit::SiderealCheck::ok;
}

// The last second of the request's span.
UtcSeconds spanEnd(const Request& request) {
  // The length in days is a double, so the product is rounded to the nearest whole second rather
  // than cut.
  return request.start + static_cast<UtcSeconds>(std::llround(request.days * passes::kDaySeconds));
}

// The first and the last usable year, for the refusal.
std::pair<int, int> usableYears(orbit::YearSpan span) {
  // A first year of 0 means that none has been found yet; if no year in the window is usable, the
  // result is {0, 0}.
  int first = 0, last = 0;
  const int window = orbit::twoDigitYearWindow(span);
  for (int y = window; y < window + 100; ++y) {
    if (!yearUsable(y, span)) continue;
    if (first == 0) first = y;
    last = y;
  }
  return {first, last};
}

// The bytes of a data file: a regular file, never waited on, whose size is a whole number
// of records (at least one) of `recordLength` bytes, or at least one record when `whole`
// is false. Nothing, with the reason, otherwise.
std::optional<std::string> readFile(const std::string& path, std::size_t recordLength, bool whole,
                                    std::string& reason) {
  std::string bytes;
  try {
    // A FileError becomes a reason and an empty result here, so the caller prints one line and
    // returns 1 without handling exceptions.
    bytes = tool_common::readRegularFile(path);
  } catch (const tool_common::FileError& e) {
    reason = e.what();
    return std::nullopt;
  }
  // The lower bound is needed beside the remainder test, because an empty file has a remainder of
  // 0 and would pass as whole records. With records of 100 bytes, 250 bytes are refused when
  // `whole` is true and accepted when it is false.
  if (bytes.size() < recordLength || (whole && bytes.size() % recordLength != 0)) {
    reason = "cannot read " + path + ": it holds " + std::to_string(bytes.size()) +
             (bytes.size() == 1 ? " byte" : " bytes") + ", not " +
             (whole ? "whole records" : "a record") + " of " + std::to_string(recordLength) +
             " bytes";
    return std::nullopt;
  }
  return bytes;
}

// A satellite's name as the tool writes it: a stored control character stands as "?".
std::string shown(const std::string& name) {
  return tool_common::terminalText(name);
}

// A CSV field: quoted where it holds a comma or a quote.
std::string csvField(const std::string& text) {
  // Inside the quotes a quote is doubled, so the name A"B is written as "A""B". A name with
  // neither a comma nor a quote is returned unchanged.
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// One decimal, rounded by printf: 7.96 gives "8.0". The float is widened explicitly because a
// variadic call passes a double anyway.
std::string fixed1(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

std::string clockTime(UtcSeconds t) {
  return passes::clockTimeText(t);
}

// Hours are not padded and do not wrap into days, while minutes and seconds take two digits: 3725
// seconds gives "1:02:05" and 90000 gives "25:00:00".
std::string duration(UtcSeconds seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// Satellites that stay up have no AOS or LOS to fill a row with, so they get a line of their own
// above the table header.
void writeText(const PassList& list, std::ostream& out) {
  char line[160];
  for (const std::string& name : list.alwaysUp) {
    std::snprintf(line, sizeof line, "%-10s  above the horizon for the whole span\n",
                  shown(name).c_str());
    out << line;
  }
  // The field widths repeat those of the row format below, and must change with them to keep the
  // columns aligned. A name longer than 10 characters is not cut; it pushes the rest of its row to
  // the right.
  std::snprintf(line, sizeof line, "%-10s  %-19s  %5s  %-8s  %4s  %-8s  %5s  %s\n", "SATELLITE",
                "AOS (UTC)", "AZ", "HIGHEST", "EL", "LOS", "AZ", "DURATION");
  out << line;
  for (const ListedPass& p : list.passes) {
    // Makes 1999-12-01T00:00:00Z into "1999-12-01 00:00:00": the first 19 characters leave out the
    // Z, and index 10 is the T.
    std::string aos = passes::isoText(p.pass.aos.t).substr(0, 19);
    aos[10] = ' ';
    std::snprintf(line, sizeof line, "%-10s  %s  %5s  %s  %4s  %s  %5s  %s\n",
                  shown(p.name).c_str(), aos.c_str(), fixed1(p.pass.aos.azimuth).c_str(),
                  clockTime(p.pass.highest.t).c_str(), fixed1(p.pass.highest.elevation).c_str(),
                  clockTime(p.pass.los.t).c_str(), fixed1(p.pass.los.azimuth).c_str(),
                  duration(p.pass.duration()).c_str());
    out << line;
  }
}

// Writes only the header and the passes. Satellites that are up for the whole span are reported by
// runPasses on the error stream, so that each line after the header has the same columns.
void writeCsv(const PassList& list, std::ostream& out) {
  out << kCsvHeader;
  for (const ListedPass& p : list.passes) {
    out << csvField(shown(p.name)) << ',' << passes::isoText(p.pass.aos.t) << ','
        << fixed1(p.pass.aos.azimuth) << ',' << passes::isoText(p.pass.highest.t) << ','
        << fixed1(p.pass.highest.elevation) << ',' << passes::isoText(p.pass.los.t) << ','
        << fixed1(p.pass.los.azimuth) << ',' << p.pass.duration() << '\n';
  }
}

// The whole sets beside the element file; none when there is no such file. A file that
// cannot be read is named on `err`, and the slots then run on their records.
std::vector<elements::WholeSet> readWholeSetsBeside(const Request& request, std::ostream& err) {
  const std::string path = elements::wholeSetsPath(request.elementFile);
  // Tells an absent file from a faulty one: a path that does not open gives an empty list without
  // a message, since working without whole sets is normal.
  std::ifstream probe(path, std::ios::binary);
  if (!probe) return {};
  try {
    return elements::readWholeSets(tool_common::readRegularFile(path));
  } catch (const tool_common::FileError& e) {
    err << "orbitdesk-passes: " << e.what() << "; the satellites run on their records\n";
    return {};
  } catch (const elements::WholeSetError& e) {
    err << "orbitdesk-passes: " << path << ": " << e.what()
        << "; the satellites run on their records\n";
    return {};
  }
}

// Prints the message and returns the exit status together, so that readOptions can leave with a
// single return statement.
int wrongArgument(std::ostream& err, const std::string& what) {
  err << "orbitdesk-passes: " << what << " (see orbitdesk-passes --help)\n";
  return 2;
}

// Reads the options into `request`; 0 to go on, otherwise the exit status (-1 for done).
int readOptions(int argc, char** argv, UtcSeconds now, Request& request, std::ostream& out,
                std::ostream& err) {
  // The default start, which --start replaces. The years and the model are kept in locals until
  // the loop ends, because the two options affect each other and may come in either order.
  request.start = now;
  bool extendedYears = false;
  std::optional<orbit::ModelChoice> model;
  // Silences getopt's own messages; the tool words its refusals itself through wrongArgument.
  opterr = 0;
  optind = 0;  // 0: getopt starts afresh, also on a second command line in one process
  for (;;) {
    // Remembers where the scan stood before the call, since getopt_long moves optind past the word
    // and the refusal below has to quote it. On the first round optind is 0, and the first word to
    // quote is argv[1].
    const int previous = optind == 0 ? 1 : optind;
    // The empty string declares no short options, so a word such as -x ends in the default case,
    // as does an option that lacks its value.
    const int id = getopt_long(argc, argv, "", kLongOptions, nullptr);
    if (id == -1) break;
    const std::string word = argv[previous < argc ? previous : argc - 1];
    switch (id) {
      case kOptStart: {
        const std::optional<UtcSeconds> start = passes::parseIsoText(optarg);
        if (!start) return wrongArgument(err, "--start wants a UTC time as 1999-12-01T00:00:00Z");
        request.start = *start;
        break;
      }
      case kOptDays: {
        const std::optional<double> days = numbers::readWholeNumber(optarg);
        if (!days || *days <= 0 || *days > kMostDays) {
          return wrongArgument(err, "--days wants a number of days above 0 and up to 3660");
        }
        request.days = *days;
        break;
      }
      case kOptMinElevation: {
        const std::optional<double> degrees = numbers::readWholeNumber(optarg);
        if (!degrees || *degrees < 0 || *degrees > 90) {
          return wrongArgument(err, "--min-elevation wants degrees from 0 to 90");
        }
        request.minElevation = static_cast<float>(*degrees);
        break;
      }
      case kOptSatellite:
        request.satellite = optarg;
        break;
      case kOptCsv:
        request.csv = true;
        break;
      case kOptElements:
        request.elementFile = optarg;
        break;
      case kOptStation:
        request.stationFile = optarg;
        break;
      case kOptExtendedYears:
        extendedYears = true;
        break;
      case kOptModel: {
        const std::string name = optarg;
        if (name == "classic") {
          model = orbit::ModelChoice::classic;
        } else if (name == "sgp4") {
          model = orbit::ModelChoice::sgp4;
        } else {
          return wrongArgument(err, "--model wants classic or sgp4");
        }
        break;
      }
      case kOptHelp:
        // Takes effect as soon as it is reached: later words are not examined, but a wrong
        // argument before it has already been refused. runPasses turns the -1 into exit status 0.
        out << kUsage;
        return -1;
      case kOptVersion:
        out << kVersion << '\n';
        return -1;
      default:
        return wrongArgument(err, "unknown argument '" + word + "'");
    }
  }
  // getopt_long moves words that are not options to the end of argv, so anything left from optind
  // on is a stray word, which this tool does not take.
  if (optind < argc)
    return wrongArgument(err, std::string("unknown argument '") + argv[optind] + "'");
  // sgp4 is the model of the extended years, and works in them.
  request.model.model =
      model.value_or(extendedYears ? orbit::ModelChoice::sgp4 : orbit::ModelChoice::classic);
  // The years follow from either option. --model sgp4 alone gives the extended years;
  // --extended-years with --model classic gives the classic model in the extended years; neither
  // gives classic for both.
  const bool extended = extendedYears || request.model.model == orbit::ModelChoice::sgp4;
  request.model.years = extended ? orbit::YearSpan::extended : orbit::YearSpan::classic;
  return 0;
}

}  // namespace

// Stops at the first end mark rather than skipping it, so an entry's index in the result equals
// its slot in the file. runPasses depends on that when it matches whole sets to records.
std::vector<orbit::SatelliteEntry> readSatellites(const std::string& bytes) {
  std::vector<orbit::SatelliteEntry> sets;
  for (int k = 0; k < elements::kElementSlots; ++k) {
    elements::ElementRecord record{};
    const std::size_t from = static_cast<std::size_t>(k) * elements::kElementRecordLength;
    // Bounded by the record and by the input, so a file with fewer slots is not read past its end;
    // bytes that are missing stay zero.
    for (std::size_t b = 0; b < record.size() && from + b < bytes.size(); ++b) {
      record[b] = static_cast<std::uint8_t>(bytes[from + b]);
    }
    orbit::ElementSet set = elements::decodeElementRecord(record);
    // The end test and the stored name both use the text as shown, which is also what --satellite
    // is compared with.
    const std::string name = console::shownText(elements::tableName(set.name));
    if (name == "END" || record[0] == ' ') break;
    set.name = name;
    orbit::SatelliteEntry entry;
    // Assigns only the ElementSet part of the entry; the members that SatelliteEntry adds keep
    // their initial values.
    static_cast<orbit::ElementSet&>(entry) = set;
    sets.push_back(entry);
  }
  return sets;
}

orbit::GroundStation readStation(const std::string& bytes) {
  station::StationBytes raw{};
  // Bytes beyond the station record are ignored, which is why runPasses asks only for at least one
  // record in this file.
  for (std::size_t b = 0; b < raw.size() && b < bytes.size(); ++b) {
    raw[b] = static_cast<std::uint8_t>(bytes[b]);
  }
  const station::StationRecord record = station::decodeStationRecord(raw);
  orbit::GroundStation g;
  g.latitude = record.latitude;
  g.westLongitude = record.westLongitude;
  g.heightM = static_cast<double>(record.heightM);
  return g;
}

// Works through the satellites one at a time, so a numeric failure in one leaves the others
// untouched. Passes come out in satellite order and are sorted by rise time at the end.
PassList listPasses(const Request& request, const std::vector<orbit::SatelliteEntry>& satellites,
                    const orbit::GroundStation& station, std::ostream* progress,
                    const std::vector<std::optional<orbit::sgp4::Elements>>& whole) {
  PassList list;
  const UtcSeconds end = spanEnd(request);
  const int firstYear = passes::civilTime(request.start).year;
  const int lastYear = passes::civilTime(end).year;
  // runPasses has checked every year of the span.
  orbit::Observer observer = orbit::makeObserver(station, request.model);
  // Passes the year both ways: 1999 goes in as 99 and as 1999. The result is not looked at, so the
  // caller must have made sure that the year loads.
  orbit::loadYears(observer, static_cast<float>(firstYear % 100), static_cast<double>(firstYear));

  // The model is asked only about years it can work in: a pass in progress is followed
  // back no further than the epoch year's start, and on no further than a usable year.
  UtcSeconds latest = end + passes::kPassMargin;
  if (!yearUsable(lastYear + 1, request.model.years))
    latest = std::min(latest, orbit::januaryFirst(lastYear + 1) - 1);

  // Depends only on the start year, so it is worked out once for the whole list.
  const bool yearBeforeUsable = yearUsable(firstYear - 1, request.model.years);
  int k = 0;
  for (const orbit::SatelliteEntry& entry : satellites) {
    // Counted before anything can skip the satellite, so that k - 1 remains its index in `whole`
    // even after an earlier one has failed.
    ++k;
    if (progress != nullptr) {
      *progress << "orbitdesk-passes: " << shown(entry.name) << " (" << k << " of "
                << satellites.size() << ")\n";
    }
    UtcSeconds earliest =
        orbit::januaryFirst(orbit::calendarYearOf(entry.epochYear, request.model.years));
    // The later of the two limits wins. For an epoch year of 2000 and a start of
    // 2000-01-01T00:00:00Z, earliest equals the start, so a pass already in progress is not
    // followed back into 1999.
    if (yearBeforeUsable) {
      earliest = std::max(earliest, request.start - passes::kPassMargin);
    } else {
      earliest = std::max(earliest, orbit::januaryFirst(firstYear));
    }
    passes::PassSearch search;
    // The inner handler exists to count the evaluations of a search that throws: the model is gone
    // by the time the outer handler runs. It rethrows, and the outer one turns a numbers::Failure
    // into an entry in `failed`; other exceptions leave the function.
    try {
      const std::size_t index = static_cast<std::size_t>(k - 1);
      const std::unique_ptr<orbit::Propagator> propagator = orbit::makePropagator(
          observer, entry, index < whole.size() ? whole[index] : std::nullopt);
      passes::SatelliteModel model(*propagator);
      try {
        search = passes::findPasses(model, request.start, end, earliest, latest);
      } catch (...) {
        list.evaluations += model.evaluations();
        throw;
      }
      list.evaluations += model.evaluations();
      // Unlike a failure, this does not drop the satellite: its passes are still listed, and the
      // caller adds a note with the first instant concerned.
      if (const std::optional<UtcSeconds> from = model.firstUnpropagated()) {
        list.unpropagated.push_back(UnpropagatedSatellite{entry.name, *from});
      }
    } catch (const numbers::Failure& failure) {
      // The orbit model fails for this set within the span, as the realtime table would.
      list.failed.push_back(FailedSatellite{entry.name, failure.code});
      // Skips the collecting below, so a satellite that failed contributes no passes, not even
      // those before the failure.
      continue;
    }
    list.unbounded += search.unbounded;
    if (search.alwaysUp) list.alwaysUp.push_back(entry.name);
    // The minimum elevation is applied here, after the search, and only to passes; a satellite
    // that is up for the whole span is reported whatever its elevation.
    for (const passes::Pass& pass : search.passes) {
      if (pass.highest.elevation >= request.minElevation) {
        list.passes.push_back(ListedPass{entry.name, pass});
      }
    }
  }
  // Stable, so passes that rise in the same second keep the order of their satellites in the
  // element file.
  std::stable_sort(
      list.passes.begin(), list.passes.end(),
      [](const ListedPass& a, const ListedPass& b) { return a.pass.aos.t < b.pass.aos.t; });
  return list;
}

int runPasses(int argc, char** argv, UtcSeconds now, std::ostream& out, std::ostream& err) {
  Request request;
  const int status = readOptions(argc, argv, now, request, out, err);
  // A negative status means that help or the version was printed, which counts as success.
  if (status != 0) return status < 0 ? 0 : status;

  // Every year of the span must be one the sidereal table holds, with the year before.
  const UtcSeconds end = spanEnd(request);
  const int firstYear = passes::civilTime(request.start).year;
  // Includes the year of the last second: a start of 1999-12-31T12:00:00Z with one day checks both
  // 1999 and 2000. The first year that cannot be used ends the run.
  for (int year = firstYear; year <= passes::civilTime(end).year; ++year) {
    if (yearUsable(year, request.model.years)) continue;
    const auto [first, last] = usableYears(request.model.years);
    err << "orbitdesk-passes: " << year << " is not a year of the sidereal table, which covers "
        << first << " to " << last;
    // The hint is added only when the extended years would accept this very year, so it never
    // suggests an option that would refuse it too.
    if (request.model.years == orbit::YearSpan::classic &&
        yearUsable(year, orbit::YearSpan::extended)) {
      const auto [from, to] = usableYears(orbit::YearSpan::extended);
      err << "; --extended-years covers " << from << " to " << to;
    }
    err << "\n";
    return 1;
  }

  // Only regular files of whole records: a directory, a FIFO or a device is refused
  // without waiting on it, and an empty or short station file is not read as 0 N, 0 W.
  if (request.elementFile.empty()) request.elementFile = tool_common::defaultDataFile("SATKEP.DAT");
  if (request.stationFile.empty()) request.stationFile = tool_common::defaultDataFile("SATGRD.DAT");
  std::string reason;
  const std::optional<std::string> elementBytes = readFile(
      request.elementFile, static_cast<std::size_t>(elements::kElementRecordLength), true, reason);
  if (!elementBytes) {
    err << "orbitdesk-passes: " << shown(reason) << "\n";
    return 1;
  }
  const std::optional<std::string> stationBytes = readFile(
      request.stationFile, static_cast<std::size_t>(station::kStationRecordLength), false, reason);
  if (!stationBytes) {
    err << "orbitdesk-passes: " << shown(reason) << "\n";
    return 1;
  }

  // SGP4 runs on the whole sets beside the element file, where a slot has its own.
  std::vector<elements::WholeSet> wholeSets;
  if (request.model.model == orbit::ModelChoice::sgp4)
    wholeSets = readWholeSetsBeside(request, err);

  // The element sets admitted as the program admits them for the start year.
  const float year2 = static_cast<float>(firstYear % 100);
  std::vector<orbit::SatelliteEntry> satellites;
  std::vector<std::optional<orbit::sgp4::Elements>> whole;
  // Counts the records read, not those kept. With --satellite naming the third record, index is 2
  // while the satellite becomes entry 0 of `satellites`; the whole set must be looked up with the
  // former.
  std::size_t slot = 0;
  for (const orbit::SatelliteEntry& entry : readSatellites(*elementBytes)) {
    const std::size_t index = slot++;
    if (!request.satellite.empty() && entry.name != request.satellite) continue;
    // Judged against the start year alone, even when the span runs into the next one: a start in
    // 1999 admits sets of 99 and 98. The years have two digits, so the year before 00 cannot be
    // had by subtracting 1, and precedingYear supplies it.
    if (entry.epochYear != year2 &&
        entry.epochYear != orbit::precedingYear(year2, request.model.years)) {
      err << "orbitdesk-passes: " << shown(entry.name) << ": element set of "
          << orbit::calendarYearOf(entry.epochYear, request.model.years) << ", neither "
          << firstYear << " nor the year before; left out\n";
      continue;
    }
    // Checked before the search, so such a set gets a message with the likely cause instead of a
    // failure code.
    if (!orbit::canPropagate(entry)) {
      err << "orbitdesk-passes: " << shown(entry.name)
          << ": element set cannot be computed (eccentricity or mean motion); left out\n";
      continue;
    }
    // Both lists grow together, with an empty optional where the record has no whole set;
    // listPasses pairs them by index.
    satellites.push_back(entry);
    const elements::WholeSet* set = elements::wholeSetOfRecord(entry, wholeSets, index);
    whole.push_back(set != nullptr ? std::optional(elements::sgp4Elements(*set)) : std::nullopt);
  }
  // Also reached when the satellites were found but left out above, in which case their own
  // messages come first.
  if (satellites.empty()) {
    if (!request.satellite.empty()) {
      err << "orbitdesk-passes: no satellite " << shown(request.satellite) << " to list in "
          << request.elementFile << "\n";
    } else {
      err << "orbitdesk-passes: no satellite to list in " << request.elementFile << "\n";
    }
    return 1;
  }

  // The age is taken against the clock, not against --start, so listing a past span can still warn
  // about sets that were fresh at that time.
  for (const orbit::SatelliteEntry& entry : satellites) {
    tool_common::warnIfStale(err, "orbitdesk-passes", shown(entry.name), entry, now);
  }
  // The progress lines go to the error stream, so they do not mix with the list; 31 days shows
  // none and 32 does.
  const PassList list = listPasses(request, satellites, readStation(*stationBytes),
                                   request.days > kProgressDays ? &err : nullptr, whole);
  if (request.csv) {
    writeCsv(list, out);
    for (const std::string& name : list.alwaysUp) {
      err << "orbitdesk-passes: " << shown(name) << " is above the horizon for the whole span\n";
    }
  } else {
    writeText(list, out);
  }
  // These notes follow the list and do not change the exit status: a run that got this far returns
  // 0 even if satellites failed or no pass was found.
  for (const FailedSatellite& f : list.failed) {
    err << "orbitdesk-passes: " << shown(f.name) << ": the orbit model fails with code "
        << numbers::codeNumber(f.code) << " within the span; left out\n";
  }
  for (const UnpropagatedSatellite& u : list.unpropagated) {
    err << "orbitdesk-passes: " << u.name << ": SGP4 cannot compute it at instants from "
        << passes::isoText(u.from) << " (decayed, say); it counts as below the horizon at those\n";
  }
  if (list.unbounded > 0) {
    err << "orbitdesk-passes: " << list.unbounded
        << " pass(es) longer than a day beyond the span are not listed\n";
  }
  return 0;
}

}  // namespace passes_tool
