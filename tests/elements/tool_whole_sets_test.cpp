// The whole sets beside the element file: what import writes to SATKEP.OMM from each input
// form, that another OMM reader (python3-sgp4's, run at test time) takes it with the same
// meaning, how a slot finds its set, and what the reader refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "elements/element_record.hpp"
#include "elements/whole_sets.hpp"
#include "orbit/sgp4/sgp4.hpp"
#include "tool_fixture.hpp"

namespace {

using elements_tool::testing::ToolFiles;

// ISS and a Molniya of 2026 with their drag terms; the epoch of the ISS is 24 December
// 2026, 0.12345678 of a day: 02:57:46.665792.
const std::string kTle =
    "ISS (ZARYA)\n"
    "1 25544U 98067A   26358.12345678  .00016717  00000-0  10270-3 0  9995\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50103472480009\n"
    "MOLNIYA 1-91\n"
    "1 25485U 98054A   26357.50000000 -.00000121  00000-0 -10000-3 0  9998\n"
    "2 25485  63.1000 126.6000 7230000 282.8000  12.3000  2.00600000204003\n";

// The same two sets in OMM JSON and OMM CSV as the providers write them.
const std::string kJson = R"json([
{"OBJECT_NAME":"ISS (ZARYA)","OBJECT_ID":"1998-067A","EPOCH":"2026-12-24T02:57:46.665792",
 "MEAN_MOTION":15.50103472,"ECCENTRICITY":0.0006703,"INCLINATION":51.6416,
 "RA_OF_ASC_NODE":247.4627,"ARG_OF_PERICENTER":130.536,"MEAN_ANOMALY":325.0288,
 "EPHEMERIS_TYPE":0,"CLASSIFICATION_TYPE":"U","NORAD_CAT_ID":25544,"ELEMENT_SET_NO":999,
 "REV_AT_EPOCH":48000,"BSTAR":0.0001027,"MEAN_MOTION_DOT":0.00016717,"MEAN_MOTION_DDOT":0},
{"OBJECT_NAME":"MOLNIYA 1-91","OBJECT_ID":"1998-054A","EPOCH":"2026-12-23T12:00:00.000000",
 "MEAN_MOTION":2.006,"ECCENTRICITY":0.723,"INCLINATION":63.1,"RA_OF_ASC_NODE":126.6,
 "ARG_OF_PERICENTER":282.8,"MEAN_ANOMALY":12.3,"EPHEMERIS_TYPE":0,"CLASSIFICATION_TYPE":"U",
 "NORAD_CAT_ID":25485,"ELEMENT_SET_NO":999,"REV_AT_EPOCH":20400,"BSTAR":-0.0001,
 "MEAN_MOTION_DOT":-1.21e-6,"MEAN_MOTION_DDOT":0}
]
)json";
// The numbers are spelt in other ways than in the JSON but have the same values: .0006703 has no
// leading zero, and .10270E-3 equals 0.0001027, which the two-line form writes as 10270-3.
const std::string kCsv =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
    "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,"
    "ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\n"
    "ISS (ZARYA),1998-067A,2026-12-24T02:57:46.665792,15.50103472,.0006703,51.6416,247.4627,"
    "130.5360,325.0288,0,U,25544,999,48000,.10270E-3,.00016717,0\n"
    "MOLNIYA 1-91,1998-054A,2026-12-23T12:00:00.000000,2.006,.723,63.1,126.6,282.8,12.3,0,U,"
    "25485,999,20400,-.1E-3,-.121E-5,0\n";

