// orbitdesk-elements on today's downloads: two-line sets with and without name lines and
// Alpha-5 numbers, OMM CSV and OMM JSON, the selection file, the refresh, missing and
// duplicate satellites, and the lines the tool writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "element_tool.hpp"
#include "elements/element_record.hpp"
#include "omm.hpp"
#include "tle.hpp"
#include "tool_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using elements_tool::readCatalogueNumber;
using elements_tool::tleChecksum;

// One satellite of a download, in numbers from which every form is written.
struct Sat {
  std::string name;
  std::string catalogue;  // as the two-line form writes it (Alpha-5 allowed)
  // number and catalogue name the same satellite and must be changed together: a test that wants
  // Alpha-5 sets catalogue to A0001 and number to 100001.
  long number;            // as OMM writes it
  double epochDay;        // of 2026, 8 decimals
  double inclination, raan;
  int eccentricity;  // the digits after the implied point, 7 of them
  double argPerigee, meanAnomaly, meanMotion;
  int rev;
};

// The numbers follow from i, so expected values can be worked out by hand: sat(27) has number
// 40027, inclination 97.77 and revolution 1027. The default day 358.5 is 24 December 2026, 12:00
// UTC, since 334 days precede December.
Sat sat(int i, double epochDay = 358.5) {
  Sat s{"SAT-" + std::to_string(i),
        std::to_string(40000 + i),
        40000 + i,
        epochDay,
        97.5 + i * 0.01,
        10.0 + i,
        1000 + i,
        80.25,
        280.5,
        14.2 + i * 0.01,
        1000 + i};
  return s;
}

// Expects the first 68 columns of a line and appends the checksum as column 69. Adding to '0'
// yields a digit only while the checksum lies from 0 to 9.
std::string withChecksum(std::string line) {
  return line + static_cast<char>('0' + tleChecksum(line));
}

std::string tle(const Sat& s, bool nameLine = true) {
  // The widths put each field in its fixed column and bring both lines to 68 characters before the
  // checksum. %012.8f pads day 1 to 001.00000000, and %07d keeps the leading zeros of the
  // eccentricity: 1002 becomes 0001002, meaning 0.0001002.
  char one[80], two[80];
  std::snprintf(one, sizeof one, "1 %5sU 26001A   26%012.8f  .00016717  00000-0  10270-3 0  999",
                s.catalogue.c_str(), s.epochDay);
  std::snprintf(two, sizeof two, "2 %5s %8.4f %8.4f %07d %8.4f %8.4f %11.8f%5d",
                s.catalogue.c_str(), s.inclination, s.raan, s.eccentricity, s.argPerigee,
                s.meanAnomaly, s.meanMotion, s.rev);
  return (nameLine ? s.name + "\n" : "") + withChecksum(one) + "\n" + withChecksum(two) + "\n";
}

// The OMM epoch of a 2026 day, with microseconds as providers write it.
std::string ommEpochText(double epochDay) {
  const int day = static_cast<int>(epochDay);
  // The fraction of the day becomes the time: for 358.12345678 it is 10666.665792 seconds, printed
  // as 02:57:46.665792. Hours and minutes come from the whole seconds, and only the last field
  // carries the fraction.
  const double seconds = (epochDay - day) * 86400.0;
  const int whole = static_cast<int>(seconds);
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // d starts as the day of the year, counted from 1, and loses the length of each full month: 358
  // ends as 24 with month 11, printed as 12. The fixed 28 days of February hold because 2026 is no
  // leap year.
  int month = 0, d = day;
  while (d > kDays[month]) d -= kDays[month++];
  char text[64];
  std::snprintf(text, sizeof text, "2026-%02d-%02dT%02d:%02d:%09.6f", month + 1, d, whole / 3600,
                whole / 60 % 60, seconds - whole / 60 * 60);
  return text;
}

