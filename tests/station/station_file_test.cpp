// The station file and loadGroundStation on the headless platform.
#include "station/station_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"

namespace {

using console::Console;
using console::HeadlessPlatform;

// Each test gets a new fixture object, so it starts with a headless platform of its own, and the
// station file exists only once the test has written it. The missing-file test relies on this.
class StationFileTest : public ::testing::Test {
 protected:
  // Encodes the record and puts the bytes on the platform directly, without going through
  // writeStationRecord, so the loading tests don't depend on the console's write path.
  void store(const std::string& callsign, const std::string& location, float height,
             float westLongitude, float latitude) {
    station::StationRecord r{callsign, location, height, westLongitude, latitude};
    const station::StationBytes bytes = station::encodeStationRecord(r);
    platform.writeFile("SATGRD.DAT", bytes);
  }

  // Must stay declared before the console, which is built from it: members are constructed in this
  // order and destroyed in reverse.
  HeadlessPlatform platform;
  Console con{platform};
};

TEST_F(StationFileTest, LabelTrimsOnlyTrailingBlanks) {
  struct Row {
    std::string callsign, location, label;
  };
  // The label is the trimmed callsign, one blank, then the trimmed location. The joining blank
  // stays even when both are empty, giving " ". NULs aren't blanks: ten callsign characters ending
  // in NUL keep their full length, and with the blank and "X" make 12. Those strings need explicit
  // lengths, since a plain literal would end at its first NUL.
  const Row rows[] = {
      {"ABC       ", "HOME                ", "ABC HOME"},
      {"          ", "HOME                ", " HOME"},
      {"          ", "                    ", " "},
      {"ABCDEFGHIJ", "KLMNOPQRSTUVWXYZ1234", "ABCDEFGHIJ KLMNOPQRSTUVWXYZ1234"},
      {"A B       ", " LEFT               ", "A B  LEFT"},
      {std::string("DL\0     \0\0", 10), "X                   ",
       std::string("DL\0     \0\0 X", 12)},
      // Characters that would act when printed (a damaged file) stand as "?".
      {"DL\x0c"
       "1\aXY   ",
       "HOME\r\n\x1c\x1d            ", "DL?1?XY HOME????"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    store(row.callsign, row.location, 0, 0, 0);
    EXPECT_EQ(station::loadGroundStation(con).label, row.label);
  }
}

TEST_F(StationFileTest, NumbersAreHandedOverAsStored) {
  store("N0CALL", "BOULDER", 310.0f, 343.6f, -33.9f);
  const orbit::GroundStation s = station::loadGroundStation(con);
  EXPECT_EQ(s.heightM, 310.0);
  EXPECT_EQ(s.westLongitude, 343.6f);  // not normalised
  EXPECT_EQ(s.latitude, -33.9f);
  // The height is the single value widened exactly, not a new rounding of its decimal.
  store("N0CALL", "BOULDER", 310.6f, 0, 0);
  // The single nearest to 310.6 is about 310.600006, so a comparison with the double literal 310.6
  // would fail.
  EXPECT_EQ(station::loadGroundStation(con).heightM, static_cast<double>(310.6f));
}

TEST_F(StationFileTest, EmptyFileReadsAsZerosAndNuls) {
  platform.writeFile("SATGRD.DAT", {});
  const orbit::GroundStation s = station::loadGroundStation(con);
  EXPECT_EQ(s.latitude, 0.0f);
  EXPECT_EQ(s.westLongitude, 0.0f);
  EXPECT_EQ(s.heightM, 0.0);
  // NULs are neither trimmed nor shown as "?", so the label has 10 + 1 + 20 = 31 characters.
  EXPECT_EQ(s.label, std::string(10, '\0') + " " + std::string(20, '\0'));
  // The first write fills in the whole record.
  station::writeStationRecord(con, {"N0CALL", "HOME", 1655.0f, 105.27f, 40.015f});
  // 42 bytes: 10 of callsign, 20 of location and three numbers of 4 bytes each.
  EXPECT_EQ(platform.readFile("SATGRD.DAT").size(), 42u);
  const station::StationRecord r = station::readStationRecord(con);
  EXPECT_EQ(r.callsign, "N0CALL    ");
  EXPECT_EQ(r.location, "HOME                ");
  EXPECT_EQ(r.westLongitude, 105.27f);
}

TEST_F(StationFileTest, MissingFileFailsAtTheOpeningStep) {
  try {
    station::loadGroundStation(con);
    ADD_FAILURE() << "opened a missing file";
  } catch (const console::Failure& f) {
    EXPECT_EQ(numbers::codeNumber(f.code), 53);
    // A failure with location 0 carries no place of its own; the console's current location then
    // stands for it.
    EXPECT_EQ(f.location == 0 ? con.currentLocation() : f.location, station::kLocOpenStationFile);
  }
}

}  // namespace
