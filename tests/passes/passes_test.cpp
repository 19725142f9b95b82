// orbitdesk-passes: AOS and LOS where the realtime table's elevation changes sign, the
// highest second of each pass, a satellite that never rises, a geostationary one, a span
// across a year end, the refusals, and the UTC texts.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "elements/element_record.hpp"
#include "orbit/instant.hpp"
#include "orbit/model.hpp"
#include "orbit/observer.hpp"
#include "passes_tool.hpp"
#include "station/station_record.hpp"
#include "support/worked_example.hpp"
#include "tool_run.hpp"

namespace {

using orbit::UtcSeconds;

using passes_test::Result;
using passes_test::runTool;

// Without ORBITDESK_SOURCE_DIR the path starts at ".", so the tests that use the bundled data then
// have to run from the directory that holds data/.
std::string bundled(const std::string& file) {
  const char* source = std::getenv("ORBITDESK_SOURCE_DIR");
  return std::string(source != nullptr ? source : ".") + "/data/" + file;
}

// The stream's state is not checked: a file that cannot be opened comes back as an empty string,
// and the reader the bytes go to has to notice. Binary mode keeps the record bytes as they are
// stored.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The satellites of an element file by name.
std::map<std::string, orbit::SatelliteEntry> satellitesOf(const std::string& path) {
  std::map<std::string, orbit::SatelliteEntry> out;
  // A name that occurs twice keeps its last entry, since the assignment replaces the earlier one.
  for (const orbit::SatelliteEntry& e : passes_tool::readSatellites(readAll(path))) out[e.name] = e;
  return out;
}

// The realtime table's numbers for one satellite at whole seconds, from the clock's texts.
struct TableModel {
  orbit::Observer observer;
  // The year is given by its last two digits: 99 for 1999, and 26 for 2026 with the extended span.
  TableModel(const orbit::GroundStation& g, float year2,
             orbit::YearSpan span = orbit::YearSpan::classic)
      : observer(orbit::makeObserver(g, {.years = span})) {
    // at() hands this sidereal table to the model on each call, so it is loaded here, before the
    // first fix. It is loaded once for the given year and stays the same however far the asked
    // instants run on.
    orbit::loadSiderealTable(year2, observer.sidereal, span);
  }
  // The entry comes in by value, so nothing done to it during one fix can reach the caller's set
  // or the fix for the next second.
  orbit::SatelliteFix at(orbit::SatelliteEntry entry, UtcSeconds t) {
    return orbit::realtimeFix(entry, observer.constants, observer.vector, observer.sidereal,
                              orbit::clockDateText(t), orbit::clockTimeText(t));
  }
};

orbit::GroundStation stationOf(const std::string& path) {
  return passes_tool::readStation(readAll(path));
}

// Splits at each comma and knows nothing of quotes, so a quoted name such as "A,B" would fall into
// two cells; use it only on lists whose names have no comma. The header is row 0, and an empty
// text gives no rows.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string f; std::getline(cells, f, ',');) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

// The tool's columns are compared as text, so the model's number has to go through the same
// rounding to one decimal first.
std::string oneDecimal(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
  return text;
}

// Every listed pass against the model, second by second; returns how many there were.
int checkListedPasses(const std::string& csv, std::map<std::string, orbit::SatelliteEntry> sets,
                      TableModel& model) {
  const auto rows = csvRows(csv);
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "satellite,aos_utc,aos_azimuth,max_utc,max_elevation,los_utc,los_azimuth,duration_s");
  // The list is one sequence in order of AOS across all satellites, not grouped by satellite. Zero
  // lies before any AOS of the years used here, so the first row passes.
  UtcSeconds previousAos = 0;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const auto& f = rows[k];
    SCOPED_TRACE(f[0] + " " + f[1]);
    // The checks here are EXPECT and not ASSERT because gtest's fatal assertions return without a
    // value, which a function returning int does not allow.
    EXPECT_EQ(f.size(), 8u);
    // A name in the list that is not among the sets makes at() throw, which gtest reports as a
    // failure of the test.
    const orbit::SatelliteEntry& entry = sets.at(f[0]);
    const UtcSeconds aos = *orbit::parseIsoText(f[1]);
    const UtcSeconds top = *orbit::parseIsoText(f[3]);
    const UtcSeconds los = *orbit::parseIsoText(f[5]);
    EXPECT_GE(aos, previousAos);
    previousAos = aos;
    // These four checks pin both ends to the second: AOS is the first second at or above 0 degrees
    // and LOS the last one, so the seconds just outside must be below. An elevation of exactly 0
    // counts as up.
    EXPECT_LT(model.at(entry, aos - 1).elevation, 0.0f);
    EXPECT_GE(model.at(entry, aos).elevation, 0.0f);
    EXPECT_GE(model.at(entry, los).elevation, 0.0f);
    EXPECT_LT(model.at(entry, los + 1).elevation, 0.0f);
    EXPECT_EQ(f[2], oneDecimal(model.at(entry, aos).azimuth));
    EXPECT_EQ(f[6], oneDecimal(model.at(entry, los).azimuth));
    // The duration is the difference of the two instants, not the count of seconds that are up:
    // 09:15:59 to 09:26:03 gives 604, though 605 whole seconds lie in the pass.
    EXPECT_EQ(f[7], std::to_string(los - aos));
    UtcSeconds best = aos;
    // Below any possible elevation, so the second of AOS is always taken as the first candidate.
    float highest = -91.0f;
    for (UtcSeconds t = aos; t <= los; ++t) {
      const float e = model.at(entry, t).elevation;
      // The strict comparison keeps the earliest second when several share the highest elevation,
      // and the tool's max_utc must name that same one.
      if (e > highest) {
        highest = e;
        best = t;
      }
    }
    EXPECT_EQ(top, best);
    EXPECT_EQ(f[4], oneDecimal(highest));
  }
  // The header row is not a pass. An empty output would give -1, which fails the callers' lower
  // bounds as well.
  return static_cast<int>(rows.size()) - 1;
}