std::string ommCsv(const std::vector<Sat>& sats) {
  // Columns in another order than the JSON's, and one more that is not needed.
  std::string text =
      "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
      "ARG_OF_PERICENTER,MEAN_ANOMALY,NORAD_CAT_ID,REV_AT_EPOCH\r\n";
  for (const Sat& s : sats) {
    char line[300];
    // The decimals match those of tle(), so that no form loses digits another one keeps. The name
    // is quoted and the eccentricity has no digit before its point, both of which the CSV reader
    // has to accept.
    std::snprintf(line, sizeof line,
                  "\"%s\",2026-001A,%s,%.8f,.%07d,%.4f,%.4f,%.4f,%.4f,%ld,%d\r\n", s.name.c_str(),
                  ommEpochText(s.epochDay).c_str(), s.meanMotion, s.eccentricity, s.inclination,
                  s.raan, s.argPerigee, s.meanAnomaly, s.number, s.rev);
    text += line;
  }
  return text;
}

std::string ommJson(const std::vector<Sat>& sats) {
  std::string text = "[\n";
  for (std::size_t i = 0; i < sats.size(); ++i) {
    const Sat& s = sats[i];
    char entry[600];
    // JSON allows neither a number that starts with a point nor a comma after the last element,
    // hence the 0 before the eccentricity digits and the test on i. The node is written as a text
    // and its neighbours as numbers, so the reader must take both.
    std::snprintf(entry, sizeof entry,
                  "  {\"OBJECT_NAME\": \"%s\", \"NORAD_CAT_ID\": %ld, \"EPOCH\": \"%s\",\n"
                  "   \"MEAN_MOTION\": %.8f, \"ECCENTRICITY\": 0.%07d, \"INCLINATION\": %.4f,\n"
                  "   \"RA_OF_ASC_NODE\": \"%.4f\", \"ARG_OF_PERICENTER\": %.4f,\n"
                  "   \"MEAN_ANOMALY\": %.4f, \"REV_AT_EPOCH\": %d, \"BSTAR\": 0.0001}%s\n",
                  s.name.c_str(), s.number, ommEpochText(s.epochDay).c_str(), s.meanMotion,
                  s.eccentricity, s.inclination, s.raan, s.argPerigee, s.meanAnomaly, s.rev,
                  i + 1 < sats.size() ? "," : "");
    text += entry;
  }
  return text + "]\n";
}

class TodayTool : public elements_tool::testing::ToolFiles {};

