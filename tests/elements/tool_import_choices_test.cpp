// The choices orbitdesk-elements import makes: the newest of several sets of a satellite
// across year ends, which of two sets with the same epoch is kept, the beacon a refreshed
// or kept satellite keeps when its selection line gives none, and which years and days a
// two-line epoch may name (57 reads as 1957, before the element file's years; 56 as 2056).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "elements/element_record.hpp"
#include "tle.hpp"
#include "tool_fixture.hpp"

namespace {

// A two-line set of catalogue number `catalogue` with the epoch "YYDDD.DDDDDDDD" and the
// inclination that tells the sets apart.
std::string twoLineSet(const char* name, int catalogue, const char* epoch, double inclination) {
  char one[80], two[80];
  std::snprintf(one, sizeof one, "1 %05dU 98067A   %-14s  .00016717  00000-0  10270-3 0  999",
                catalogue, epoch);
  std::snprintf(two, sizeof two, "2 %05d %8.4f 247.4627 0006703 130.5360 325.0288 15.72125391%5d",
                catalogue, inclination, 1000);
  const auto withChecksum = [](std::string line) {
    return line + static_cast<char>('0' + elements_tool::tleChecksum(line));
  };
  return std::string(name) + "\n" + withChecksum(one) + "\n" + withChecksum(two) + "\n";
}

class ImportChoices : public elements_tool::testing::ToolFiles {};

TEST_F(ImportChoices, TheNewestEpochCountsTheYear) {
  // Two sets of one satellite, the newer one first or last in the download; its epoch as
  // the calendar has it.
  const struct {
    const char *older, *newer;
    float newerYear;
    double newerDay;
    const char* newerText;
  } cases[] = {
      {"98365.90000000", "99001.10000000", 99, 1.1, "1999-01-01 02:24:00"},
      {"99365.50000000", "00001.25000000", 0, 1.25, "2000-01-01 06:00:00"},
      {"25365.75000000", "26001.00000000", 26, 1.0, "2026-01-01 00:00:00"},
      {"24366.50000000", "25001.50000000", 25, 1.5, "2025-01-01 12:00:00"},
      {"55365.50000000", "56001.00000000", 56, 1.0, "2056-01-01 00:00:00"},
      {"26010.75000000", "26011.00000000", 26, 11.0, "2026-01-11 00:00:00"},
  };
  write("sel.txt", "25544 ISS\n");
  for (const auto& c : cases) {
    for (const bool newerFirst : {false, true}) {
      SCOPED_TRACE(std::string(c.older) + " and " + c.newer + (newerFirst ? ", newer first" : ""));
      const std::string older = twoLineSet("ISS (ZARYA)", 25544, c.older, 51.6);
      const std::string newer = twoLineSet("ISS (ZARYA)", 25544, c.newer, 51.7);
      write("dl.tle", newerFirst ? newer + older : older + newer);
      ASSERT_EQ(import("dl.tle"), 0) << err_.str();
      EXPECT_EQ(slot(1).epochYear, c.newerYear);
      EXPECT_EQ(slot(1).epochDay, c.newerDay);
      EXPECT_EQ(slot(1).inclination, 51.7f);
      EXPECT_EQ(
          out_.str().rfind("slot  1  ISS         epoch " + std::string(c.newerText) + " UTC", 0),
          0u)
          << out_.str();
    }
  }
}

TEST_F(ImportChoices, AgesAcrossAYearEnd) {
  // Every set written is shown with its age against the clock.
  const struct {
    const char *first, *second, *now;
    const char* report;
  } cases[] = {
      {"98365.50000000", "99001.50000000", "1999-01-02T12:00:00Z",
       "slot  1  ONE         epoch 1998-12-31 12:00:00 UTC  age   2.00 days\n"
       "slot  2  TWO         epoch 1999-01-01 12:00:00 UTC  age   1.00 days\n"},
      {"01001.00000000", "00366.25000000", "2001-01-01T12:00:00Z",
       "slot  1  ONE         epoch 2001-01-01 00:00:00 UTC  age   0.50 days\n"
       "slot  2  TWO         epoch 2000-12-31 06:00:00 UTC  age   1.25 days\n"},
      {"24366.00000000", "25002.00000000", "2025-01-03T00:00:00Z",
       "slot  1  ONE         epoch 2024-12-31 00:00:00 UTC  age   3.00 days\n"
       "slot  2  TWO         epoch 2025-01-02 00:00:00 UTC  age   1.00 days\n"},
      {"56366.00000000", "56365.00000000", "2057-01-01T00:00:00Z",
       "slot  1  ONE         epoch 2056-12-31 00:00:00 UTC  age   1.00 days\n"
       "slot  2  TWO         epoch 2056-12-30 00:00:00 UTC  age   2.00 days\n"},
      {"86001.00000000", "86002.50000000", "1986-01-04T00:00:00Z",
       "slot  1  ONE         epoch 1986-01-01 00:00:00 UTC  age   3.00 days\n"
       "slot  2  TWO         epoch 1986-01-02 12:00:00 UTC  age   1.50 days\n"},
  };
  write("sel.txt", "1 ONE\n2 TWO\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " and " + c.second);
    now_ = *orbit::parseIsoText(c.now);
    write("dl.tle", twoLineSet("A", 1, c.first, 51.6) + twoLineSet("B", 2, c.second, 51.6));
    ASSERT_EQ(import("dl.tle"), 0) << err_.str();
    EXPECT_EQ(out_.str().substr(0, out_.str().find("2 element sets written")), c.report);
  }
}

TEST_F(ImportChoices, TheYearsAndDaysATwoLineEpochMayName) {
  const struct {
    const char* epoch;
    const char* shown;  // the epoch shown, or the refusal after "one.tle:2: "
    bool taken;
  } cases[] = {
      {"26000.99999999", "epoch day 000.99999999 is not a day of 2026 (1 to below 366)", false},
      {"26001.00000000", "2026-01-01 00:00:00", true},
      {"26365.99998843", "2026-12-31 23:59:59", true},
      {"26366.00000000", "epoch day 366.00000000 is not a day of 2026 (1 to below 366)", false},
      {"24366.99998843", "2024-12-31 23:59:59", true},
      {"24367.00000000", "epoch day 367.00000000 is not a day of 2024 (1 to below 367)", false},
      {"56001.00000000", "2056-01-01 00:00:00", true},
      {"57001.00000000",
       "epoch year 1957 (columns 19-20) is before 1986; the element file holds epochs of 1986 "
       "to 2085",
       false},
      {"85365.00000000",
       "epoch year 1985 (columns 19-20) is before 1986; the element file holds epochs of 1986 "
       "to 2085",
       false},
      {"86001.00000000", "1986-01-01 00:00:00", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.epoch);
    write("one.tle", twoLineSet("ISS", 25544, c.epoch, 51.6));
    const int status = run({"import", path("one.tle"), "--out", path("K.DAT")});
    if (!c.taken) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(err_.str(), "orbitdesk-elements: " + path("one.tle") + ":2: " + c.shown + "\n");
      continue;
    }
    EXPECT_EQ(status, 0) << err_.str();
    EXPECT_NE(out_.str().find(std::string("epoch ") + c.shown + " UTC"), std::string::npos)
        << out_.str();
  }
}

