// orbitdesk-elements: reading two-line element sets, import refusals, list and station.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "element_tool.hpp"
#include "elements/element_record.hpp"
#include "elements/mbf.hpp"
#include "station/station_record.hpp"
#include "station_position.hpp"
#include "tle.hpp"
#include "tool_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using elements_tool::InputError;
using elements_tool::parseTle;
using elements_tool::testing::ToolFiles;

const std::string kIss =
    "ISS\n"
    "1 25544U 98067A   99365.54868056  .00029211  00000-0  31245-3 0  2181\n"
    "2 25544  51.5901 280.2675 0007823  28.1877 339.2435 15.63595638 63454\n";
// The older archive style: "+" signs, zero-padded fields.
const std::string kNoaa =
    "1 25338U 98030A   99341.00000000 +.00000376 +00000-0 +18612-3 0 05978\n"
    "2 25338 098.6601 008.2003 0011401 112.4684 042.5140 14.23047277081382\n";

// A set with the given epoch year, its checksums recomputed.
std::string setOfYear(const std::string& name, int year) {
  // Both lines stop at column 68, so that the checksum can be appended as column 69.
  std::string one = "1 25544U 98067A   99365.54868056  .00029211  00000-0  31245-3 0  218";
  std::string two = "2 25544  51.5901 280.2675 0007823  28.1877 339.2435 15.63595638 6345";
  // Indexes 18 and 19 are columns 19-20, the two-digit epoch year: 98 becomes '9' and '8'. The
  // year must be from 0 to 99, since 100 would give a first character past '9'.
  one[18] = static_cast<char>('0' + year / 10);
  one[19] = static_cast<char>('0' + year % 10);
  one += static_cast<char>('0' + elements_tool::tleChecksum(one));
  two += static_cast<char>('0' + elements_tool::tleChecksum(two));
  return name + "\n" + one + "\n" + two + "\n";
}

// Gives the text of the refusal, or an empty string when the sets are read without one. No
// expected message is empty, so a text that is wrongly accepted fails the comparison as well.
// Exceptions of other types pass through and fail the test.
std::string messageOf(const std::string& text) {
  try {
    parseTle(text, "sets.tle");
  } catch (const InputError& e) {
    return e.what();
  }
  return "";
}

TEST(TleImport, ConvertsEveryField) {
  const auto sets = parseTle(kIss + kNoaa, "sets.tle");
  // An assertion rather than an expectation, since the lines below index both sets.
  ASSERT_EQ(sets.size(), 2u);
  const orbit::ElementSet& iss = sets[0].set;
  EXPECT_EQ(iss.name, "ISS");
  EXPECT_EQ(iss.epochYear, 99.0f);
  EXPECT_EQ(iss.epochDay, 365.54868056);
  // The angles and the eccentricity are held in single precision, so the expected value is rounded
  // to float first; the plain double 51.5901 would not compare equal. The epoch day and the mean
  // motion are compared as doubles and must keep all their digits.
  EXPECT_EQ(iss.inclination, static_cast<float>(51.5901));
  EXPECT_EQ(iss.raan, static_cast<float>(280.2675));
  // The field reads 0007823, with the decimal point understood in front of it.
  EXPECT_EQ(iss.eccentricity, static_cast<float>(0.0007823));
  EXPECT_EQ(iss.argPerigee, static_cast<float>(28.1877));
  EXPECT_EQ(iss.meanAnomaly, static_cast<float>(339.2435));
  EXPECT_EQ(iss.meanMotion, 15.63595638);
  EXPECT_EQ(iss.epochOrbit, 6345.0f);  // columns 64-68; column 69 is the checksum
  // The two lines carry no beacon frequency, so a set just read has 0 until an import gives it
  // one.
  EXPECT_EQ(iss.beaconMHz, 0.0f);
  // Without a name line the set is named by its catalogue number.
  const orbit::ElementSet& noaa = sets[1].set;
  EXPECT_EQ(noaa.name, "25338");
  EXPECT_EQ(sets[1].line, 4);
  EXPECT_EQ(noaa.inclination, static_cast<float>(98.6601));
  EXPECT_EQ(noaa.raan, static_cast<float>(8.2003));
  EXPECT_EQ(noaa.meanAnomaly, static_cast<float>(42.514));
  // The last field is 81382: orbit 8138, then the checksum 2.
  EXPECT_EQ(noaa.epochOrbit, 8138.0f);
}