TEST(CatalogueNumbers, FiveDigitsAndAlpha5) {
  const struct {
    const char* text;
    long number;  // -1: not a catalogue number
  } rows[] = {
      {"25544", 25544},  {"00005", 5},      {"A0001", 100001}, {"H9999", 179999}, {"J0000", 180000},
      {"N1234", 221234}, {"P0000", 230000}, {"Z9999", 339999}, {"I0001", -1},     {"O0001", -1},
      {"a0001", -1},     {"A001", -1},      {"", -1},          {"2554x", -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    const auto n = readCatalogueNumber(r.text);
    // A refusal is an empty optional; -1 can stand for it because no catalogue number is negative.
    EXPECT_EQ(n.value_or(-1), r.number);
  }
}

TEST(OmmEpoch, RoundsToTheDayOfATwoLineSet) {
  // The days include both ends of the year and 59.00000001, less than a millisecond into 28
  // February.
  for (double day : {1.0, 358.5, 358.12345678, 365.99999999, 59.00000001}) {
    SCOPED_TRACE(day);
    const auto [year, epochDay] = elements_tool::ommEpoch(ommEpochText(day), "x");
    EXPECT_EQ(year, 26.0f);
    char text[32];
    // The expected value goes through the eight-decimal text of a two-line set, so the comparison
    // can be exact. The microseconds of the OMM text are finer than 0.00000001 day, which is 864
    // microseconds, so rounding recovers the same day.
    std::snprintf(text, sizeof text, "%.8f", day);
    EXPECT_EQ(epochDay, std::stod(text));
  }
  // 2000 is a leap year, being divisible by 400, so 1 March is day 31 + 29 + 1 = 61.
  EXPECT_EQ(elements_tool::ommEpoch("2000-03-01T00:00:00Z", "x").second, 61.0);
  // In turn: a day that does not exist, no time, hour 24, a point without digits, and a year of
  // two digits.
  for (const char* bad : {"2026-02-29T00:00:00", "2026-12-24", "2026-12-24T24:00:00",
                          "2026-12-24T12:00:00.", "26-12-24T12:00:00"}) {
    EXPECT_THROW(elements_tool::ommEpoch(bad, "x"), elements_tool::InputError) << bad;
  }
}

TEST_F(TodayTool, EveryFormOfTheSameSetsGivesTheSameElementFile) {
  Sat alpha = sat(2, 358.12345678);
  alpha.catalogue = "A0001";
  alpha.number = 100001;
  const std::vector<Sat> sats = {sat(1), alpha, sat(3, 355.75)};
  // The selection writes the second satellite as A0001 while the OMM forms carry 100001, so
  // matching has to go by the number and not by the text. Its names also supply what bare.tle
  // lacks.
  write("sel.txt", "# today's satellites\n40001 ONE 145.800\n\nA0001 ALPHA\n40003 THREE 435.5\n");
  write("named.tle", tle(sats[0]) + tle(sats[1]) + tle(sats[2]));
  write("bare.tle", tle(sats[0], false) + tle(sats[1], false) + tle(sats[2], false));
  write("sets.csv", ommCsv(sats));
  write("sets.json", ommJson(sats));
  ASSERT_EQ(import("named.tle"), 0) << err_.str();
  const std::string expected = read("K.DAT");
  // The element file has 20 slots of 56 bytes, whatever the number of satellites selected.
  ASSERT_EQ(expected.size(), 20u * 56u);
  EXPECT_EQ(slot(2).name, "ALPHA     ");
  EXPECT_EQ(slot(2).epochDay, 358.12345678);
  for (const char* form : {"bare.tle", "sets.csv", "sets.json"}) {
    SCOPED_TRACE(form);
    // Without the removal, an import that wrote nothing would still leave the expected bytes in
    // place.
    fs::remove(path("K.DAT"));
    ASSERT_EQ(import(form), 0) << err_.str();
    // The drag term differs between the forms (10270-3 in the two-line sets, 0.0001 in the JSON,
    // none in the CSV), so equal bytes also show that it does not enter this file.
    EXPECT_EQ(read("K.DAT"), expected);
  }
}

TEST_F(TodayTool, ASelectionPicksThreeOfThirtyInItsOrder) {
  std::vector<Sat> sats;
  std::string download;
  for (int i = 1; i <= 30; ++i) download += tle(sat(i));
  write("amateur.tle", download);
  write("sel.txt", "40027 LATE 145.825\n40003 EARLY\n40015 MIDDLE 437.8\n");
  ASSERT_EQ(import("amateur.tle"), 0) << err_.str();
  // Slots follow the lines of sel.txt, not the download. LATE is sat(27), so its inclination is
  // 97.5 + 0.27 = 97.77, and EARLY, selected without a frequency, gets beacon 0.
  const struct {
    const char* name;
    float inclination, beacon;
  } expected[] = {{"LATE      ", 97.77f, 145.825f},
                  {"EARLY     ", 97.53f, 0.0f},
                  {"MIDDLE    ", 97.65f, 437.8f}};
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(slot(k).name, expected[k - 1].name);
    EXPECT_EQ(slot(k).inclination, expected[k - 1].inclination);
    EXPECT_EQ(slot(k).beaconMHz, expected[k - 1].beacon);
  }
  const std::string bytes = read("K.DAT");
  for (int k = 4; k <= 20; ++k) {
    elements::ElementRecord r;
    // Slot k starts at byte (k - 1) * 56, so slot 4 starts at 168. The slots past the selection
    // must hold the blank record.
    std::copy_n(bytes.begin() + (k - 1) * 56, 56, r.begin());
    EXPECT_EQ(r, elements::blankElementRecord()) << k;
  }
  // The age is 0.00 because the tool's reference time in this fixture equals the default epoch,
  // day 358.5.
  EXPECT_EQ(out_.str(),
            "slot  1  LATE        epoch 2026-12-24 12:00:00 UTC  age   0.00 days\n"
            "slot  2  EARLY       epoch 2026-12-24 12:00:00 UTC  age   0.00 days\n"
            "slot  3  MIDDLE      epoch 2026-12-24 12:00:00 UTC  age   0.00 days\n"
            "3 element sets written to " +
                path("K.DAT") + "\n");
}

