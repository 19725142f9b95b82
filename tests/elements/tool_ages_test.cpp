// orbitdesk-elements on how far to trust a set: its age against a fixed clock with the
// warnings for stale sets, the warning for an orbit count the classic model steps coarsely,
// and the directory of the data files the tools use by default.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tool_data_files.hpp"
#include "tool_fixture.hpp"
#include "tool_set_warnings.hpp"

namespace {

namespace fs = std::filesystem;
using elements_tool::testing::ToolFiles;
using elements_tool::testing::TwoLine;

TwoLine setOf(const std::string& name, const std::string& catalogue, const std::string& day,
              const std::string& meanMotion, const std::string& revolution = "100") {
  TwoLine s;
  s.name = name;
  s.catalogue = catalogue;
  s.day = day;
  s.meanMotion = meanMotion;
  s.revolution = revolution;
  return s;
}

// The clock stands at day 358.5 of 2026; a low satellite's set is stale after 7 days, any
// other's after 14. A period of exactly 225 minutes (6.4 revolutions a day) is no longer low.
TEST_F(ToolFiles, AgesAreCountedToTheClockAndStaleSetsWarnedAbout) {
  write("sets.tle", setOf("LEO-OLD", "40001", "351.00000000", "15.50000000").text() +
                        setOf("LEO-EDGE", "40002", "351.50000000", "15.50000000").text() +
                        setOf("HEO", "40003", "346.50000000", " 2.00621000").text() +
                        setOf("GEO", "40004", "343.50000000", " 1.00270000").text() +
                        setOf("P225", "40005", "349.50000000", " 6.40000000").text() +
                        setOf("P224", "40006", "349.50000000", " 6.41000000").text());
  ASSERT_EQ(run({"import", path("sets.tle"), "--out", path("K.DAT")}), 0) << err_.str();
  EXPECT_EQ(out_.str().substr(0, out_.str().rfind("6 element")),
            "slot  1  LEO-OLD     epoch 2026-12-17 00:00:00 UTC  age   7.50 days\n"
            "slot  2  LEO-EDGE    epoch 2026-12-17 12:00:00 UTC  age   7.00 days\n"
            "slot  3  HEO         epoch 2026-12-12 12:00:00 UTC  age  12.00 days\n"
            "slot  4  GEO         epoch 2026-12-09 12:00:00 UTC  age  15.00 days\n"
            "slot  5  P225        epoch 2026-12-15 12:00:00 UTC  age   9.00 days\n"
            "slot  6  P224        epoch 2026-12-15 12:00:00 UTC  age   9.00 days\n");
  const std::string warnings =
      "orbitdesk-elements: warning: slot 1 LEO-OLD: its element set is 7.50 days old, over 7 "
      "days for a period under 225 minutes; import a fresh one\n"
      "orbitdesk-elements: warning: slot 4 GEO: its element set is 15.00 days old, over 14 days "
      "for a period of 225 minutes or more; import a fresh one\n"
      "orbitdesk-elements: warning: slot 6 P224: its element set is 9.00 days old, over 7 days "
      "for a period under 225 minutes; import a fresh one\n";
  EXPECT_EQ(err_.str(), warnings);

  // list counts to the same clock, a day later, and warns alike.
  now_ += 86400;
  ASSERT_EQ(run({"list", path("K.DAT")}), 0) << err_.str();
  std::istringstream rows(out_.str());
  std::string header, first;
  std::getline(rows, header);
  std::getline(rows, first);
  // The whole-set column the import's SATKEP.OMM adds follows the age.
  EXPECT_NE(header.find("    beacon  age (d)  whole set"), std::string::npos) << header;
  EXPECT_NE(first.find("     8.50  yes"), std::string::npos) << first;
  EXPECT_NE(err_.str().find("slot 2 LEO-EDGE: its element set is 8.00 days old"), std::string::npos)
      << err_.str();
  EXPECT_EQ(err_.str().find("slot 3 HEO: its element set is 13.00 days old"), std::string::npos)
      << "13 days are within the 14 of a long period";
}

// One step of a single-precision number at the orbit count, in seconds of the orbit: the
// spacing of floats between 2^k and 2^(k+1) is 2^(k-23), so 1/256 revolution from 32768
// on. Worked by hand: 86400 / n is the period in seconds.
TEST(OrbitCount, TheStepOfTheSinglePrecisionCount) {
  struct Row {
    float revolution;
    float meanAnomaly;
    double meanMotion;
    double step;  // seconds
  };
  const Row rows[] = {
      {59700, 0, 15.5, 86400 / 15.5 / 256},       // 21.77 s: the ISS of 2026
      {20000, 0, 14.8, 86400 / 14.8 / 512},       // 11.40 s
      {9000, 0, 15.5, 86400 / 15.5 / 1024},       // 5.44 s: just over
      {8000, 0, 15.5, 86400 / 15.5 / 2048},       // 2.72 s
      {8191, 359.9f, 15.5, 86400 / 15.5 / 2048},  // still below 8192 with its fraction
      {8191, 360, 15.5, 86400 / 15.5 / 1024},     // the fraction takes it to 8192
      {2000, 0, 1.0027, 86400 / 1.0027 / 8192},   // 10.52 s: a geostationary one
      {100, 0, 15.5, 86400 / 15.5 / 131072},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.revolution);
    orbit::ElementSet s;
    s.epochOrbit = row.revolution;
    s.meanAnomaly = row.meanAnomaly;
    s.meanMotion = row.meanMotion;
    EXPECT_NEAR(tool_common::orbitCountStepSeconds(s), row.step, 1e-9);
  }
}