TEST(TleImport, LineEndsNameFormsAndBlankLines) {
  std::string crlf;
  // Only the set itself gets CR LF ends. The blank lines put around it below end in a plain LF, so
  // one text mixes both kinds.
  for (char c : kIss) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto sets = parseTle("\n" + crlf + "\n", "x");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].set.name, "ISS");
  // The other form of a name line, with "0 " in front: the prefix and the trailing blanks are not
  // part of the name. substr(4) takes off the plain name line.
  sets = parseTle("0 ISS (ZARYA)  \n" + kIss.substr(4), "x");
  EXPECT_EQ(sets[0].set.name, "ISS (ZARYA)");
}

// A text saved with a byte-order mark or with the old lone CR line ends reads like any other.
TEST(TleImport, ByteOrderMarkAndLoneCarriageReturns) {
  auto sets = parseTle("\xEF\xBB\xBF" + kIss, "x");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].set.name, "ISS");
  sets = parseTle("\xEF\xBB\xBF" + kIss.substr(4), "x");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].set.name, "25544");
  std::string cr;
  for (char c : kIss + kNoaa) cr += c == '\n' ? '\r' : c;
  sets = parseTle(cr, "x");
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1].set.name, "25338");
  EXPECT_EQ(sets[1].line, 4);
}