TEST(PassList, BundledDataOnADayOf1999) {
  const Result r = runTool({"--start", "1999-12-01T00:00:00Z", "--csv", "--elements",
                            bundled("SATKEP.DAT"), "--station", bundled("SATGRD.DAT")});
  ASSERT_EQ(r.status, 0) << r.err;
  TableModel model(stationOf(bundled("SATGRD.DAT")), 99);
  const auto sets = satellitesOf(bundled("SATKEP.DAT"));
  // The per-row checks would pass on a list without rows, so the count is checked too.
  EXPECT_GT(checkListedPasses(r.out, sets, model), 20);

  // No pass is missed: every rising of the first six hours, second by second, is listed.
  const UtcSeconds start = *orbit::parseIsoText("1999-12-01T00:00:00Z");
  // Each satellite is stepped through 21600 seconds here, one model call per second, which is why
  // the search for missed passes covers only part of the listed span.
  const UtcSeconds end = start + 6 * 3600;
  std::vector<std::string> rises, listed;
  for (const auto& [name, entry] : sets) {
    // A satellite already up at the start has no sign change there, so it yields no rising until
    // it has set and come up again.
    float before = model.at(entry, start).elevation;
    for (UtcSeconds t = start + 1; t <= end; ++t) {
      const float e = model.at(entry, t).elevation;
      if (before < 0.0f && e >= 0.0f) rises.push_back(name + " " + passes::isoText(t));
      before = e;
    }
  }
  for (const auto& row : csvRows(r.out)) {
    // The header's "aos_utc" does not parse as a time and is dropped here without a special case.
    // The start itself is excluded because the loop above can find a rising at start + 1 at the
    // earliest.
    const std::optional<UtcSeconds> aos = orbit::parseIsoText(row[1]);
    if (aos && *aos > start && *aos <= end) listed.push_back(row[0] + " " + row[1]);
  }
  // The risings were gathered satellite by satellite and the list runs by AOS, so both are sorted
  // before they are compared. Comparing whole vectors catches a missing, an extra and a doubled
  // pass alike.
  std::sort(rises.begin(), rises.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, rises);
}