TEST_F(ToolFiles, ACoarseOrbitCountIsWarnedAboutWithTheModelThatCountsFinely) {
  write("sets.tle", setOf("ISS", "25544", "358.50000000", "15.50000000", "59700").text() +
                        setOf("FINE", "40001", "358.50000000", "15.50000000", " 8000").text() +
                        setOf("COARSE", "40002", "358.50000000", "15.50000000", " 9000").text());
  ASSERT_EQ(run({"import", path("sets.tle"), "--out", path("K.DAT")}), 0) << err_.str();
  const std::string iss =
      "orbitdesk-elements: warning: slot 1 ISS: at revolution 59700 the classic model's "
      "single-precision orbit count moves in steps of 21.8 s of its orbit (over 5 s); "
      "--model=sgp4 counts in double precision\n";
  const std::string coarse =
      "orbitdesk-elements: warning: slot 3 COARSE: at revolution 9000 the classic model's "
      "single-precision orbit count moves in steps of 5.4 s of its orbit (over 5 s); "
      "--model=sgp4 counts in double precision\n";
  EXPECT_EQ(err_.str(), iss + coarse);
  ASSERT_EQ(run({"list", path("K.DAT")}), 0);
  EXPECT_EQ(err_.str(), iss + coarse);
}

// The tools' default files are where orbitdesk finds its own: the current directory when
// it holds any data file, else the user's data directory when there is one.
TEST_F(ToolFiles, TheDataDirectoryIsFoundAsTheProgramFindsIt) {
  const std::string here = path("here"), xdg = path("xdg"), home = path("home");
  fs::create_directories(here);
  const struct {
    const char* made;  // a directory made before the row, "" for none
    const char* xdg;
    std::string expected;
  } rows[] = {
      {"", xdg.c_str(), ""},  // no data directory yet: here
      {"xdg/orbitdesk", xdg.c_str(), xdg + "/orbitdesk/"},
      {"home/.local/share/orbitdesk", nullptr, home + "/.local/share/orbitdesk/"},
      {"", "relative", home + "/.local/share/orbitdesk/"},  // not an absolute path: unused
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expected);
    if (row.made[0] != '\0') fs::create_directories(path(row.made));
    EXPECT_EQ(tool_common::dataFileDirectory(here, row.xdg, home.c_str()), row.expected);
  }
  // One data file here keeps the tools here.
  write("here/SATMAP.DAT", "");
  EXPECT_EQ(tool_common::dataFileDirectory(here, xdg.c_str(), home.c_str()), "");
}

}  // namespace