class WholeSets : public ToolFiles {
 protected:
  // Imports without a selection, so each set of the input gets a slot, and then reads SATKEP.OMM,
  // which import writes beside SATKEP.DAT. The check is an EXPECT because ASSERT macros return
  // without a value and so cannot stand in a function that returns one.
  std::vector<elements::WholeSet> importAndRead(const std::string& input) {
    EXPECT_EQ(run({"import", path(input), "--out", path("SATKEP.DAT")}), 0) << err_.str();
    return elements::readWholeSets(read("SATKEP.OMM"));
  }
  // k counts from 1, and slot k starts at byte (k - 1) * 56. SATKEP.DAT must exist and reach past
  // that slot, since the copy checks no length.
  orbit::ElementSet slot(int k) {
    const std::string bytes = read("SATKEP.DAT");
    elements::ElementRecord r{};
    std::memcpy(r.data(), bytes.data() + (k - 1) * 56, 56);
    return elements::decodeElementRecord(r);
  }
};

TEST_F(WholeSets, EveryInputFormKeepsTheWholeSetAndEachSlotFindsIt) {
  write("sets.tle", kTle);
  write("sets.json", kJson);
  write("sets.csv", kCsv);
  for (const char* input : {"sets.tle", "sets.json", "sets.csv"}) {
    SCOPED_TRACE(input);
    const std::vector<elements::WholeSet> sets = importAndRead(input);
    ASSERT_EQ(sets.size(), 2u);
    const elements::WholeSet& iss = sets[0];
    EXPECT_EQ(iss.name, "ISS (ZARYA)");
    EXPECT_EQ(iss.objectId, "1998-067A");
    // The two-line form gives only day 358.12345678, so its epoch text has to be computed to the
    // same microsecond that the OMM forms state.
    EXPECT_EQ(iss.epoch, "2026-12-24T02:57:46.665792");
    EXPECT_EQ(iss.catalogue, 25544);
    EXPECT_EQ(iss.classification, "U");
    EXPECT_EQ(iss.revAtEpoch, 48000);
    EXPECT_EQ(iss.elementSetNo, 999);
    EXPECT_DOUBLE_EQ(iss.bstar, 0.10270e-3);
    EXPECT_DOUBLE_EQ(iss.ndot, 0.00016717);
    EXPECT_DOUBLE_EQ(iss.meanMotion, 15.50103472);
    EXPECT_DOUBLE_EQ(iss.eccentricity, 0.0006703);
    EXPECT_DOUBLE_EQ(sets[1].bstar, -0.1e-3);
    EXPECT_DOUBLE_EQ(sets[1].ndot, -0.00000121);
    EXPECT_DOUBLE_EQ(sets[1].eccentricity, 0.723);
    for (int k = 1; k <= 2; ++k) {
      // The last argument is a position counted from 0, so slot k goes with k - 1.
      const elements::WholeSet* found = elements::wholeSetOfRecord(slot(k), sets, k - 1);
      ASSERT_NE(found, nullptr) << "slot " << k;
      // Addresses are compared, not contents: the result points into sets, which must therefore
      // outlive it.
      EXPECT_EQ(found, &sets[static_cast<std::size_t>(k - 1)]);
    }
    EXPECT_EQ(run({"list", path("SATKEP.DAT")}), 0);
    EXPECT_NE(out_.str().find("  whole set\n"), std::string::npos) << out_.str();
    // The first row ends in yes and the second follows directly. The name reads MOLNIYA 1- because
    // a slot stores 10 characters; the whole set keeps the full name.
    EXPECT_NE(out_.str().find("  yes\n   2 MOLNIYA 1-"), std::string::npos) << out_.str();
  }
}

