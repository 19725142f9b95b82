// orbitdesk-elements ephemeris against python3-sgp4 run at test time: the TEME positions and
// velocities, the look angles from a station (computed by the reference script from the
// library's TEME state and sidereal angle), the set that stops propagating, and the spans.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tool_fixture.hpp"

namespace {

using elements_tool::testing::ToolFiles;

// ISS of 2026, a Molniya (12-hour resonance), a geostationary set (24-hour resonance) and a
// rocket body that decays within the hour.
const std::string kSets =
    "ISS (ZARYA)\n"
    "1 25544U 98067A   26358.12345678  .00016717  00000-0  10270-3 0  9995\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472480009\n"
    "MOLNIYA 2-14\n"
    "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813\n"
    "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656\n"
    "XM-3\n"
    "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190\n"
    "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891\n"
    "MINOTAUR R/B\n"
    "1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534\n"
    "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708\n";

// The reference: each row "R name t x y z vx vy vz az el range rate", a set that stops
// "E name t code". Station at 40 N, 75 W, 100 m on the WGS-84 ellipsoid.
const char* kReference = R"py(
import sys, math
from sgp4.api import Satrec
from sgp4.propagation import gstime
lines = [l for l in open(sys.argv[1]).read().splitlines() if l.strip()]
t0, t1, step = map(float, sys.argv[2:5])
a, f = 6378.137, 1 / 298.257223563
e2 = f * (2 - f)
phi, lam, h = math.radians(40.0), math.radians(-75.0), 0.1
n = a / math.sqrt(1 - e2 * math.sin(phi) ** 2)
site = ((n + h) * math.cos(phi) * math.cos(lam), (n + h) * math.cos(phi) * math.sin(lam),
        (n * (1 - e2) + h) * math.sin(phi))
w = 7.292115146706979e-5
for i in range(0, len(lines), 3):
    name, s = lines[i], Satrec.twoline2rv(lines[i + 1], lines[i + 2])
    for k in range(int(math.floor((t1 - t0) / step + 1e-9)) + 1):
        t = t0 + k * step
        e, r, v = s.sgp4_tsince(t)
        if e:
            print('E', name.replace(' ', '_'), repr(t), e)
            break
        th = gstime(s.jdsatepoch + s.jdsatepochF + t / 1440)
        c, sn = math.cos(th), math.sin(th)
        rf = (c * r[0] + sn * r[1], -sn * r[0] + c * r[1], r[2])
        vf = (c * v[0] + sn * v[1] + w * rf[1], -sn * v[0] + c * v[1] - w * rf[0], v[2])
        rho = [rf[j] - site[j] for j in range(3)]
        rng = math.sqrt(sum(x * x for x in rho))
        east = -math.sin(lam) * rho[0] + math.cos(lam) * rho[1]
        north = (-math.sin(phi) * math.cos(lam) * rho[0] - math.sin(phi) * math.sin(lam) * rho[1]
                 + math.cos(phi) * rho[2])
        up = (math.cos(phi) * math.cos(lam) * rho[0] + math.cos(phi) * math.sin(lam) * rho[1]
              + math.sin(phi) * rho[2])
        az = math.degrees(math.atan2(east, north)) % 360
        el = math.degrees(math.asin(up / rng))
        rate = sum(rho[j] * vf[j] for j in range(3)) / rng
        print('R', name.replace(' ', '_'), repr(t), *[repr(x) for x in r + v + (az, el, rng, rate)])
)py";

// One line of the reference's output. Kind "R" carries ten values in the order of the CSV columns
// from x_km on, while kind "E" carries one, the error code at which the set stopped. t is in
// minutes since the set's own epoch.
struct Row {
  std::string kind, name;
  double t = 0;
  std::vector<double> values;
};