TEST_F(ImportChoices, OfTwoSetsWithTheSameEpochTheFirstInTheDownloadIsKept) {
  write("sel.txt", "25544 ISS\n");
  for (const float first : {51.6f, 51.7f}) {
    SCOPED_TRACE(first);
    const float second = first == 51.6f ? 51.7f : 51.6f;
    write("dl.tle", twoLineSet("ISS", 25544, "26100.50000000", first) +
                        twoLineSet("ISS", 25544, "26100.50000000", second) +
                        twoLineSet("ISS", 25544, "26100.25000000", 52.0));
    ASSERT_EQ(import("dl.tle"), 0) << err_.str();
    EXPECT_EQ(slot(1).inclination, first);
  }
}

TEST_F(ImportChoices, ASelectionLineWithoutMhzKeepsTheOldBeacon) {
  now_ = *orbit::parseIsoText("2026-04-12T12:00:00Z");
  // The first import gives ONE and TWO their beacons.
  write("sel.txt", "1 ONE 145.800\n2 TWO 435.300\n3 THREE\n");
  write("old.tle", twoLineSet("A", 1, "26100.50000000", 51.6) +
                       twoLineSet("B", 2, "26100.50000000", 51.6) +
                       twoLineSet("C", 3, "26100.50000000", 51.6));
  ASSERT_EQ(import("old.tle"), 0) << err_.str();

  // A newer download without TWO: ONE is refreshed and TWO kept, each with its old beacon
  // when its line gives none, with the line's beacon when it gives one.
  write("new.tle",
        twoLineSet("A", 1, "26101.50000000", 51.7) + twoLineSet("C", 3, "26101.50000000", 51.7));
  const struct {
    const char* selection;
    float one, two, three;
  } cases[] = {
      {"1 ONE\n2 TWO\n3 THREE\n", 145.8f, 435.3f, 0.0f},
      {"1 ONE 146.000\n2 TWO 436.000\n3 THREE 437.000\n", 146.0f, 436.0f, 437.0f},
  };
  const std::string old = read("K.DAT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selection);
    write("K.DAT", old);
    write("sel.txt", c.selection);
    ASSERT_EQ(import("new.tle", {"--keep-missing"}), 0) << err_.str();
    EXPECT_EQ(slot(1).epochDay, 101.5);
    EXPECT_EQ(slot(1).beaconMHz, c.one);
    EXPECT_EQ(slot(2).name, "TWO       ");
    EXPECT_EQ(slot(2).epochDay, 100.5);
    EXPECT_EQ(slot(2).inclination, 51.6f);
    EXPECT_EQ(slot(2).beaconMHz, c.two);
    EXPECT_EQ(slot(3).beaconMHz, c.three);
    EXPECT_EQ(err_.str(), "orbitdesk-elements: warning: TWO (2) is not in " + path("new.tle") +
                              "; its old set of 2026-04-10 12:00:00 is kept\n");
  }
}

}  // namespace