TEST_F(WholeSets, AnEditedSlotOrAMissingFileRunsOnItsRecordWithoutDrag) {
  write("sets.tle", kTle);
  const std::vector<elements::WholeSet> sets = importAndRead("sets.tle");
  orbit::ElementSet edited = slot(1);
  edited.inclination = 51.65f;  // as the element editor would store a new value
  // The whole set still says 51.6416, so it no longer describes this slot. Returning it would
  // bring the old orbit back over the edit.
  EXPECT_EQ(elements::wholeSetOfRecord(edited, sets, 0), nullptr);
  orbit::ElementSet renamed = slot(2);
  renamed.name = "MOLNIYA   ";  // a new name alone keeps the set
  EXPECT_EQ(elements::wholeSetOfRecord(renamed, sets, 1), &sets[1]);
  // A slot moved to another position still finds its set.
  EXPECT_EQ(elements::wholeSetOfRecord(slot(2), sets, 0), &sets[1]);

  // A slot without a whole set still gives elements for SGP4, but its record has no drag terms, so
  // bstar and ndot are 0.
  const orbit::sgp4::Elements own = elements::sgp4ElementsOfRecord(edited);
  EXPECT_EQ(own.epochYear, 2026);
  EXPECT_DOUBLE_EQ(own.epochDay, 358.12345678);
  EXPECT_EQ(own.bstar, 0.0);
  EXPECT_EQ(own.ndot, 0.0);
  // The record holds a float, so the expected value is 51.65f widened to double, which is not the
  // same number as the double 51.65.
  EXPECT_DOUBLE_EQ(own.inclination, 51.65f);
  orbit::ElementSet old = edited;
  // Years of two digits turn at 57, as in two-line sets: 57 to 99 belong to the 1900s and 00 to 56
  // to the 2000s.
  old.epochYear = 57;
  EXPECT_EQ(elements::sgp4ElementsOfRecord(old).epochYear, 1957);
  old.epochYear = 56;
  EXPECT_EQ(elements::sgp4ElementsOfRecord(old).epochYear, 2056);

  // The whole sets are an addition to the element file: without them list still succeeds and only
  // leaves out the column.
  std::remove(path("SATKEP.OMM").c_str());
  EXPECT_EQ(run({"list", path("SATKEP.DAT")}), 0);
  EXPECT_EQ(out_.str().find("whole set"), std::string::npos) << "no column without the file";
  write("SATKEP.OMM", "[{");
  // An unreadable file is reported but is no failure either; the column is shown, and the slots
  // say no.
  EXPECT_EQ(run({"list", path("SATKEP.DAT")}), 0);
  EXPECT_NE(out_.str().find("cannot be read (not JSON"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("  no\n"), std::string::npos) << out_.str();
}

TEST_F(WholeSets, ASetKeptFromTheOldFileKeepsItsWholeSet) {
  write("sets.tle", kTle);
  write("select.txt", "25544 ISS\n25485 MOLNIYA\n");
  ASSERT_EQ(run({"import", path("sets.tle"), "--select", path("select.txt"), "--out",
                 path("SATKEP.DAT")}),
            0)
      << err_.str();
  // A newer download without the Molniya.
  write("newer.tle", kTle.substr(0, kTle.find("MOLNIYA")));
  // --keep-missing has to carry over two things for the Molniya: its slot in SATKEP.DAT and its
  // whole set in SATKEP.OMM.
  ASSERT_EQ(run({"import", path("newer.tle"), "--select", path("select.txt"), "--keep-missing",
                 "--out", path("SATKEP.DAT")}),
            0)
      << err_.str();
  const std::vector<elements::WholeSet> sets = elements::readWholeSets(read("SATKEP.OMM"));
  ASSERT_EQ(sets.size(), 2u);
  // The names come from the selection file, in place of ISS (ZARYA) and MOLNIYA 1-91.
  EXPECT_EQ(sets[0].name, "ISS");
  EXPECT_EQ(sets[1].name, "MOLNIYA");
  EXPECT_EQ(sets[1].catalogue, 25485);
  // The slot's record has no drag term, so this value can only have come from the old SATKEP.OMM.
  EXPECT_DOUBLE_EQ(sets[1].bstar, -0.1e-3);
  EXPECT_EQ(elements::wholeSetOfRecord(slot(2), sets, 1), &sets[1]);
}

// The other OMM reader: python3-sgp4's, fed the JSON objects as they are, propagated.
std::vector<double> referenceStates(const std::string& ommPath, const std::vector<double>& times) {
  // The script stands between single quotes for the shell and so must not contain one itself. It
  // prints one line for each set and time, the times running fastest: an error code, then position
  // and velocity. repr keeps all digits of each double.
  std::string command =
      "/usr/bin/python3 -c 'import sys, json\n"
      "from sgp4.api import Satrec\nfrom sgp4 import omm\n"
      "for fields in json.load(open(sys.argv[1])):\n"
      "  s = Satrec()\n  omm.initialize(s, fields)\n"
      "  for t in sys.argv[2:]:\n"
      "    e, r, v = s.sgp4_tsince(float(t))\n"
      "    print(e, *[repr(x) for x in r + v])' " +
      ommPath;
  for (double t : times) command += " " + std::to_string(t);
  // If the module is missing, Python's error text is dropped and the output is empty, which the
  // caller takes as the sign to skip.
  command += " 2>/dev/null";
  std::vector<double> values;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return values;
  int error = 0;
  double x[6];
  // Reading ends at the end of the output or at the first nonzero error code. A failure part of
  // the way therefore gives a shorter vector, which the caller's size check catches.
  while (std::fscanf(pipe, "%d %lf %lf %lf %lf %lf %lf", &error, &x[0], &x[1], &x[2], &x[3], &x[4],
                     &x[5]) == 7 &&
         error == 0) {
    values.insert(values.end(), x, x + 6);
  }
  ::pclose(pipe);
  return values;
}

TEST_F(WholeSets, AnotherOmmReaderTakesTheFileWithTheSameMeaning) {
  write("sets.tle", kTle);
  const std::vector<elements::WholeSet> sets = importAndRead("sets.tle");
  // Minutes after each set's epoch: 1440 is a day and 10080 a week. Over a week the drag term
  // visibly moves the ISS, so a bstar lost in the file would show.
  const std::vector<double> times = {0.0, 90.0, 1440.0, 10080.0};
  const std::vector<double> expected = referenceStates(path("SATKEP.OMM"), times);
  if (expected.empty()) GTEST_SKIP() << "python3-sgp4 is not installed (/usr/bin/python3)";
  // Two sets, four times and six numbers each make 48. The loops below must run in the script's
  // order, sets outside and times inside, because at only counts forward.
  ASSERT_EQ(expected.size(), sets.size() * times.size() * 6);
  std::size_t at = 0;
  for (const elements::WholeSet& set : sets) {
    orbit::sgp4::Propagator model;
    ASSERT_EQ(model.init(elements::sgp4Elements(set)), orbit::sgp4::Status::ok);
    for (double t : times) {
      SCOPED_TRACE(set.name + " at " + std::to_string(t));
      const orbit::sgp4::State s = model.propagate(t);
      // Positions are in km and velocities in km/s, so the tolerance is one millimetre here and a
      // micrometre per second below. With about two revolutions a day the Molniya also takes the
      // deep-space part of SGP4.
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.position[i], expected[at + i], 1e-6);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(s.velocity[i], expected[at + 3 + i], 1e-9);
      at += 6;
    }
  }
}