// Runs the script through the shell and parses what it prints. Error output is discarded and the
// exit status ignored, so a missing interpreter or sgp4 module shows up as an empty vector, which
// the caller turns into a skipped test.
std::vector<Row> reference(const std::string& script, const std::string& sets, double t0, double t1,
                           double step) {
  // std::to_string writes six decimals, so the span reaches the script as 0.000000, 60.000000 and
  // 5.000000; a step finer than a millionth of a minute would be lost here.
  const std::string command = "/usr/bin/python3 " + script + " " + sets + " " + std::to_string(t0) +
                              " " + std::to_string(t1) + " " + std::to_string(step) +
                              " 2>/dev/null";
  std::vector<Row> rows;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return rows;
  // An "R" row is a name and eleven numbers of at most some 25 characters each, so it fits with
  // room to spare. A line that did not fit would be read as two rows.
  char line[1000];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream in(line);
    Row row;
    in >> row.kind >> row.name >> row.t;
    // Extraction fails at the end of the line and ends the loop, so the same code takes the ten
    // values of an "R" row and the single code of an "E" row.
    double x = 0;
    while (in >> x) row.values.push_back(x);
    rows.push_back(row);
  }
  ::pclose(pipe);
  return rows;
}

// The result has one more part than there are separators, and empty parts are kept: "a\n" split at
// the newline gives "a" and "". Output that ends in a newline therefore has an empty last element,
// which the row counts below allow for.
std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == by) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

class Ephemeris : public ToolFiles {
 protected:
  // The station has to be the one written into the script, or the look angles cannot agree: 75
  // degrees west is its longitude of -75, and 100 m its height of 0.1 km. A failed ASSERT here
  // keeps the test's body from running.
  void SetUp() override {
    ToolFiles::SetUp();
    write("sets.tle", kSets);
    write("reference.py", kReference);
    ASSERT_EQ(run({"station", "--callsign", "W1AW", "--location", "Newington", "--latitude", "40",
                   "--west-longitude", "75", "--height", "100", "--out", path("SATGRD.DAT")}),
              0)
        << err_.str();
  }
};

TEST_F(Ephemeris, CsvAgreesWithTheReferenceAndNamesTheSetThatStops) {
  // From 0 to 60 by 5 is floor(60 / 5) + 1 = 13 rows for a set that lasts the hour; the rocket
  // body gives fewer and then its "E" row.
  const std::vector<Row> expected = reference(path("reference.py"), path("sets.tle"), 0, 60, 5);
  if (expected.empty()) GTEST_SKIP() << "python3-sgp4 is not installed (/usr/bin/python3)";
  // One set that stops makes the exit status 1, although the rows computed for it and for the
  // other sets are still written and compared below.
  EXPECT_EQ(run({"ephemeris", path("sets.tle"), "--from", "0", "--to", "60", "--step", "5",
                 "--station", path("SATGRD.DAT"), "--csv"}),
            1);
  const std::vector<std::string> lines = split(out_.str(), '\n');
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "satellite,catalogue,utc,minutes_since_epoch,x_km,y_km,z_km,vx_km_s,vy_km_s,vz_km_s,"
            "azimuth,elevation,range_km,range_rate_km_s");
  // Starts past the header and moves on at "R" rows alone: a stop has no line in the CSV, so an
  // "E" row must not use one up.
  std::size_t line = 1;
  int stops = 0;
  for (const Row& row : expected) {
    if (row.kind == "E") {
      ++stops;
      EXPECT_EQ(row.name, "MINOTAUR_R/B");
      char message[200];
      // The minute comes from the reference, so the tool has to stop at the same step of the span,
      // and the whole of its error output must be this one message.
      std::snprintf(message, sizeof message,
                    "orbitdesk-elements: MINOTAUR R/B (28872): stops at minute %.6f: satellite "
                    "has decayed\n",
                    row.t);
      EXPECT_EQ(err_.str(), message);
      // Code 6 is the library's number for the decay that the message above puts in words.
      EXPECT_EQ(row.values, std::vector<double>{6});
      continue;
    }
    ASSERT_LT(line, lines.size());
    SCOPED_TRACE(lines[line]);
    const std::vector<std::string> fields = split(lines[line++], ',');
    ASSERT_EQ(fields.size(), 14u);
    // The script joins names with underscores so that >> reads them as one word; this turns them
    // back, MOLNIYA_2-14 into MOLNIYA 2-14. It works because no name in kSets has an underscore of
    // its own.
    EXPECT_EQ(fields[0], [&] {
      std::string n = row.name;
      for (char& c : n) c = c == '_' ? ' ' : c;
      return n;
    }());
    EXPECT_NEAR(std::stod(fields[3]), row.t, 1e-9);
    // At least 8 decimals for km and 9 for km/s.
    EXPECT_EQ(fields[4].size() - fields[4].find('.') - 1, 8u);
    EXPECT_EQ(fields[7].size() - fields[7].find('.') - 1, 9u);
    // In the order of columns 4 to 13: position in km (1e-6 is a millimetre), velocity in km/s,
    // azimuth and elevation in degrees, range in km, range rate in km/s.
    const double tolerance[] = {1e-6, 1e-6, 1e-6, 1e-9, 1e-9, 1e-9, 1e-4, 1e-4, 1e-6, 1e-9};
    for (std::size_t i = 0; i < 10; ++i) {
      EXPECT_NEAR(std::stod(fields[4 + i]), row.values[i], tolerance[i]) << "column " << 4 + i;
    }
  }
  EXPECT_EQ(stops, 1);
  // After the last row the index stands on the empty part behind the final newline, hence size() -
  // 1.
  EXPECT_EQ(line, lines.size() - 1) << "a row more than the reference";
  // The epoch's day 358.12345678 is 24 December plus 0.12345678 * 86400 = 10666.665792 s, or
  // 02:57:46.665792.
  EXPECT_NE(out_.str().find("ISS (ZARYA),25544,2026-12-24T02:57:46.665792Z,0.000000,"),
            std::string::npos);
  EXPECT_NE(out_.str().find("XM-3,28626,2006-06-25T12:12:14.455008Z,60.000000,"),
            std::string::npos);
}