TEST_F(TodayTool, ARefreshKeepsSlotsNamesAndBeacons) {
  write("sel.txt", "40002 TWO\n40001 ONE 145.800\n");
  write("old.tle", tle(sat(1, 350.5)) + tle(sat(2, 351.25)));
  ASSERT_EQ(import("old.tle"), 0) << err_.str();
  // The beacon of TWO set afterwards, as the element editor would.
  orbit::ElementSet two = slot(1);
  two.beaconMHz = 435.3f;
  std::string bytes = read("K.DAT");
  const elements::ElementRecord record = elements::encodeElementRecord(two);
  // Slot 1 is the first 56 bytes, so the new record replaces TWO and leaves the other slots as
  // they were.
  std::copy(record.begin(), record.end(), bytes.begin());
  write("K.DAT", bytes);

  // A newer download: other sets first, ONE twice (the newer one last), TWO once.
  write("new.tle", tle(sat(7)) + tle(sat(1, 358.0)) + tle(sat(2, 357.5)) + tle(sat(1, 358.75)));
  ASSERT_EQ(import("new.tle"), 0) << err_.str();
  EXPECT_EQ(slot(1).name, "TWO       ");
  EXPECT_EQ(slot(1).epochDay, 357.5);
  // sel.txt gives TWO no frequency, so 435.3 can come only from the old element file.
  EXPECT_EQ(slot(1).beaconMHz, 435.3f);
  EXPECT_EQ(slot(2).name, "ONE       ");
  // ONE occurs with days 358.0 and 358.75; the set with the later epoch is the one stored.
  EXPECT_EQ(slot(2).epochDay, 358.75);
  EXPECT_EQ(slot(2).beaconMHz, 145.8f);
  EXPECT_NE(out_.str().find("slot  1  TWO         epoch 2026-12-23 12:00:00 UTC  age   1.00 days"),
            std::string::npos)
      << out_.str();
}