TEST(WholeSetReader, RefusesAbsurdFilesWithAReason) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // A valid set whose closing brace is left off, so that each case can append one field and close
  // it. Where the field is already there, as with EPOCH, the appended one is the second of that
  // name, and the messages expected below require that it be the one checked.
  const std::string set =
      R"({"EPOCH":"2026-12-24T00:00:00","MEAN_MOTION":15.5,"ECCENTRICITY":0.001,)"
      R"("INCLINATION":51.6,"RA_OF_ASC_NODE":10,"ARG_OF_PERICENTER":20,"MEAN_ANOMALY":30)";
  struct Case {
    std::string text;
    std::string message;
  };
  // Sets are counted from 1 in the messages. The text 1e999 is too large for a double and must be
  // refused as out of range, and the 5 MiB of blanks must fail on size before being called bad
  // JSON.
  const Case cases[] = {
      {deep, "nested deeper than an array of element sets"},
      {"[" + set + R"(,"BSTAR":[1]}])", "nested deeper"},
      {"[" + set + R"(,"OBJECT_NAME":{"a":1}}])", "nested deeper"},
      {"{\"a\":1}", "not an array of element sets"},
      {"[1, 2", "not JSON"},
      {"[1]", "element set 1: is not an object"},
      {"[" + set + "}, 7]", "element set 2: is not an object"},
      {R"([{"MEAN_MOTION":15}])", "element set 1: EPOCH must be a UTC time"},
      {"[" + set + R"(,"EPOCH":"2026-02-30T00:00:00"}])", "EPOCH must be a UTC time"},
      {"[" + set + R"(,"MEAN_MOTION":"1e999"}])", "MEAN_MOTION must be a number from 0 to 100"},
      {"[" + set + R"(,"ECCENTRICITY":-0.1}])", "ECCENTRICITY must be a number from 0 to 1"},
      {"[" + set + R"(,"ECCENTRICITY":1}])", "ECCENTRICITY must be below 1"},
      {"[" + set + R"(,"MEAN_MOTION":0}])", "MEAN_MOTION must be more than 0"},
      {"[" + set + R"(,"INCLINATION":true}])", "INCLINATION must be a number"},
      {"[" + set + R"(,"NORAD_CAT_ID":1.5}])", "NORAD_CAT_ID must be a whole number"},
      {"[" + set + R"(,"BSTAR":"x"}])", "BSTAR must be a number"},
      {"[" + set + R"(,"OBJECT_NAME":")" + std::string(300, 'A') + "\"}]", "longer than 200"},
      {std::string(5u << 20, ' '), "larger than 4 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      elements::readWholeSets(c.text);
      // Reached only if nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "read without a refusal";
    } catch (const elements::WholeSetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Numbers given as texts, as some providers write them, and absent optional fields.
  const auto sets =
      elements::readWholeSets("[" + set + R"(,"BSTAR":" .1E-3","NORAD_CAT_ID":"7"}])");
  // The BSTAR text starts with a blank and has no digit before its point, and still has to read as
  // 0.0001. The classification is absent and falls back to U.
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_DOUBLE_EQ(sets[0].bstar, 0.0001);
  EXPECT_EQ(sets[0].catalogue, 7);
  EXPECT_EQ(sets[0].classification, "U");
}