// A directory with an element file of the given sets and the worked station.
struct Fixture {
  Fixture() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/orbitdesk-passes-XXXXXX";
    dir = mkdtemp(name);
    // Several tests compare the tool's reading of this record with a model built from
    // worked::station(), so both must describe the same place.
    station::StationRecord s{"ODK1", "TESTFIELD", 100.0f, 75.0f, 40.0f};
    const station::StationBytes bytes = station::encodeStationRecord(s);
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // test runs the tool on it.
    std::ofstream(dir + "/SATGRD.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // Takes everything in the directory along, including the FIFOs and odd files a test adds, so the
  // fixture has to outlive each run that reads from it.
  ~Fixture() { std::system(("rm -rf '" + dir + "'").c_str()); }
  // Opening the stream truncates the file, so a second call replaces the sets and does not add to
  // them.
  void write(const std::vector<orbit::ElementSet>& sets) {
    std::ofstream out(dir + "/SATKEP.DAT", std::ios::binary);
    for (const orbit::ElementSet& set : sets) {
      const elements::ElementRecord record = elements::encodeElementRecord(set);
      out.write(reinterpret_cast<const char*>(record.data()), record.size());
    }
    // A record named END closes the file. Two sets therefore make three records, 3 * 56 = 168
    // bytes.
    const elements::ElementRecord end = elements::encodeElementRecord(orbit::ElementSet{"END"});
    out.write(reinterpret_cast<const char*>(end.data()), end.size());
  }
  std::vector<std::string> files() const {
    return {"--elements", dir + "/SATKEP.DAT", "--station", dir + "/SATGRD.DAT"};
  }
  std::string dir;
};

// Takes the worked set and overrides only the fields below; the node and the others keep the
// worked values unless a test changes them.
orbit::ElementSet circular(std::string name, float inclination, double meanMotion) {
  orbit::ElementSet s = worked::elementSet(std::move(name));
  s.epochYear = 99;
  // Day 335.0 of 1999 is 1 December at 00:00 (334 days come before it), the instant most of these
  // tests start from, so the sets are fresh at the span's start.
  s.epochDay = 335.0;
  s.inclination = inclination;
  s.eccentricity = 0.0f;
  // In revolutions a day: 14.2 gives a period of about 101 minutes, 1.0027379 one of about 1436
  // minutes, a sidereal day.
  s.meanMotion = meanMotion;
  return s;
}

TEST(PassList, NeverRisingAndGeostationarySatellites) {
  Fixture fixture;
  // An equatorial orbit 800 km up never clears the horizon at 40 degrees north.
  const orbit::ElementSet low = circular("EQUATOR", 0.0f, 14.2);
  // A geostationary one, its node turned until it stands over the station's longitude.
  orbit::ElementSet geo = circular("GEO", 0.0f, 1.0027379);
  TableModel model(worked::station(), 99);
  const UtcSeconds start = *orbit::parseIsoText("1999-12-01T00:00:00Z");
  float best = -91.0f;
  // With no inclination, turning the node by 5 degrees shifts the satellite 5 degrees along the
  // equator, so one of the 72 steps comes within 2.5 degrees of the station's longitude.
  for (float raan = 0.0f; raan < 360.0f; raan += 5.0f) {
    orbit::SatelliteEntry e;
    // Assigning through the base reference fills only the element set's part of the entry; what
    // SatelliteEntry adds keeps its defaults.
    static_cast<orbit::ElementSet&>(e) = geo;
    e.raan = raan;
    const float el = model.at(e, start).elevation;
    if (el > best) {
      best = el;
      geo.raan = raan;
    }
  }
  // From 40 degrees north a geostationary satellite due south stands about 44 degrees high. The
  // margin above 0 makes sure the search found a satellite that is well up, not one grazing the
  // horizon.
  ASSERT_GT(best, 30.0f);
  // Written only after the search, since geo gets its final node there.
  fixture.write({low, geo});

  std::vector<std::string> words = {"--start", "1999-12-01T00:00:00Z", "--days", "2"};
  for (const std::string& w : fixture.files()) words.push_back(w);
  const Result text = runTool(words);
  EXPECT_EQ(text.status, 0) << text.err;
  // In the table form the notice about GEO is part of the standard output, ahead of the header.
  // EQUATOR, which never rises, gets neither a row nor a notice.
  EXPECT_EQ(text.out,
            "GEO         above the horizon for the whole span\n"
            "SATELLITE   AOS (UTC)               AZ  HIGHEST     EL  LOS          AZ  DURATION\n");
  words.push_back("--csv");
  const Result csv = runTool(words);
  EXPECT_EQ(csv.out,
            "satellite,aos_utc,aos_azimuth,max_utc,max_elevation,los_utc,los_azimuth,duration_s\n");
  // With --csv the same notice moves to standard error, so that standard output holds nothing but
  // CSV rows.
  EXPECT_EQ(csv.err, "orbitdesk-passes: GEO is above the horizon for the whole span\n");
}

TEST(PassList, ASetTheModelFailsForIsLeftOutWithALine) {
  Fixture fixture;
  orbit::ElementSet fast = circular("FAST", 98.7f, 1e30);  // no orbit: the model overflows
  fixture.write({fast, circular("POLAR", 98.7f, 14.2)});
  std::vector<std::string> words = {"--start", "1999-12-01T00:00:00Z", "--csv"};
  for (const std::string& w : fixture.files()) words.push_back(w);
  const Result r = runTool(words);
  // One set the model fails for does not fail the run: it is named, and the other satellites are
  // still listed.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "orbitdesk-passes: FAST: the orbit model fails with code 6 within the span; left "
            "out\n");
  // The leading newline ties the name to the start of a row after the header.
  EXPECT_NE(r.out.find("\nPOLAR,"), std::string::npos);
}

