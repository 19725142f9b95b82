/*
 * Pins the layout of a stored element record by comparing encoded bytes with a hand-written table
 * and decoding them again. Tests that need an element set take the one from sample() and change a
 * single field, so a failure points at that field. Records are built and examined in memory, with
 * no file involved. The last test covers the blank record and the rule that tells a used record
 * from an unused one.
 */
#include "elements/element_record.hpp"

#include <gtest/gtest.h>

#include <string>

#include "numbers/failure.hpp"

namespace {

// Apart from 0.1f, these numbers have short binary fractions, so their expected bytes can be
// worked out by hand.
orbit::ElementSet sample() {
  orbit::ElementSet set;
  set.name = "AO-10";
  set.epochYear = 87;
  set.epochDay = 87.0;
  set.inclination = 1.0f;
  set.raan = -1.0f;
  set.eccentricity = 0.5f;
  set.argPerigee = 10.0f;
  set.meanAnomaly = 360.0f;
  set.meanMotion = 1.0;
  set.epochOrbit = 0.1f;
  set.beaconMHz = 0.0f;
  return set;
}

TEST(ElementRecord, FieldsAtTheirOffsetsLowByteFirst) {
  const elements::ElementRecord r = elements::encodeElementRecord(sample());
  // The fields follow each other without gaps: 10 + 2 + 8 + 5 * 4 + 8 + 2 * 4 = 56 bytes. Moving
  // or resizing one shifts the fields behind it and makes existing element files unreadable.
  const elements::ElementRecord expected = {
      'A',  'O',  '-',  '1',  '0', ' ', ' ',  ' ',  ' ', ' ',  // name
      87,   0,                                                 // epochYear
      0,    0,    0,    0,    0,   0,   0x2E, 0x87,            // epochDay 87.0
      0,    0,    0,    0x81,                                  // inclination 1.0
      0,    0,    0x80, 0x81,                                  // raan -1.0
      0,    0,    0,    0x80,                                  // eccentricity 0.5
      0,    0,    0x20, 0x84,                                  // argPerigee 10.0
      0,    0,    0x34, 0x89,                                  // meanAnomaly 360.0
      0,    0,    0,    0,    0,   0,   0,    0x81,            // meanMotion 1.0
      0xCD, 0xCC, 0x4C, 0x7D,                                  // epochOrbit 0.1
      0,    0,    0,    0};                                    // beaconMHz 0
  EXPECT_EQ(r, expected);

  const orbit::ElementSet back = elements::decodeElementRecord(r);
  // Decoding keeps the padding; cutting the name at its first blank is left to the table loader.
  EXPECT_EQ(back.name, "AO-10     ");
  EXPECT_EQ(back.epochYear, 87.0f);
  EXPECT_EQ(back.epochDay, 87.0);
  EXPECT_EQ(back.raan, -1.0f);
  EXPECT_EQ(back.argPerigee, 10.0f);
  EXPECT_EQ(back.meanAnomaly, 360.0f);
  EXPECT_EQ(back.meanMotion, 1.0);
  EXPECT_EQ(back.epochOrbit, 0.1f);
}

TEST(ElementRecord, NameIsPaddedOrCutAndDecodedAsItIs) {
  orbit::ElementSet set = sample();
  set.name = "ABCDEFGHIJKL";
  auto r = elements::encodeElementRecord(set);
  EXPECT_EQ(std::string(r.begin(), r.begin() + 10), "ABCDEFGHIJ");
  set.name = "";
  r = elements::encodeElementRecord(set);
  EXPECT_EQ(std::string(r.begin(), r.begin() + 10), std::string(10, ' '));
  elements::ElementRecord zero{};
  // An unwritten name comes back as ten NUL characters, neither empty nor blank.
  EXPECT_EQ(elements::decodeElementRecord(zero).name, std::string(10, '\0'));
}

TEST(ElementRecord, YearRoundsHalvesAwayFromZeroAndMustFitSixteenBits) {
  struct Row {
    float year;
    int stored;
  };
  // Rounding half to even would give 86 for 86.5 and 0 for -0.5. The last row shows that the range
  // is tested after rounding: -32768.4 is out of range but becomes -32768, which fits.
  const Row rows[] = {{86.5f, 87},       {87.4f, 87},         {-0.5f, -1},        {-1.0f, -1},
                      {32767.0f, 32767}, {-32768.0f, -32768}, {-32768.4f, -32768}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.year);
    orbit::ElementSet set = sample();
    set.epochYear = row.year;
    const auto r = elements::encodeElementRecord(set);
    // The two bytes join to 0..65535, and the cast restores the sign: FF FF is 65535, which
    // becomes -1.
    EXPECT_EQ(static_cast<std::int16_t>(r[10] | (r[11] << 8)), row.stored);
    EXPECT_EQ(elements::decodeElementRecord(r).epochYear, static_cast<float>(row.stored));
  }
  // The first two round away from zero to 32768 and -32769, one step outside the range.
  for (float year : {32767.5f, -32768.5f, 1e10f}) {
    SCOPED_TRACE(year);
    orbit::ElementSet set = sample();
    set.epochYear = year;
    try {
      elements::encodeElementRecord(set);
      ADD_FAILURE() << "no overflow";
    } catch (const numbers::Failure& f) {
      EXPECT_EQ(numbers::codeNumber(f.code), 6);
    }
  }
}

TEST(ElementRecord, RecordStates) {
  const elements::ElementRecord blank = elements::blankElementRecord();
  EXPECT_EQ(std::string(blank.begin(), blank.begin() + 10), std::string(10, ' '));
  for (std::size_t i = 10; i < blank.size(); ++i) EXPECT_EQ(blank[i], 0) << i;
  EXPECT_FALSE(elements::isInUse(blank));
  EXPECT_FALSE(elements::isInUse(elements::ElementRecord{}));

  struct Row {
    std::uint8_t first;
    bool inUse;
  };
  // Accepted first characters run from 33 ('!') to 126 ('~'); the false rows include the
  // neighbours 32 and 127.
  const Row rows[] = {{'!', true},  {'~', true},  {'a', true},   {'E', true},
                      {' ', false}, {127, false}, {0x80, false}, {31, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(int{row.first});
    elements::ElementRecord r = blank;
    r[0] = row.first;
    EXPECT_EQ(elements::isInUse(r), row.inUse);
  }
}

}  // namespace
