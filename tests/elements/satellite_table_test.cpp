// The element file channel and loadSatelliteTable on the headless platform.
#include "elements/satellite_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "elements/element_file.hpp"
#include "elements/element_record.hpp"
#include "elements/locations.hpp"
#include "platforms/headless/headless_platform.hpp"

namespace {

using console::Console;
using console::HeadlessPlatform;
using elements::ElementRecord;
using elements::TableLoadOutcome;

// A computable element set with the given name field and epoch year.
ElementRecord satellite(const std::string& name, float year) {
  orbit::ElementSet set;
  set.name = name;
  set.epochYear = year;
  set.epochDay = 100.5;
  set.inclination = 98.5f;
  set.raan = 10.0f;
  set.eccentricity = 0.001f;
  set.argPerigee = 90.0f;
  set.meanAnomaly = 270.0f;
  set.meanMotion = 14.3;
  set.epochOrbit = 1234.0f;
  set.beaconMHz = 145.825f;
  ElementRecord r = elements::encodeElementRecord(set);
  // The name field exactly as given, also when it is not blank-padded.
  for (std::size_t i = 0; i < 10; ++i)
    r[i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
  return r;
}

class SatelliteTableTest : public ::testing::Test {
 protected:
  void store(const std::vector<ElementRecord>& records) {
    std::vector<std::uint8_t> bytes;
    for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
    platform.writeFile("SATKEP.DAT", bytes);
  }
  // Twenty records: the given ones, then blank records.
  void storePadded(std::vector<ElementRecord> records) {
    while (records.size() < 20) records.push_back(elements::blankElementRecord());
    store(records);
  }
  TableLoadOutcome load(float referenceYear) {
    start = platform.now();
    return elements::loadSatelliteTable(con, referenceYear, table);
  }
  bool paused() const { return platform.now() > start; }

  HeadlessPlatform platform;
  Console con{platform};
  elements::SatelliteTable table;
  std::int64_t start = 0;
};

TEST_F(SatelliteTableTest, NamesAreCutAtTheFirstBlankAndFieldsDecoded) {
  storePadded({satellite("K2-7      ", 88), satellite("K2 7      ", 88),
               satellite("ABCDEFGHIJ", 87), satellite("abc", 88)});
  EXPECT_EQ(load(88), TableLoadOutcome::ok);
  ASSERT_EQ(table.count, 4);
  EXPECT_EQ(table.entry(1).name, "K2-7");
  EXPECT_EQ(table.entry(2).name, "K2");
  EXPECT_EQ(table.entry(3).name, "ABCDEFGHIJ");
  EXPECT_EQ(table.entry(4).name, "abc");
  const orbit::SatelliteEntry& e = table.entry(3);
  EXPECT_EQ(e.epochYear, 87.0f);
  EXPECT_EQ(e.epochDay, 100.5);
  EXPECT_EQ(e.inclination, 98.5f);
  EXPECT_EQ(e.eccentricity, 0.001f);
  EXPECT_EQ(e.meanMotion, 14.3);
  EXPECT_EQ(e.beaconMHz, 145.825f);
  EXPECT_FALSE(paused());
  // The file is left open for the caller.
  EXPECT_GE(table.fileChannel, 0);
  con.closeFile(table.fileChannel);
}

TEST_F(SatelliteTableTest, NamesFromADamagedFileCannotActOnTheScreen) {
  // A form feed would clear the realtime table at every pass, a line feed scroll it, a
  // bell ring: such characters are shown as "?"; other bytes stay as stored.
  storePadded({satellite("AO\x0c"
                         "10\x07\x0d\x0a\x1c\x1d",
                         88),
               satellite("\x01\xe9\x7f", 88)});
  EXPECT_EQ(load(88), TableLoadOutcome::ok);
  ASSERT_EQ(table.count, 2);
  EXPECT_EQ(table.entry(1).name, "AO?10?????");
  EXPECT_EQ(table.entry(2).name, "\x01\xe9\x7f");
  con.closeFile(table.fileChannel);
}

TEST_F(SatelliteTableTest, EndRules) {
  struct Row {
    const char* what;
    std::vector<ElementRecord> records;
    int count;
  };
  std::vector<ElementRecord> twenty;
  for (int k = 1; k <= 20; ++k) {
    std::string name = "S";  // built in two steps: GCC 12 -O3 warns falsely on "S" + text
    name += std::to_string(k);
    twenty.push_back(satellite(name, 88));
  }
  // A 21st record is never read: its year would be refused.
  std::vector<ElementRecord> twentyOne = twenty;
  twentyOne.push_back(satellite("LATE", 50));
  ElementRecord blankName = satellite("X", 88);
  blankName[0] = ' ';
  const Row rows[] = {
      {"END in slot 4",
       {satellite("A", 88), satellite("B", 88), satellite("C", 88), satellite("END", 88),
        satellite("OLD", 50)},
       3},
      {"END with a second word", {satellite("A", 88), satellite("END 2", 88)}, 1},
      {"ENDX is a satellite", {satellite("ENDX", 88), satellite("END", 88)}, 1},
      {"end in lower case is a satellite", {satellite("end", 88), satellite("END", 88)}, 1},
      {"blank record in slot 6",
       {satellite("A", 88), satellite("B", 88), satellite("C", 88), satellite("D", 88),
        satellite("E", 88), elements::blankElementRecord(), satellite("OLD", 50)},
       5},
      {"a blank first character with a number of its own", {blankName, satellite("A", 88)}, 0},
      {"twenty satellites", twenty, 20},
      {"twenty satellites and a 21st record", twentyOne, 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    store(row.records);
    if (row.records.size() < 20) storePadded(row.records);
    EXPECT_EQ(load(88), TableLoadOutcome::ok);
    EXPECT_EQ(table.count, row.count);
    EXPECT_FALSE(paused());
    con.closeAll();
  }
}

TEST_F(SatelliteTableTest, EpochYearAdmission) {
  struct Row {
    float reference;
    float year;
    bool admitted;
  };
  // Years compare as numbers: the year before 0 is -1, not 99.
  const Row rows[] = {{88, 88, true}, {88, 87, true}, {88, 86, false}, {88, 89, false},
                      {0, 0, true},   {0, -1, true},  {0, 99, false},  {99, 98, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.reference) + " " + std::to_string(row.year));
    storePadded({satellite("S", row.year)});
    EXPECT_EQ(load(row.reference), row.admitted ? TableLoadOutcome::ok : TableLoadOutcome::stale);
    EXPECT_EQ(paused(), !row.admitted);
    con.closeAll();
  }
}

TEST_F(SatelliteTableTest, StaleSetIsNamedWhereTheCursorStandsThenPause) {
  storePadded({satellite("AO-10", 88), satellite("UO-11", 86), satellite("AO-13", 88)});
  con.setCursor(7, 1);
  EXPECT_EQ(load(88), TableLoadOutcome::stale);
  EXPECT_EQ(platform.row(7).substr(0, 63),
            "ELEMENTS of SATELLITE UO-11 NOT FROM CURRENT or PRECEEDING YEAR");
  EXPECT_EQ(con.cursorRow(), 8);
  EXPECT_EQ(con.cursorColumn(), 1);
  EXPECT_TRUE(paused());
  EXPECT_EQ(table.count, 1);
}

TEST_F(SatelliteTableTest, ShortFileGivesAZeroRecordRefusedWithTenNuls) {
  store({satellite("A", 88), satellite("B", 88), satellite("C", 88)});
  con.setCursor(3, 1);
  EXPECT_EQ(load(88), TableLoadOutcome::stale);
  const std::string row = platform.row(3);
  EXPECT_EQ(row.substr(0, 22), "ELEMENTS of SATELLITE ");
  for (int c = 23; c <= 32; ++c) EXPECT_EQ(platform.lastScreen().at(3, c).ch, 0) << c;
  EXPECT_EQ(row.substr(32, 36), " NOT FROM CURRENT or PRECEEDING YEAR");
  EXPECT_TRUE(paused());
  EXPECT_EQ(table.count, 3);
}

TEST_F(SatelliteTableTest, SetsTheModelCannotComputeAreRefused) {
  // With reference year 0 the zero record's year passes; its mean motion of 0 does not.
  // After a name of ten characters the reason does not fit on the line and goes on the
  // next one, as every print item does.
  store({satellite("A", 0)});
  con.setCursor(1, 1);
  EXPECT_EQ(load(0), TableLoadOutcome::stale);
  EXPECT_EQ(platform.row(1).substr(0, 32), "ELEMENTS of SATELLITE " + std::string(10, '\0'));
  EXPECT_EQ(platform.row(2).substr(0, 49), " CANNOT BE COMPUTED (ECCENTRICITY or MEAN MOTION)");
  EXPECT_EQ(con.cursorRow(), 3);
  EXPECT_TRUE(paused());
  EXPECT_EQ(table.count, 1);
  con.closeAll();

  struct Row {
    const char* what;
    float eccentricity;
    double meanMotion;
  };
  const Row rows[] = {{"e = 1", 1.0f, 14.0}, {"e < 0", -0.1f, 14.0}, {"n < 0", 0.1f, -1.0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    orbit::ElementSet set = elements::decodeElementRecord(satellite("BAD", 88));
    set.eccentricity = row.eccentricity;
    set.meanMotion = row.meanMotion;
    storePadded({satellite("GOOD", 88), elements::encodeElementRecord(set)});
    con.setCursor(1, 1);
    EXPECT_EQ(load(88), TableLoadOutcome::stale);
    EXPECT_EQ(platform.row(1).substr(0, 74),
              "ELEMENTS of SATELLITE BAD CANNOT BE COMPUTED (ECCENTRICITY or MEAN MOTION)");
    EXPECT_EQ(table.count, 1);
    con.closeAll();
  }
}

TEST_F(SatelliteTableTest, ElementFileRecords) {
  store({satellite("A", 88)});
  elements::ElementFile file;
  con.step(1234);
  file.open(con);
  EXPECT_EQ(file.read(1), satellite("A", 88));
  EXPECT_EQ(file.read(5), ElementRecord{});  // past the end: zeros
  // Writing past the end extends the file; one range write puts records side by side.
  file.write(3, satellite("C", 88));
  EXPECT_EQ(platform.readFile("SATKEP.DAT").size(), 3u * 56u);
  const ElementRecord pair[] = {satellite("D", 88), satellite("E", 88)};
  file.writeRange(4, pair);
  file.flush();
  EXPECT_EQ(file.read(5), satellite("E", 88));
  EXPECT_EQ(platform.readFile("SATKEP.DAT").size(), 5u * 56u);
  // Each operation gives the caller's step back.
  EXPECT_EQ(con.currentLocation(), 1234);
  const ElementRecord all[] = {satellite("Z", 88)};
  file.replaceAll(all);
  EXPECT_EQ(platform.readFile("SATKEP.DAT").size(), 56u);
  EXPECT_EQ(file.read(1), satellite("Z", 88));
  file.close();
  EXPECT_FALSE(file.isOpen());
}

TEST_F(SatelliteTableTest, MissingFileFailsAtTheOpeningStep) {
  con.step(1234);
  elements::ElementFile file;
  try {
    file.open(con);
    ADD_FAILURE() << "opened a missing file";
  } catch (const console::Failure& f) {
    EXPECT_EQ(numbers::codeNumber(f.code), 53);
    EXPECT_EQ(f.location == 0 ? con.currentLocation() : f.location, elements::kLocOpenElementFile);
  }
}

}  // namespace