TEST(PassList, ALongSpanShowsProgressOnStandardError) {
  Fixture fixture;
  fixture.write({circular("EQUATOR", 0.0f, 14.2), circular("POLAR", 98.7f, 14.2)});
  // 31 days stay silent and 40 report one line for each satellite, even for EQUATOR, which has no
  // passes. Counted from 1 November, 40 days end on 11 December, still within 1999, so no year
  // refusal gets in the way.
  for (const char* days : {"31", "40"}) {
    std::vector<std::string> words = {"--start", "1999-11-01T00:00:00Z", "--days", days, "--csv"};
    for (const std::string& w : fixture.files()) words.push_back(w);
    const Result r = runTool(words);
    EXPECT_EQ(r.status, 0);
    // One side is made a std::string because comparing two const char pointers would compare
    // addresses, not the texts.
    EXPECT_EQ(r.err,
              std::string(days) == "31"
                  ? ""
                  : "orbitdesk-passes: EQUATOR (1 of 2)\norbitdesk-passes: POLAR (2 of 2)\n");
  }
}

TEST(PassList, ASpanAcrossAYearEnd) {
  Fixture fixture;
  orbit::ElementSet set = worked::elementSet("WORKED");
  set.epochYear = 98;
  // Day 365.0 of 1998 is 31 December at 00:00, twelve hours before the span starts.
  set.epochDay = 365.0;
  fixture.write({set});
  std::vector<std::string> words = {"--start", "1998-12-31T12:00:00Z", "--csv"};
  for (const std::string& w : fixture.files()) words.push_back(w);
  const Result r = runTool(words);
  ASSERT_EQ(r.status, 0) << r.err;
  // The model of a realtime mode entered in 1998, the clock running on into 1999.
  TableModel model(worked::station(), 98);
  orbit::SatelliteEntry entry;
  static_cast<orbit::ElementSet&>(entry) = set;
  EXPECT_GT(checkListedPasses(r.out, {{"WORKED", entry}}, model), 3);
  // The leading comma ties the match to a time field. Both years have to appear, or the list would
  // not have crossed the year end at all.
  EXPECT_NE(r.out.find(",1998-12-31T"), std::string::npos);
  EXPECT_NE(r.out.find(",1999-01-01T"), std::string::npos);
}

