/*
 * Checks the byte layout of the station record in both directions, with no console or file
 * involved. A record is encoded, its text and number bytes are compared at fixed offsets, and the
 * same bytes are decoded again. Short texts are padded with blanks and long ones cut, so decoding
 * returns fields of full width, not the strings put in.
 */
#include "station/station_record.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(StationRecord, FieldsAtTheirOffsets) {
  station::StationRecord r;
  r.callsign = "N0CALL";
  r.location = "HOME";
  r.heightM = 10.0f;
  r.westLongitude = 360.0f;
  r.latitude = -1.0f;
  const station::StationBytes bytes = station::encodeStationRecord(r);
  const std::string text(bytes.begin(), bytes.begin() + 30);
  EXPECT_EQ(text, "N0CALL    HOME                ");
  // Height, west longitude and latitude in that order, four bytes each, starting at offsets 30, 34
  // and 38.
  const std::uint8_t numbers[] = {0, 0, 0x20, 0x84, 0, 0, 0x34, 0x89, 0, 0, 0x80, 0x81};
  EXPECT_TRUE(std::equal(std::begin(numbers), std::end(numbers), bytes.begin() + 30));

  const station::StationRecord back = station::decodeStationRecord(bytes);
  EXPECT_EQ(back.callsign, "N0CALL    ");
  EXPECT_EQ(back.location, "HOME                ");
  EXPECT_EQ(back.heightM, 10.0f);
  EXPECT_EQ(back.westLongitude, 360.0f);
  EXPECT_EQ(back.latitude, -1.0f);
}

TEST(StationRecord, LongTextsAreCutAndZeroBytesReadAsNuls) {
  station::StationRecord r;
  r.callsign = "ABCDEFGHIJKL";
  r.location = std::string(25, 'x');
  const station::StationBytes bytes = station::encodeStationRecord(r);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 30), "ABCDEFGHIJ" + std::string(20, 'x'));

  // An all-zero record is still decodable: its texts keep their full width as NULs, not blanks.
  const station::StationRecord zero = station::decodeStationRecord(station::StationBytes{});
  EXPECT_EQ(zero.callsign, std::string(10, '\0'));
  EXPECT_EQ(zero.location, std::string(20, '\0'));
  EXPECT_EQ(zero.heightM, 0.0f);
  EXPECT_EQ(zero.westLongitude, 0.0f);
  EXPECT_EQ(zero.latitude, 0.0f);
}

}  // namespace