TEST(WholeSetReader, WritesWhatItReadsToTheLastDigit) {
  elements::WholeSet s;
  // Quotes and backslashes must be escaped on writing, or the file would no longer be JSON.
  s.name = "A \"quoted\" \\ name";
  // The fraction is 0.9999999936 of a second, so the text must round to 00:00:01.000000 and not
  // cut off at .999999.
  s.epoch = elements::epochText(2026, 1.000011574074);
  s.meanMotion = 15.501034721234567;
  // The sum is 0.30000000000000004 as a double; it needs 17 significant digits to read back equal,
  // and the comparisons below are exact.
  s.eccentricity = 0.1 + 0.2;
  s.inclination = 51.6416;
  s.bstar = -1.234567890123e-5;
  s.catalogue = 339999;
  // Two copies are written so that the second, checked below, also depends on the separator
  // between sets.
  const auto back = elements::readWholeSets(elements::writeWholeSets({s, s}));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].name, s.name);
  EXPECT_EQ(back[1].epoch, "2026-01-01T00:00:01.000000");
  EXPECT_EQ(back[1].meanMotion, s.meanMotion);
  EXPECT_EQ(back[1].eccentricity, s.eccentricity);
  EXPECT_EQ(back[1].bstar, s.bstar);
  EXPECT_EQ(back[1].catalogue, 339999);
  // The extension is replaced whatever its case, or added where there is none. In the last path
  // the dot belongs to the directory and must not be taken for the start of an extension.
  EXPECT_EQ(elements::wholeSetsPath("data/SATKEP.DAT"), "data/SATKEP.OMM");
  EXPECT_EQ(elements::wholeSetsPath("k.dat"), "k.OMM");
  EXPECT_EQ(elements::wholeSetsPath("dir.d/elements"), "dir.d/elements.OMM");
}

}  // namespace