TEST(PassList, ExtendedYearsAsTheProgramHasThem) {
  Fixture fixture;
  orbit::ElementSet set = worked::elementSet("WORKED");
  set.epochYear = 26;  // 2026
  fixture.write({set});
  std::vector<std::string> words = {"--start", "2026-04-10T12:00:00Z", "--csv"};
  for (const std::string& w : fixture.files()) words.push_back(w);
  // Without --extended-years the year is refused even though the set itself is of 2026, and the
  // message names the option that would cover it.
  const Result classic = runTool(words);
  EXPECT_EQ(classic.status, 1);
  EXPECT_EQ(classic.err,
            "orbitdesk-passes: 2026 is not a year of the sidereal table, which covers 1987 to "
            "1999; --extended-years covers 1987 to 2085\n");

  words.push_back("--extended-years");
  // The list is checked against TableModel, which runs the realtime model, so the classic one is
  // asked for by name.
  words.push_back("--model=classic");
  const Result extended = runTool(words);
  ASSERT_EQ(extended.status, 0) << extended.err;
  TableModel model(worked::station(), 26, orbit::YearSpan::extended);
  orbit::SatelliteEntry entry;
  static_cast<orbit::ElementSet&>(entry) = set;
  EXPECT_GT(checkListedPasses(extended.out, {{"WORKED", entry}}, model), 3);
  // The prefix matches any day from the 10th to the 19th, so it holds for passes before and after
  // midnight.
  EXPECT_NE(extended.out.find(",2026-04-1"), std::string::npos);

  // The extended table ends with 2085.
  const Result late = runTool({"--start", "2086-01-01T00:00:00Z", "--extended-years"});
  EXPECT_EQ(late.err,
            "orbitdesk-passes: 2086 is not a year of the sidereal table, which covers 1987 to "
            "2085\n");
}