TEST_F(TodayTool, AMissingSatelliteIsNamedAndTheFileKeptUnlessAskedOtherwise) {
  write("sel.txt", "40001 ONE\n40002 TWO 145.9\n40003 THREE\n");
  write("old.tle", tle(sat(1, 350.5)) + tle(sat(2, 350.5)) + tle(sat(3, 350.5)));
  ASSERT_EQ(import("old.tle"), 0) << err_.str();
  const std::string old = read("K.DAT");
  write("new.tle", tle(sat(1)) + tle(sat(5)));
  // One missing satellite is enough for status 1, and the message lists all that are missing. The
  // set of sat(5), which nobody selected, is passed over.
  EXPECT_EQ(import("new.tle"), 1);
  EXPECT_NE(err_.str().find("new.tle: 2 selected satellites are not in the download: TWO (40002), "
                            "THREE (40003); --keep-missing keeps the old set of each"),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(read("K.DAT"), old);

  ASSERT_EQ(import("new.tle", {"--keep-missing"}), 0) << err_.str();
  EXPECT_NE(err_.str().find("warning: TWO (40002) is not in "), std::string::npos) << err_.str();
  EXPECT_EQ(slot(1).epochDay, 358.5);
  // TWO keeps its old epoch and beacon while ONE moves on to 358.5. Day 350.5 is 16 December,
  // 12:00, hence the age of 8.00 days expected for THREE.
  EXPECT_EQ(slot(2).epochDay, 350.5);
  EXPECT_EQ(slot(2).beaconMHz, 145.9f);
  EXPECT_NE(out_.str().find("slot  3  THREE       epoch 2026-12-16 12:00:00 UTC  age   8.00 days"),
            std::string::npos)
      << out_.str();

  // A satellite neither in the download nor in the element file.
  write("sel.txt", "40001 ONE\n40009 NINE\n");
  // --keep-missing needs an old set to keep; NINE has none, so the import still fails.
  EXPECT_EQ(import("new.tle", {"--keep-missing"}), 1);
  EXPECT_NE(err_.str().find("NINE (40009) (and not in the element file either)"), std::string::npos)
      << err_.str();
}

TEST_F(TodayTool, BadInputIsNamedByFileAndLineAndTheOldFileStays) {
  write("K.DAT", "old contents");
  write("sel.txt", "40001 ONE\n");
  write("bad.json", "[\n  {\"OBJECT_NAME\": \"ONE\",\n   \"NORAD_CAT_ID\": 40001,,\n}]\n");
  std::string csv = ommCsv({sat(1)});
  // The replacement has the same 11 characters, so only the column's name changes.
  csv.replace(csv.find("MEAN_MOTION"), 11, "MEAN_MOTIOM");
  write("bad.csv", csv);
  std::string shortRow = ommCsv({sat(1), sat(2)});
  // ,1002 is the last field of the second satellite, its revolution number. Erasing from there to
  // the end leaves 10 of 11 fields and also takes the line end, which is put back when the file is
  // written.
  shortRow.erase(shortRow.rfind(",1002"));
  write("short.csv", shortRow + "\n");
  write("sets.tle", tle(sat(1)));
  write("long.txt", "40001 ONE\n40002 ABCDEFGHIJK 145.8\n");
  write("twice.txt", "40001 ONE\n40001 AGAIN\n");
  write("freq.txt", "40001 ONE 145,8\n");
  write("nojson.json", "[{\"OBJECT_NAME\": \"ONE\"}]");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } rows[] = {
      {{"import", path("bad.json"), "--select", path("sel.txt")}, "bad.json:3: not JSON: "},
      {{"import", path("nojson.json")}, "nojson.json: element set 1 has no NORAD_CAT_ID"},
      {{"import", path("bad.csv")}, "bad.csv:1: the header line names no column MEAN_MOTION"},
      {{"import", path("short.csv")}, "short.csv:3: the line has 10 fields, no REV_AT_EPOCH"},
      {{"import", path("sets.tle"), "--select", path("long.txt")},
       "long.txt:2: the name \"ABCDEFGHIJK\" has 11 characters, at most 10 are stored"},
      {{"import", path("sets.tle"), "--select", path("twice.txt")},
       "twice.txt:2: catalogue number 40001 is selected twice (also line 1)"},
      {{"import", path("sets.tle"), "--select", path("freq.txt")},
       "freq.txt:1: \"145,8\" is not a beacon frequency in MHz"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    std::vector<std::string> args = row.args;
    // --out is added here for each row, so that every refusal is tried against the same existing
    // K.DAT.
    args.insert(args.end(), {"--out", path("K.DAT")});
    EXPECT_EQ(run(args), 1);
    EXPECT_NE(err_.str().find(row.message), std::string::npos) << err_.str();
    EXPECT_EQ(read("K.DAT"), "old contents");
  }
  // Status 2 stands for a command line that is refused, here --keep-missing without --select, as
  // against 1 for bad input.
  EXPECT_EQ(run({"import", path("sets.tle"), "--keep-missing"}), 2);
}

}  // namespace