TEST_F(Ephemeris, AUtcStartGivesEachSetItsOwnMinutes) {
  // 2026-12-24T03:00:00 is 2.222236800 minutes after the ISS's epoch of 02:57:46.665792.
  EXPECT_EQ(run({"ephemeris", path("sets.tle"), "--start", "2026-12-24T03:00:00", "--span", "2",
                 "--step", "1", "--csv"}),
            1)
      << "the rocket body decayed long before";
  const std::vector<std::string> lines = split(out_.str(), '\n');
  // The header and the ISS's rows at 0, 1 and 2 minutes after the start.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_TRUE(lines[1].starts_with("ISS (ZARYA),25544,2026-12-24T03:00:00.000000Z,2.222237,"))
      << lines[1];
  EXPECT_TRUE(lines[3].starts_with("ISS (ZARYA),25544,2026-12-24T03:02:00.000000Z,4.222237,"))
      << lines[3];
  // 2026-12-24T03:00:00 is 11080951.017682 minutes after the rocket body's epoch.
  EXPECT_NE(err_.str().find("MINOTAUR R/B (28872): stops at minute 11080951.01768"),
            std::string::npos)
      << err_.str();
  // Some 21 years past its epoch the rocket body fails with a different error from the decay it
  // meets within its first hour.
  EXPECT_NE(err_.str().find(": mean eccentricity out of range\n"), std::string::npos);

  // The same instant by minutes since the epoch gives the same numbers.
  const std::vector<std::string> byStart = split(lines[2], ',');
  // Equal ends give a single row. 3.2222368 is the start's 2.2222368 minutes plus one step, the
  // instant of lines[2]. The status is 0 because the rocket body still propagates at that minute.
  EXPECT_EQ(run({"ephemeris", path("sets.tle"), "--from", "3.2222368", "--to", "3.2222368",
                 "--step", "1", "--csv"}),
            0);
  const std::vector<std::string> byMinutes = split(split(out_.str(), '\n')[1], ',');
  ASSERT_EQ(byMinutes.size(), byStart.size());
  EXPECT_EQ(byMinutes[2], byStart[2]);
  // Names, catalogue number and time are text, so the numeric comparison begins at the minutes;
  // std::stod would throw on an empty column.
  for (std::size_t i = 3; i < byStart.size(); ++i) {
    EXPECT_NEAR(std::stod(byMinutes[i]), std::stod(byStart[i]), 1e-7) << "column " << i;
  }
}