TEST(TleImport, BadLinesAreReportedWithTheirLineNumber) {
  std::string badChecksum = kIss;
  badChecksum[4 + 68] = '0';  // line 2's checksum digit
  std::string badField = kIss;
  badField.replace(4 + 70 + 8, 8, " 51.5x01");
  struct Row {
    std::string text;
    std::string message;
  };
  const Row rows[] = {
      {badChecksum, "sets.tle:2: checksum error: the line gives 0, its columns 1-68 sum to 1"},
      {kIss.substr(0, kIss.size() - 71), "sets.tle:2: line 2 of the element set is missing"},
      {kIss.substr(0, 40) + "\n", "sets.tle:2: element line 1 has 36 characters, 69 are needed"},
      {"ISS\nAO-10\n", "sets.tle:2: expected line 1 of an element set"},
      {kIss.substr(4 + 70), "sets.tle:1: line 2 of an element set without its line 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    // Only the start of the message is compared, so it may go on with further detail.
    EXPECT_EQ(messageOf(row.text).substr(0, row.message.size()), row.message);
  }
  // A broken field, with its checksum made right again, names the field and its columns.
  std::string line = badField.substr(4 + 70, 68);
  badField[4 + 70 + 68] = static_cast<char>('0' + elements_tool::tleChecksum(line));
  EXPECT_EQ(messageOf(badField),
            "sets.tle:3: inclination in columns 9-16 is not a number: \" 51.5x01\"");
}

// A broken set costs only itself: the reading goes on with the set after it, and each
// broken one is kept with its line and what could be read of it.
TEST(TleImport, ReadingGoesOnAfterABadSet) {
  const auto lineOf = [](const std::string& set, int n) {
    std::istringstream lines(set);
    std::string line;
    for (int i = 0; i <= n; ++i) std::getline(lines, line);
    return line + "\n";
  };
  const std::string a = setOfYear("A", 99), c = setOfYear("C", 99), d = setOfYear("D", 99);
  std::string e = setOfYear("E", 99);
  e[e.find('\n') + 68] = e[e.find('\n') + 68] == '9' ? '0' : '9';  // line 1's checksum
  const std::string text = a + "B\n" + lineOf(c, 2) + c + lineOf(d, 2) + d + e + a;
  const elements_tool::ElementText read = elements_tool::readTle(text, "x");
  std::vector<std::string> names;
  for (const auto& t : read.sets) names.push_back(t.set.name);
  // The second A shows that reading goes on to the end after the last bad set, and that a repeated
  // name is not dropped at this stage.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "D", "A"}));
  ASSERT_EQ(read.bad.size(), 3u);
  EXPECT_EQ(read.bad[0].message(),
            "x:5: expected line 1 of an element set (starting \"1 \"), "
            "found \"" +
                lineOf(c, 2).substr(0, 69) + "\"");
  EXPECT_EQ(read.bad[0].name, "B");
  EXPECT_EQ(read.bad[1].message(), "x:9: line 2 of an element set without its line 1");
  EXPECT_EQ(read.bad[2].where, "x:14");
  EXPECT_EQ(read.bad[2].name, "E");
  // The catalogue number is still read from a line whose checksum fails, so a caller can tell
  // which satellite the bad set belongs to.
  EXPECT_EQ(read.bad[2].catalogueNumber, 25544);
  EXPECT_EQ(read.bad[2].fault.substr(0, 15), "checksum error:");
}

TEST_F(ToolFiles, ImportWritesTwentyRecordsWithBeacons) {
  // The years 1999 and 1998 are next to each other, which the import accepts.
  write("sets.tle", kIss + setOfYear("AO-10", 98));
  ASSERT_EQ(run({"import", path("sets.tle"), "--beacon", "ISS=145.800", "--out", path("K.DAT")}), 0)
      << err_.str();
  const std::string bytes = read("K.DAT");
  // The file has its full 20 records of 56 bytes however few sets are imported. The size must hold
  // before the copies below, which read at fixed offsets.
  ASSERT_EQ(bytes.size(), 20u * 56u);
  elements::ElementRecord r;
  std::copy_n(bytes.begin(), 56, r.begin());
  // Names are stored padded with blanks to 10 characters.
  EXPECT_EQ(elements::decodeElementRecord(r).name, "ISS       ");
  EXPECT_EQ(elements::decodeElementRecord(r).beaconMHz, 145.8f);
  std::copy_n(bytes.begin() + 56, 56, r.begin());
  EXPECT_EQ(elements::decodeElementRecord(r).epochYear, 98.0f);
  EXPECT_EQ(elements::decodeElementRecord(r).beaconMHz, 0.0f);
  // k is the slot number counted from 1, so its record starts at (k - 1) * 56; slot 3 starts at
  // byte 112. The slots after the two sets must equal the blank record byte for byte.
  for (int k = 3; k <= 20; ++k) {
    std::copy_n(bytes.begin() + (k - 1) * 56, 56, r.begin());
    EXPECT_EQ(r, elements::blankElementRecord()) << k;
  }
  EXPECT_EQ(run({"list", path("K.DAT")}), 0);
  EXPECT_NE(out_.str().find("   1 ISS         1999  365.54868056  51.5901 280.2675 0.0007823"),
            std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("2 element sets in"), std::string::npos);
}

TEST_F(ToolFiles, RefusalsLeaveTheOldFileAsItWas) {
  write("K.DAT", "old contents");
  std::string many;
  // One set more than the file can hold.
  for (int i = 0; i < 21; ++i) {
    std::string name = "S";  // built in two steps: GCC 12 -O3 warns falsely on "S" + text
    name += std::to_string(i);
    many += setOfYear(name, 99);
  }
  write("many.tle", many);
  write("span.tle", setOfYear("NEW", 99) + setOfYear("OLD", 97));
  write("bad.tle", "ISS\n" + kIss.substr(4, 70));
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string out = path("K.DAT");
  // Status 1 stands for input or values that are refused, 2 for a command line that cannot be
  // carried out as given. The --beacon row uses span.tle, which is itself refused, yet the message
  // wanted is the one about the option.
  const Row rows[] = {
      {{"import", path("many.tle"), "--out", out},
       1,
       "many.tle: 21 element sets, but the element file holds at most 20"},
      {{"import", path("span.tle"), "--out", out},
       1,
       "span.tle: the epochs span more than one year and the year before: OLD (line 5) is of "
       "1997, NEW (line 2) of 1999"},
      {{"import", path("bad.tle"), "--out", out},
       1,
       "bad.tle:2: line 2 of the element set is missing"},
      {{"import", path("span.tle"), "--beacon", "ISS", "--out", out},
       1,
       "--beacon: a beacon is given as NAME=MHZ"},
      {{"import", path("missing.tle"), "--out", out}, 1, "cannot open"},
      {{"import", dir_.string(), "--out", out},
       1,
       "cannot read " + dir_.string() + ": it is a directory"},
      {{"import", "--out", out}, 2, "import needs the name of a file"},
      {{"frobnicate"}, 2, "unknown command \"frobnicate\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(run(row.args), row.status);
    EXPECT_NE(err_.str().find(row.message), std::string::npos) << err_.str();
  }
  write("one.tle", kIss);
  // A beacon for a satellite that is not among the sets stops the import instead of being ignored.
  EXPECT_EQ(run({"import", path("one.tle"), "--beacon", "AO-10=145.81", "--out", out}), 1);
  EXPECT_NE(err_.str().find("beacon for AO-10: no element set of that name"), std::string::npos);
  // The directory then holds K.DAT, many.tle, span.tle, bad.tle and one.tle, the five files
  // counted below; missing.tle was never made.
  EXPECT_EQ(read("K.DAT"), "old contents");
  // No temporary file is left behind.
  EXPECT_EQ(files().size(), 5u);
}

TEST_F(ToolFiles, NamesTheProgramWouldShowDifferentlyAreWarnedAbout) {
  write("n.tle", setOfYear("ISS ZARYA", 99) + setOfYear("END", 99) + setOfYear("VERYLONGNAME", 99) +
                     setOfYear("ISS ZARYA", 99));
  // These are warnings only: the status is 0, unlike that of the refusals.
  EXPECT_EQ(run({"import", path("n.tle"), "--out", path("K.DAT")}), 0);
  const std::string e = err_.str();
  EXPECT_NE(e.find("the satellite table calls it \"ISS\""), std::string::npos) << e;
  EXPECT_NE(e.find("a set named END ends the satellite table"), std::string::npos) << e;
  EXPECT_NE(e.find("is cut to \"VERYLONGNA\""), std::string::npos) << e;
  EXPECT_NE(e.find(":11: name \"ISS ZARYA\" is used twice (also line 2)"), std::string::npos) << e;
}

// A name whose first byte is not a printable character other than the blank makes the
// record look empty to the element editor, which would list the file as ending there and
// write its next satellite over it: such a file is not written.
TEST_F(ToolFiles, NamesTheEditorWouldTakeForAnEmptySlotAreRefused) {
  write("K.DAT", "old contents");
  // A hex escape in C++ runs on over every hex digit that follows. It ends here because O is not
  // one; a letter from A to F would be taken into the code. The first set is good, so this also
  // shows that one bad name refuses the whole file.
  write("latin.tle", setOfYear("ISS", 99) + setOfYear("\xC3\x84O-7", 99));
  write("control.tle", setOfYear("\x01SAT", 99));
  const std::string out = path("K.DAT");
  EXPECT_EQ(run({"import", path("latin.tle"), "--out", out}), 1);
  EXPECT_NE(err_.str().find("latin.tle:5: name \"\xC3\x84O-7\" must begin with a letter, digit "
                            "or sign (codes 33 to 126)"),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(run({"import", path("control.tle"), "--out", out}), 1);
  // The control character is shown as "?" in the message, whereas the bytes above 127 in the other
  // name are passed on unchanged.
  EXPECT_NE(err_.str().find("control.tle:2: name \"?SAT\" must begin"), std::string::npos)
      << err_.str();
  EXPECT_EQ(read("K.DAT"), "old contents");
}

TEST_F(ToolFiles, StationFromTextAndOptions) {
  write("station.txt",
        "# comment\ncallsign: N0CALL\nlocation: BOULDER, COLORADO\nheight: 1655\n"
        "west-longitude: 105.27\nlatitude: 40.015\n");
  // The option --height wins over the height of 1655 in the text file; the other values come from
  // the file.
  ASSERT_EQ(run({"station", path("station.txt"), "--height", "310", "--out", path("G.DAT")}), 0)
      << err_.str();
  const std::string bytes = read("G.DAT");
  // The copy below writes as many bytes as were read, so the size is asserted before the fixed
  // array is filled.
  ASSERT_EQ(bytes.size(), 42u);
  station::StationBytes b;
  std::copy(bytes.begin(), bytes.end(), b.begin());
  const station::StationRecord r = station::decodeStationRecord(b);
  EXPECT_EQ(r.callsign, "N0CALL    ");
  EXPECT_EQ(r.location, "BOULDER, COLORADO   ");
  EXPECT_EQ(r.heightM, 310.0f);
  EXPECT_EQ(r.westLongitude, 105.27f);
  EXPECT_EQ(r.latitude, 40.015f);

  struct Row {
    std::vector<std::string> args;
    std::string message;
  };
  const Row rows[] = {
      {{"station", path("station.txt"), "--west-longitude", "-16.4"},
       "--west-longitude: west-longitude must be a number from 0 to 360, not \"-16.4\" (an east "
       "longitude E is 360 - E, or give it as east-longitude)"},
      {{"station", path("station.txt"), "--callsign", "ABCDEFGHIJK"},
       "--callsign: callsign \"ABCDEFGHIJK\" is longer than 10 characters"},
      {{"station", "--callsign", "N0CALL"}, "station: the location is missing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    // The status is only required not to be 0; the message tells the refusals apart.
    EXPECT_NE(run(row.args), 0);
    EXPECT_NE(err_.str().find(row.message), std::string::npos) << err_.str();
  }
  // The colon after the key is missing.
  write("bad.txt", "callsign N0CALL\n");
  EXPECT_EQ(run({"station", path("bad.txt")}), 1);
  EXPECT_NE(err_.str().find("bad.txt:1: expected \"KEY: VALUE\""), std::string::npos);
}

TEST(StationLocator, TheCentreOfTheSquare) {
  // Worked by hand: field steps 20 x 10 degrees from 180 W, 90 S, squares 2 x 1, subsquares
  // 2/24 x 1/24, extended squares 2/240 x 1/240, then half a step of the last pair on.
  // IO91wm: east -180 + 8*20 + 9*2 + 22/12 + 1/24 = -0.125, north -90 + 14*10 + 1 + 12/24
  // + 1/48 = 51.520833. West longitude is then 360 - east, below 360.
  struct Row {
    const char* locator;
    double west;
    double latitude;
  };
  // With four characters the half step is that of the square: IO91 gives east -2 + 1 = -1, thus
  // west 1, and north 51 + 0.5. AA00aa shows the wrap: its east is -179.958333, so 360 - east is
  // 539.958333, and 360 has to come off again.
  const Row rows[] = {
      {"IO91", 1.0, 51.5},
      {"IO91wm", 0.125, 51.5208333333},
      {"io91WM", 0.125, 51.5208333333},
      {"IO91wm48", 0.1291666667, 51.5354166667},
      {"QF56od", 208.7916666667, -33.8541666667},  // Sydney, 151.2083 E
      {"FN31", 73.0, 41.5},
      {"JJ00aa", 359.9583333333, 0.0208333333},
      {"AA00aa", 179.9583333333, -89.9791666667},
      {"RR99xx99", 180.0041666667, 89.9979166667},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.locator);
    const auto centre = elements_tool::locatorCentre(row.locator);
    ASSERT_TRUE(centre.has_value());
    // The expected values are rounded to ten decimals, which this tolerance covers.
    EXPECT_NEAR(centre->westLongitude, row.west, 1e-9);
    EXPECT_NEAR(centre->latitude, row.latitude, 1e-9);
  }
  // Refused are lengths other than 4, 6 and 8, field letters past R, a letter where a digit
  // belongs, subsquare letters past X, and a blank inside the locator.
  for (const char* text : {"", "IO9", "IO91w", "IO91wm4", "IO91wm489", "IO91wm48ab", "SO91", "IS91",
                           "IOA1", "IO91ym", "IO91wz", "IO91wm4x", "I O91"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(elements_tool::locatorCentre(text).has_value());
  }
}

TEST(StationLongitude, EastCountsTheOtherWay) {
  // West is 360 - east, brought into the range from 0 up to but not including 360: -105.27 gives
  // 465.27 and then 105.27, while 0, 360 and -360 all give 0, not 360.
  const std::pair<double, double> rows[] = {{151.2, 208.8}, {-105.27, 105.27}, {0, 0},
                                            {360, 0},       {-360, 0},         {180, 180},
                                            {-180, 180},    {359, 1},          {-16.4, 16.4}};
  for (const auto& [east, west] : rows) {
    SCOPED_TRACE(east);
    EXPECT_NEAR(elements_tool::westLongitudeOfEast(east), west, 1e-9);
  }
}

TEST_F(ToolFiles, StationFromALocatorOrAnEastLongitude) {
  // The three files differ in what they say of the place: this one nothing, boulder.txt a
  // longitude and a latitude, and locator.txt a locator, which stands for both.
  write("base.txt", "callsign: VK2XYZ\nlocation: SYDNEY\nheight: 40\n");
  write("boulder.txt",
        "callsign: N0CALL\nlocation: BOULDER\nheight: 1655\n"
        "west-longitude: 105.27\nlatitude: 40.015\n");
  write("locator.txt", "callsign: G0ABC\nlocation: LONDON\nheight: 20\nlocator: IO91wm\n");
  struct Row {
    std::vector<std::string> args;
    float west;
    float latitude;
  };
  // An option replaces only the part it speaks of: --east-longitude 16.4 turns boulder.txt's
  // longitude into 360 - 16.4 = 343.6 and leaves its latitude, while a locator replaces both. The
  // second row gives the option's value after "=" instead of as a separate argument.
  const Row rows[] = {
      {{path("base.txt"), "--locator", "QF56od"}, 208.79167f, -33.854167f},
      {{path("base.txt"), "--locator=QF56od"}, 208.79167f, -33.854167f},
      {{path("base.txt"), "--east-longitude", "151.21", "--latitude", "-33.87"}, 208.79f, -33.87f},
      {{path("locator.txt")}, 0.125f, 51.520833f},
      // An option replaces what the file says of the same part of the place.
      {{path("boulder.txt"), "--locator", "FN31"}, 73.0f, 41.5f},
      {{path("boulder.txt"), "--east-longitude", "16.4"}, 343.6f, 40.015f},
      {{path("locator.txt"), "--locator", "JJ00"}, 359.0f, 0.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args.back());
    std::vector<std::string> args{"station"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    args.insert(args.end(), {"--out", path("G.DAT")});
    ASSERT_EQ(run(args), 0) << err_.str();
    const std::string bytes = read("G.DAT");
    ASSERT_EQ(bytes.size(), 42u);
    station::StationBytes b;
    std::copy(bytes.begin(), bytes.end(), b.begin());
    const station::StationRecord r = station::decodeStationRecord(b);
    // The record holds single-precision values. Between 256 and 512 neighbouring floats lie about
    // 3e-5 apart, so rounding alone can shift a longitude by 1.5e-5.
    EXPECT_NEAR(r.westLongitude, row.west, 2e-5f);
    EXPECT_NEAR(r.latitude, row.latitude, 2e-5f);
  }
  // This looks at the output of the last row, where JJ00 has its centre at 1 degree east and 0.5
  // north.
  EXPECT_NE(out_.str().find("(west longitude 359.0000, latitude 0.5000)"), std::string::npos)
      << out_.str();
}

TEST_F(ToolFiles, StationPlacesBeyondTheRangesOrGivenTwiceAreRefused) {
  write("base.txt", "callsign: VK2XYZ\nlocation: SYDNEY\nheight: 40\n");
  write("locator.txt", "callsign: G0ABC\nlocation: LONDON\nheight: 20\nlocator: IO91wm\n");
  const std::string base = path("base.txt");
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // A value out of its range gives status 1; a place given twice or only in part gives 2. Two
  // options for the longitude clash, as neither replaces the other. A latitude option also clashes
  // with the file's locator, because the locator supplies latitude and longitude together.
  const Row rows[] = {
      {{base, "--west-longitude", "10", "--latitude", "90.5"},
       1,
       "--latitude: latitude must be a number from -90 to 90, not \"90.5\""},
      {{base, "--west-longitude", "360.5", "--latitude", "0"},
       1,
       "west-longitude must be a number from 0 to 360"},
      {{base, "--east-longitude", "-400", "--latitude", "0"},
       1,
       "--east-longitude: east-longitude must be a number from -360 to 360, not \"-400\" (west "
       "negative)"},
      {{base, "--locator", "IO91w"},
       1,
       "--locator: locator \"IO91w\" is not a Maidenhead locator of 4, 6 or 8 characters"},
      {{base, "--west-longitude", "1", "--east-longitude", "2", "--latitude", "0"},
       2,
       "station: the longitude is given twice, by --east-longitude and by --west-longitude"},
      {{path("locator.txt"), "--latitude", "10"},
       2,
       "station: the latitude is given twice, by --latitude and by locator (" +
           path("locator.txt") + ":4)"},
      {{base, "--latitude", "10"},
       2,
       "station: the longitude is missing (give west-longitude, east-longitude or locator)"},
      {{base, "--east-longitude", "151"}, 2, "station: the latitude is missing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    std::vector<std::string> args{"station"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    args.insert(args.end(), {"--out", path("G.DAT")});
    EXPECT_EQ(run(args), row.status);
    EXPECT_NE(err_.str().find(row.message), std::string::npos) << err_.str();
  }
  // Each run above named G.DAT as its output, so a refusal must come before the file is created.
  EXPECT_FALSE(fs::exists(path("G.DAT")));
}

}  // namespace