// Status 1 stands for a well-formed request that cannot be met, by its years or its files, and 2
// for wrong arguments. The case of 1999-12-31T12:00:00Z starts in a covered year and is refused
// because its span runs into 2000.
TEST(PassList, RefusalsAndWrongArguments) {
  const struct {
    std::vector<std::string> words;
    int status;
    std::string err;
  } cases[] = {
      {{"--start", "2000-01-01T00:00:00Z"},
       1,
       "orbitdesk-passes: 2000 is not a year of the sidereal table, which covers 1987 to 1999; "
       "--extended-years covers 1987 to 2085\n"},
      {{"--start", "1999-12-31T12:00:00Z"},
       1,
       "orbitdesk-passes: 2000 is not a year of the sidereal table, which covers 1987 to 1999; "
       "--extended-years covers 1987 to 2085\n"},
      // No table holds 1985, the year before: the refusal has nothing to point to.
      {{"--start", "1986-06-01T00:00:00Z"},
       1,
       "orbitdesk-passes: 1986 is not a year of the sidereal table, which covers 1987 to 1999\n"},
      {{"--start", "1999-02-29T00:00:00Z"},
       2,
       "orbitdesk-passes: --start wants a UTC time as 1999-12-01T00:00:00Z (see "
       "orbitdesk-passes --help)\n"},
      {{"--days", "0"},
       2,
       "orbitdesk-passes: --days wants a number of days above 0 and up to 3660 (see "
       "orbitdesk-passes --help)\n"},
      {{"--model", "kepler"},
       2,
       "orbitdesk-passes: --model wants classic or sgp4 (see orbitdesk-passes --help)\n"},
      {{"--min-elevation", "91"},
       2,
       "orbitdesk-passes: --min-elevation wants degrees from 0 to 90 (see orbitdesk-passes "
       "--help)\n"},
      {{"--bogus"},
       2,
       "orbitdesk-passes: unknown argument '--bogus' (see orbitdesk-passes --help)\n"},
      {{"--start", "1999-12-01T00:00:00Z", "--satellite", "NOPE", "--elements",
        bundled("SATKEP.DAT"), "--station", bundled("SATGRD.DAT")},
       1,
       "orbitdesk-passes: no satellite NOPE to list in " + bundled("SATKEP.DAT") + "\n"},
      {{"--start", "1999-12-01T00:00:00Z", "--elements", "/nonexistent/SATKEP.DAT"},
       1,
       "orbitdesk-passes: cannot read /nonexistent/SATKEP.DAT: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    // The --bogus case has a single word, so the second one is read only where it exists.
    SCOPED_TRACE(c.words.front() + " " + (c.words.size() > 1 ? c.words[1] : ""));
    const Result r = runTool(c.words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    // A refusal leaves standard output empty, without even a header, so a program reading the list
    // never takes it for a list without passes.
    EXPECT_EQ(r.out, "");
  }
}

// Only regular files of whole records are read: a directory or a FIFO is refused at once
// (a FIFO without a writer used to hang the tool; one holding the whole sets is named and
// passed over), and a station file too short to hold
// the station is not taken for one at 0 N, 0 W.
TEST(PassList, FilesThatAreNoDataFilesAreRefused) {
  Fixture fixture;
  fixture.write({circular("POLAR", 98.7f, 14.2)});
  const std::string dir = fixture.dir;
  // Nothing ever opens this FIFO for writing, so a tool that simply opened it for reading would
  // block and the test would not end.
  ASSERT_EQ(::mkfifo((dir + "/FIFO").c_str(), 0600), 0);
  std::ofstream(dir + "/EMPTY");
  std::ofstream(dir + "/TEN") << "0123456789";
  // 100 bytes are one record of 56 and 44 left over, so this tests the remainder and not a file
  // shorter than a record.
  std::ofstream(dir + "/ODD") << std::string(100, 'A');
  const std::string elements = dir + "/SATKEP.DAT", station = dir + "/SATGRD.DAT";
  const struct {
    std::string elements, station, err;
  } cases[] = {
      {dir, station, "cannot read " + dir + ": it is a directory, not a regular file"},
      {dir + "/FIFO", station, "cannot read " + dir + "/FIFO: it is a FIFO, not a regular file"},
      {elements, dir + "/FIFO", "cannot read " + dir + "/FIFO: it is a FIFO, not a regular file"},
      {elements, dir + "/EMPTY",
       "cannot read " + dir + "/EMPTY: it holds 0 bytes, not a record of 42 bytes"},
      {elements, dir + "/TEN",
       "cannot read " + dir + "/TEN: it holds 10 bytes, not a record of 42 bytes"},
      {dir + "/EMPTY", station,
       "cannot read " + dir + "/EMPTY: it holds 0 bytes, not whole records of 56 bytes"},
      {dir + "/ODD", station,
       "cannot read " + dir + "/ODD: it holds 100 bytes, not whole records of 56 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const Result r = runTool(
        {"--start", "1999-12-01T00:00:00Z", "--elements", c.elements, "--station", c.station});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "orbitdesk-passes: " + c.err + "\n");
    EXPECT_EQ(r.out, "");
  }
  // The whole sets beside the element file as a FIFO: named, and the records run instead.
  ASSERT_EQ(::mkfifo((dir + "/SATKEP.OMM").c_str(), 0600), 0);
  // Unlike an unreadable element or station file, unreadable whole sets do not stop the run: the
  // status stays 0 and the message says what the satellites run on.
  const Result r = runTool({"--start", "1999-12-01T00:00:00Z", "--model", "sgp4", "--elements",
                            elements, "--station", station});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("orbitdesk-passes: cannot read " + dir +
                       "/SATKEP.OMM: it is a FIFO, not a regular file; the satellites run on "
                       "their records\n"),
            std::string::npos)
      << r.err;
}