TEST_F(Ephemeris, TheTextFormAndTheElementFileWithItsWholeSets) {
  // Two sets of 2026 (the file of the other tests spans too many years for an element file).
  write("2026.tle", kSets.substr(0, kSets.find("MOLNIYA")) +
                        "MOLNIYA 1-91\n"
                        "1 25485U 98054A   26357.50000000 -.00000121  00000-0 -10000-3 0  9998\n"
                        "2 25485  63.1000 126.6000 7230000 282.8000  12.3000  2.00600000204003\n");
  ASSERT_EQ(run({"import", path("2026.tle"), "--out", path("SATKEP.DAT")}), 0) << err_.str();
  EXPECT_EQ(run({"ephemeris", path("SATKEP.DAT"), "--from", "0", "--to", "1", "--step", "1"}), 0)
      << err_.str();
  const std::string text = out_.str();
  // The element file holds ten characters of a name, so "ISS (ZARYA)" loses its bracket here and
  // "MOLNIYA 1-91" becomes "MOLNIYA 1-" below.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "ISS (ZARYA (25544), epoch 2026-12-24T02:57:46.665792Z, whole set");
  EXPECT_NE(text.find("\nutc                                 minutes              x km"),
            std::string::npos);
  EXPECT_NE(text.find("\n2026-12-24T02:58:46.665792Z        1.000000 "), std::string::npos) << text;
  EXPECT_NE(text.find("\n\nMOLNIYA 1- (25485), epoch 2026-12-23T12:00:00.000000Z, whole set\n"),
            std::string::npos)
      << text;

  // Without the whole sets each slot runs on its record, with no drag and no catalogue.
  std::remove(path("SATKEP.OMM").c_str());
  // The import wrote SATKEP.OMM beside SATKEP.DAT. With it gone the run still succeeds, the
  // catalogue column is empty (the two commas below), and the epoch keeps its microseconds.
  EXPECT_EQ(
      run({"ephemeris", path("SATKEP.DAT"), "--from", "0", "--to", "0", "--step", "1", "--csv"}),
      0);
  EXPECT_NE(out_.str().find("\nISS (ZARYA,,2026-12-24T02:57:46.665792Z,0.000000,"),
            std::string::npos)
      << out_.str();
}

TEST_F(Ephemeris, WrongSpansAreUsageErrors) {
  const std::string f = path("sets.tle");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each message is a part of the expected error. The first three rows lack a step, lack a span,
  // or mix the two ways of giving one; the next two give half of a pair. 0 to 1e8 by 1 would be
  // 100000001 rows, ten times the limit.
  const Case cases[] = {
      {{"ephemeris", f, "--from", "0", "--to", "10"}, "ephemeris takes --from MIN --to MIN"},
      {{"ephemeris", f, "--step", "1"}, "ephemeris takes --from MIN --to MIN"},
      {{"ephemeris", f, "--from", "0", "--to", "10", "--span", "5", "--step", "1"},
       "ephemeris takes"},
      {{"ephemeris", f, "--from", "0", "--step", "1"}, "--from and --to go together"},
      {{"ephemeris", f, "--span", "5", "--step", "1"}, "--start and --span go together"},
      {{"ephemeris", f, "--from", "0", "--to", "10", "--step", "0"}, "--step must be more than 0"},
      {{"ephemeris", f, "--from", "10", "--to", "0", "--step", "1"}, "--to is before --from"},
      {{"ephemeris", f, "--from", "0", "--to", "1e8", "--step", "1"}, "more than 10000000 rows"},
      {{"ephemeris", f, "--from", "x", "--to", "1", "--step", "1"}, "--from takes a number"},
      {{"ephemeris", f, "--start", "yesterday", "--span", "1", "--step", "1"},
       "--start takes a UTC time"},
      {{"ephemeris", f, "--from", "0", "--to", "1", "--step", "1", "--frobnicate"},
       "unexpected argument \"--frobnicate\""},
      {{"ephemeris", "--from", "0", "--to", "1", "--step", "1"}, "needs the name of a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Status 2 marks a wrong command line, as against 1 for a run that fails. Standard output must
    // stay empty, so a span is refused before even the header is written.
    EXPECT_EQ(run(c.args), 2);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
  }
  // The arguments are well formed here and the station file is what is missing, so the status is 1
  // and the message has to name the file.
  EXPECT_EQ(run({"ephemeris", f, "--from", "0", "--to", "1", "--step", "1", "--station",
                 path("missing.DAT")}),
            1);
  EXPECT_NE(err_.str().find("missing.DAT"), std::string::npos) << err_.str();
}

}  // namespace