// A stored name cannot act on the terminal or break a CSV line: a control character is
// shown as "?", and a name with a comma is quoted.
TEST(PassList, StoredNamesAreShownSafely) {
  Fixture fixture;
  // The first name holds ESC [2J, the ANSI sequence that clears a terminal's screen; the second
  // holds the CSV separator.
  fixture.write({circular("AO\x1b[2J", 98.7f, 14.2), circular("A,B", 98.7f, 14.2)});
  std::vector<std::string> words = {"--start", "1999-12-01T00:00:00Z"};
  for (const std::string& w : fixture.files()) words.push_back(w);
  const Result text = runTool(words);
  ASSERT_EQ(text.status, 0) << text.err;
  // Only the escape byte is replaced, one character for one, so the name keeps its six characters
  // and is padded to the twelve-column width like the others.
  EXPECT_NE(text.out.find("\nAO?[2J      1999-12-01 "), std::string::npos) << text.out;
  words.push_back("--csv");
  const Result csv = runTool(words);
  EXPECT_NE(csv.out.find("\nAO?[2J,1999-12-01T"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find("\n\"A,B\",1999-12-01T"), std::string::npos) << csv.out;
  // Both streams of both runs are searched, since a stored name can also reach standard error in a
  // message.
  EXPECT_EQ((text.out + text.err + csv.out + csv.err).find('\x1b'), std::string::npos);
}

// The age of each set to be listed, counted to the computer's clock, not to the span.
TEST(PassList, StaleSetsAreWarnedAboutOnStandardError) {
  Fixture fixture;
  orbit::ElementSet geo = circular("GEO", 0.0f, 1.0027379);
  fixture.write({circular("POLAR", 98.7f, 14.2), geo});  // both of day 335.0 of 1999
  std::vector<std::string> words = {"--start", "1999-12-01T00:00:00Z", "--csv"};
  for (const std::string& w : fixture.files()) words.push_back(w);
  // The second argument is the clock the ages are counted to. Ten days after the epoch POLAR, with
  // its period of about 101 minutes, is over its limit of 7 days, while GEO at about 1436 minutes
  // is still within 14, so exactly one warning is expected.
  const Result r = runTool(words, *passes::parseIsoText("1999-12-11T00:00:00Z"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "orbitdesk-passes: warning: POLAR: its element set is 10.00 days old, over 7 days "
            "for a period under 225 minutes; import a fresh one\n");
  // At 15 days GEO is past its own limit too. POLAR is older than 7 days here as well, so the text
  // is searched for and not compared whole.
  const Result later = runTool(words, *passes::parseIsoText("1999-12-16T00:00:00Z"));
  EXPECT_NE(later.err.find("warning: GEO: its element set is 15.00 days old, over 14 days for a "
                           "period of 225 minutes or more"),
            std::string::npos)
      << later.err;
}

TEST(PassList, OneSatelliteAndTheMinimumElevation) {
  const std::vector<std::string> base = {
      "--start",   "1999-12-01T00:00:00Z", "--csv", "--elements", bundled("SATKEP.DAT"),
      "--station", bundled("SATGRD.DAT")};
  std::vector<std::string> words = base;
  words.insert(words.end(), {"--satellite", "ISS", "--min-elevation", "20"});
  const Result r = runTool(words);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = csvRows(r.out);
  // Stops here if no pass is listed, since the loop below would then check nothing.
  ASSERT_GT(rows.size(), 1u);
  for (std::size_t k = 1; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k][0], "ISS");
    // The column is rounded to one decimal, so a pass that peaked at 19.96 would read 20.0 and go
    // unnoticed here.
    EXPECT_GE(std::stod(rows[k][4]), 20.0);
  }

  // The same passes, as a reviewed run listed them; the durations are LOS - AOS by hand.
  EXPECT_EQ(r.out,
            "satellite,aos_utc,aos_azimuth,max_utc,max_elevation,los_utc,los_azimuth,duration_s\n"
            "ISS,1999-12-01T09:15:59Z,212.4,1999-12-01T09:20:58Z,34.4,1999-12-01T09:26:03Z,59.9,"
            "604\n"
            "ISS,1999-12-01T10:51:54Z,259.1,1999-12-01T10:56:54Z,26.9,1999-12-01T11:01:55Z,46.8,"
            "601\n"
            "ISS,1999-12-01T15:41:57Z,311.0,1999-12-01T15:47:09Z,42.2,1999-12-01T15:52:14Z,112.6,"
            "617\n");

  // The table form: the same passes, a header and one aligned line each.
  words.erase(std::find(words.begin(), words.end(), "--csv"));
  const Result text = runTool(words);
  EXPECT_EQ(text.status, 0);
  // The durations are the CSV's seconds as hours, minutes and seconds: 604 becomes 0:10:04. Only
  // AOS carries a date; HIGHEST and LOS show the time alone.
  EXPECT_EQ(text.out,
            "SATELLITE   AOS (UTC)               AZ  HIGHEST     EL  LOS          AZ  DURATION\n"
            "ISS         1999-12-01 09:15:59  212.4  09:20:58  34.4  09:26:03   59.9  0:10:04\n"
            "ISS         1999-12-01 10:51:54  259.1  10:56:54  26.9  11:01:55   46.8  0:10:01\n"
            "ISS         1999-12-01 15:41:57  311.0  15:47:09  42.2  15:52:14  112.6  0:10:17\n");
}

TEST(UtcSeconds, TextsOfInstants) {
  const struct {
    const char* iso;
    const char* date;
    const char* time;
  } cases[] = {
      {"1999-12-01T12:34:56Z", "12-01-1999", "12:34:56"},
      {"1988-02-29T00:00:00Z", "02-29-1988", "00:00:00"},
      {"1998-12-31T23:59:59Z", "12-31-1998", "23:59:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iso);
    const std::optional<UtcSeconds> t = orbit::parseIsoText(c.iso);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(passes::isoText(*t), c.iso);
    EXPECT_EQ(passes::clockDateText(*t), c.date);
    EXPECT_EQ(passes::clockTimeText(*t), c.time);
    // The clock's texts, with the month first, have to lead back to the same instant, as the model
    // is given its time in that form.
    EXPECT_EQ(passes::fromClockTexts(c.date, c.time), t);
  }
  // Ties the count to the Unix epoch: 10926 days from 1970-01-01 times 86400 seconds. The round
  // trips above would also pass with a shifted origin.
  EXPECT_EQ(orbit::parseIsoText("1999-12-01T00:00:00Z"), 944006400);
  // Among these are a 29 February in a common year, a text without T and Z, the hour 24 and a year
  // of two digits: each is refused outright and not adjusted to a nearby instant.
  for (const char* wrong : {"1999-02-29T00:00:00Z", "1999-12-01 00:00:00", "1999-12-01T24:00:00Z",
                            "99-12-01T00:00:00Z", ""}) {
    EXPECT_EQ(orbit::parseIsoText(wrong), std::nullopt) << wrong;
  }
}

}  // namespace
