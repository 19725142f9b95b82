// orbitdesk-elements on input it must not take as it stands: values out of their range in
// every input form, epochs the element file cannot mean, control characters and UTF-8 in
// names, JSON nested without end, and an --out that is a FIFO, a directory, a device or a
// link, or a file an editor holds locked in another process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "elements/element_record.hpp"
#include "omm.hpp"
#include "support/lock_holder.hpp"
#include "tle.hpp"
#include "tool_fixture.hpp"
#include "tool_names.hpp"

namespace {

namespace fs = std::filesystem;
using elements_tool::InputError;
using elements_tool::testing::ToolFiles;
using elements_tool::testing::TwoLine;

// The same set as one OMM JSON object, with one field's text given.
std::string ommJson(const std::string& field, const std::string& value) {
  std::string fields[][2] = {{"OBJECT_NAME", "\"ISS\""},           {"NORAD_CAT_ID", "25544"},
                             {"EPOCH", "\"2026-12-24T12:00:00\""}, {"MEAN_MOTION", "15.50103472"},
                             {"ECCENTRICITY", "0.0006703"},        {"INCLINATION", "51.6416"},
                             {"RA_OF_ASC_NODE", "247.4627"},       {"ARG_OF_PERICENTER", "130.536"},
                             {"MEAN_ANOMALY", "325.0288"},         {"REV_AT_EPOCH", "48000"}};
  std::string text = "[{";
  for (auto& f : fields) {
    if (f[0] == field) f[1] = value;
    text += (text.size() > 2 ? ", \"" : "\"") + f[0] + "\": " + f[1];
  }
  return text + "}]";
}

std::string faultOf(const std::string& text) {
  try {
    elements_tool::parseElementText(text, "x");
  } catch (const InputError& e) {
    return e.what();
  }
  return "";
}

// Every input form is held to the same ranges: the two-line reader refuses what the OMM
// reader refuses, and takes the ends of each range as the OMM reader does.
TEST(ElementRanges, OneSetOfRangesForEveryInputForm) {
  struct Row {
    std::string TwoLine::*field;
    std::string twoLine;  // the field's text in its columns
    const char* omm;      // the OMM field
    std::string ommValue;
    bool taken;
    std::string fault;  // part of the two-line reader's message
  };
  const Row rows[] = {
      {&TwoLine::inclination, "999.9999", "INCLINATION", "999.9999", false,
       "inclination 999.9999 in columns 9-16 must be from 0 to 180"},
      {&TwoLine::inclination, "-51.5900", "INCLINATION", "-51.59", false,
       "inclination -51.5900 in columns 9-16 must be from 0 to 180"},
      {&TwoLine::inclination, "180.0000", "INCLINATION", "180", true, ""},
      {&TwoLine::raan, "9999.999", "RA_OF_ASC_NODE", "9999.999", false,
       "right ascension of the node 9999.999 in columns 18-25 must be from 0 to 360"},
      {&TwoLine::raan, "360.0000", "RA_OF_ASC_NODE", "360", true, ""},
      {&TwoLine::argPerigee, "360.0001", "ARG_OF_PERICENTER", "360.0001", false,
       "argument of perigee 360.0001 in columns 35-42 must be from 0 to 360"},
      {&TwoLine::meanAnomaly, "-0.0001", "MEAN_ANOMALY", "-0.0001", false,
       "mean anomaly -0.0001 in columns 44-51 must be from 0 to 360"},
      {&TwoLine::meanMotion, "99999999.99", "MEAN_MOTION", "99999999.99", false,
       "mean motion 99999999.99 in columns 53-63 must be above 0 and up to 100 revolutions per "
       "day"},
      {&TwoLine::meanMotion, "100.0000000", "MEAN_MOTION", "100", true, ""},
      {&TwoLine::revolution, "-9999", "REV_AT_EPOCH", "-9999", false,
       "revolution number -9999 in columns 64-68 must be from 0 to 9999999"},
      {&TwoLine::revolution, "99999", "REV_AT_EPOCH", "99999", true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.omm) + " " + row.twoLine);
    TwoLine set;
    set.*row.field = row.twoLine;
    const std::string twoLineFault = faultOf(set.text());
    const std::string ommFault = faultOf(ommJson(row.omm, row.ommValue));
    EXPECT_EQ(twoLineFault.empty(), row.taken) << twoLineFault;
    EXPECT_EQ(ommFault.empty(), row.taken) << ommFault;
    if (!row.taken) {
      EXPECT_EQ(twoLineFault, "x:3: " + row.fault);
      EXPECT_NE(ommFault.find(std::string(row.omm) + " must be"), std::string::npos) << ommFault;
    }
  }
}

// The element file keeps two digits of the year, which the program reads as 1986 to 2085;
// an epoch outside those years would be stored as another century's.
TEST(ElementRanges, EpochsTheElementFileCannotMeanAreRefused) {
  struct Row {
    std::string text;
    std::string fault;  // empty: taken
  };
  TwoLine late99;
  late99.year = "99";
  late99.day = "366.50000000";
  TwoLine leap;
  leap.year = "00";
  leap.day = "366.50000000";
  TwoLine old;
  old.year = "85";
  TwoLine first;
  first.year = "86";
  first.day = "1.00000000";
  const Row rows[] = {
      {late99.text(), "x:2: epoch day 366.50000000 is not a day of 1999 (1 to below 366)"},
      {leap.text(), ""},  // 2000 is a leap year
      {old.text(),
       "x:2: epoch year 1985 (columns 19-20) is before 1986; the element file holds epochs of "
       "1986 to 2085"},
      {first.text(), ""},
      {ommJson("EPOCH", "\"1899-12-31T00:00:00\""),
       "x: element set 1: EPOCH 1899-12-31T00:00:00 is of the year 1899; the element file holds "
       "epochs of 1986 to 2085 only"},
      {ommJson("EPOCH", "\"2100-12-31T00:00:00\""),
       "EPOCH 2100-12-31T00:00:00 is of the year 2100"},
      {ommJson("EPOCH", "\"1985-12-31T23:59:59Z\""), "is of the year 1985"},
      {ommJson("EPOCH", "\"1986-01-01T00:00:00Z\""), ""},
      {ommJson("EPOCH", "\"2085-12-31T23:59:59Z\""), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 80));
    const std::string fault = faultOf(row.text);
    if (row.fault.empty()) {
      EXPECT_EQ(fault, "");
    } else {
      EXPECT_NE(fault.find(row.fault), std::string::npos) << fault;
    }
  }
  // 2085 is stored as 85 and 1986 as 86.
  EXPECT_EQ(elements_tool::ommEpoch("2085-06-01T00:00:00", "x").first, 85.0f);
  EXPECT_EQ(elements_tool::ommEpoch("1986-06-01T00:00:00", "x").first, 86.0f);
}

TEST(ToolNames, TextAsATerminalMayShowIt) {
  const std::pair<std::string, std::string> rows[] = {
      {"AO-10", "AO-10"},
      {"ISS\x1b[2J", "ISS?[2J"},
      {"A\x07\x08\x7f", "A???"},
      {"\xc2\x9b"
       "2J",
       "?2J"},                                                   // the C1 control CSI in UTF-8
      {"\xc3\x84O-7 \xe2\x82\xac", "\xc3\x84O-7 \xe2\x82\xac"},  // Ä and the euro sign stay
      {"\xc3", "?"},                                             // a character cut short
      {"\xff\xfe", "??"},                                        // bytes that are no UTF-8
      {"\xed\xa0\x80", "???"},                                   // a surrogate
      {"\xc0\xaf", "??"},                                        // an overlong slash
  };
  for (const auto& [text, shown] : rows) {
    SCOPED_TRACE(shown);
    EXPECT_EQ(tool_common::terminalText(text), shown);
  }
  EXPECT_TRUE(tool_common::holdsControlCharacter("ISS\x1b"));
  EXPECT_TRUE(tool_common::holdsControlCharacter("\xc2\x85"));
  EXPECT_FALSE(tool_common::holdsControlCharacter("\xc3\x84O-7"));

  // Cut where a character ends, counted in characters.
  const struct {
    std::string text;
    std::size_t bytes;
    std::string cut;
  } cuts[] = {
      {"VERYLONGNAME", 10, "VERYLONGNA"},
      {"A\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84", 10, "A\xc3\x84\xc3\x84\xc3\x84\xc3\x84"},
      {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 10,
       "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"},
      {"SHORT", 10, "SHORT"},
  };
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.cut);
    EXPECT_EQ(tool_common::cutAtCharacter(c.text, c.bytes), c.cut);
  }
  EXPECT_EQ(tool_common::lengthText("ABCDEFGHIJK"), "11 characters");
  EXPECT_EQ(tool_common::lengthText("\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84"),
            "6 characters (12 bytes)");
}

// A name that could clear the user's terminal is not written; one stored already (by the
// editor or another program) is shown as "?" by list.
TEST_F(ToolFiles, ControlCharactersInNamesAreRefusedAndShownAsQuestionMarks) {
  TwoLine escape;
  escape.name = "ISS\x1b[2J";
  write("escape.tle", escape.text());
  write("K.DAT", "old contents");
  EXPECT_EQ(run({"import", path("escape.tle"), "--out", path("K.DAT")}), 1);
  EXPECT_EQ(err_.str(), "orbitdesk-elements: " + path("escape.tle") +
                            ":2: name \"ISS?[2J\" holds a control character (shown as ?)\n");
  EXPECT_EQ(read("K.DAT"), "old contents");

  write("sel.txt", "25544 IS\x1bS\n");
  EXPECT_EQ(
      run({"import", path("escape.tle"), "--select", path("sel.txt"), "--out", path("K.DAT")}), 1);
  EXPECT_NE(err_.str().find("sel.txt:1: the name \"IS?S\" holds a control character"),
            std::string::npos)
      << err_.str();

  orbit::ElementSet stored;
  stored.name = "AO\x1b]0;X";
  stored.epochYear = 26;
  stored.epochDay = 358.5;
  stored.meanMotion = 2.0;
  const elements::ElementRecord record = elements::encodeElementRecord(stored);
  write("STORED.DAT", std::string(record.begin(), record.end()));
  ASSERT_EQ(run({"list", path("STORED.DAT")}), 0) << err_.str();
  EXPECT_NE(out_.str().find("   1 AO?]0;X     2026"), std::string::npos) << out_.str();
  EXPECT_EQ(out_.str().find('\x1b'), std::string::npos);
}

TEST_F(ToolFiles, NamesAreCutWhereACharacterEndsAndMeasuredInCharacters) {
  TwoLine umlauts;
  umlauts.name = "A\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84";  // AÄÄÄÄÄ: 6 characters, 11 bytes
  write("u.tle", umlauts.text());
  ASSERT_EQ(run({"import", path("u.tle"), "--out", path("K.DAT")}), 0) << err_.str();
  EXPECT_NE(
      err_.str().find("name \"A\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\" of 6 characters (11 "
                      "bytes) is cut to \"A\xc3\x84\xc3\x84\xc3\x84\xc3\x84\""),
      std::string::npos)
      << err_.str();
  // The stored name ends after the fourth Ä, padded with one blank.
  EXPECT_EQ(read("K.DAT").substr(0, 10), "A\xc3\x84\xc3\x84\xc3\x84\xc3\x84 ");

  write("sel.txt", "25544 \xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\n");
  EXPECT_EQ(run({"import", path("u.tle"), "--select", path("sel.txt"), "--out", path("K.DAT")}), 1);
  EXPECT_NE(err_.str().find("has 6 characters (12 bytes), at most 10 bytes are stored"),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(run({"station", "--callsign", "\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84\xc3\x84",
                 "--location", "X", "--height", "1", "--locator", "JO52", "--out", path("G.DAT")}),
            1);
  EXPECT_NE(err_.str().find("is longer than 10 bytes: it has 6 characters (12 bytes)"),
            std::string::npos)
      << err_.str();
}

// JSON nested 200 000 deep used to overflow the stack when the tree was copied.
TEST(OmmJson, DeepNestingIsRefusedWithALimit) {
  std::string deep = "{\"a\":" + std::string(200000, '[');
  EXPECT_EQ(faultOf(deep),
            "x:1: JSON nested more than 32 levels deep; OMM JSON is an array of element set "
            "objects");
  // Brackets inside texts do not count, and 32 levels are taken as far as the nesting goes.
  EXPECT_EQ(faultOf("[{\"OBJECT_NAME\": \"" + std::string(100, '[') + "\"}]"),
            "x: element set 1 has no NORAD_CAT_ID");
  EXPECT_NE(faultOf("[" + std::string(31, '[') + std::string(32, ']')).find("not an object"),
            std::string::npos);
}

// Only a regular file is replaced: a FIFO is not waited on, a directory or a device is left
// alone, and a link keeps pointing at the file it names, which gets the new contents.
TEST_F(ToolFiles, AnOutThatIsNoRegularFileIsRefusedAndALinkIsFollowed) {
  TwoLine iss;
  write("sets.tle", iss.text());
  write("sel.txt", "25544 ISS\n");
  ASSERT_EQ(::mkfifo(path("FIFO").c_str(), 0600), 0);
  fs::create_directory(path("DIR"));
  const bool device = ::mknod(path("NULL").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  struct Row {
    std::string name;
    std::string kind;
  };
  std::vector<Row> rows = {{"FIFO", "a FIFO"}, {"DIR", "a directory"}};
  if (device) {
    rows.push_back({"NULL", "a character device"});
  } else {
    std::printf("no device node test: mknod is not allowed here (%s)\n", std::strerror(errno));
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const std::string command : {"import", "station"}) {
      std::vector<std::string> args =
          command == "import"
              ? std::vector<std::string>{"import", path("sets.tle"), "--select", path("sel.txt")}
              : std::vector<std::string>{"station",  "--callsign", "X",         "--location", "Y",
                                         "--height", "1",          "--locator", "JO52"};
      args.insert(args.end(), {"--out", path(row.name)});
      EXPECT_EQ(run(args), 1);
      EXPECT_EQ(err_.str(), "orbitdesk-elements: cannot write " + path(row.name) + ": it is " +
                                row.kind + "; only a regular file is replaced\n");
    }
  }
  EXPECT_TRUE(fs::is_fifo(path("FIFO")));
  if (device) {
    EXPECT_TRUE(fs::is_character_file(path("NULL")));
  }
  EXPECT_EQ(run({"list", path("FIFO")}), 1);
  EXPECT_EQ(err_.str(), "orbitdesk-elements: cannot read " + path("FIFO") +
                            ": it is a FIFO, not a regular file\n");

  // The link in one directory, the file in another: the file is replaced beside itself.
  fs::create_directory(path("real"));
  write("real/K.DAT", "old contents");
  fs::create_symlink(path("real/K.DAT"), path("LINK.DAT"));
  ASSERT_EQ(run({"import", path("sets.tle"), "--out", path("LINK.DAT")}), 0) << err_.str();
  EXPECT_TRUE(fs::is_symlink(path("LINK.DAT")));
  EXPECT_EQ(read("real/K.DAT").size(), 20u * 56u);
  EXPECT_EQ(read("real/K.DAT~"), "old contents");
  std::vector<std::string> inReal;
  for (const auto& e : fs::directory_iterator(path("real"))) inReal.push_back(e.path().filename());
  EXPECT_EQ(inReal.size(), 3u);  // K.DAT, K.DAT~ and the whole sets, K.OMM
  EXPECT_TRUE(fs::exists(path("real/K.OMM")));
  EXPECT_FALSE(fs::exists(path("LINK.DAT~")));

  fs::create_symlink(path("nowhere/K.DAT"), path("DANGLING.DAT"));
  EXPECT_EQ(run({"import", path("sets.tle"), "--out", path("DANGLING.DAT")}), 1);
  EXPECT_EQ(err_.str(), "orbitdesk-elements: cannot write " + path("DANGLING.DAT") +
                            ": it is a link to a file that does not exist\n");
}

// While orbitdesk's element or station editor holds a file's lock, in another process, the
// tool replaces nothing; once the lock is gone it does.
TEST_F(ToolFiles, AFileAnEditorHoldsIsNotReplaced) {
  TwoLine iss;
  write("sets.tle", iss.text());
  write("K.DAT", std::string(20 * 56, '\0'));
  write("G.DAT", std::string(42, ' '));
  const std::vector<std::string> station = {"station", "--callsign", "X",          "--location",
                                            "Y",       "--height",   "1",          "--locator",
                                            "JO52",    "--out",      path("G.DAT")};
  {
    support::LockHolder elementEditor(path("K.DAT"));
    support::LockHolder stationEditor(path("G.DAT"));
    EXPECT_EQ(run({"import", path("sets.tle"), "--out", path("K.DAT")}), 1);
    EXPECT_EQ(err_.str(), "orbitdesk-elements: cannot write " + path("K.DAT") +
                              ": it is being edited (another program, such as orbitdesk in its "
                              "editor, holds its lock); nothing was written, try again when it "
                              "is left\n");
    EXPECT_EQ(run(station), 1);
    EXPECT_NE(err_.str().find("cannot write " + path("G.DAT") + ": it is being edited"),
              std::string::npos)
        << err_.str();
    // A dry run writes nothing and needs no lock.
    EXPECT_EQ(run({"import", path("sets.tle"), "--out", path("K.DAT"), "--dry-run"}), 0);
  }
  EXPECT_EQ(read("K.DAT"), std::string(20 * 56, '\0'));
  EXPECT_EQ(read("G.DAT"), std::string(42, ' '));
  EXPECT_FALSE(fs::exists(path("K.DAT~")));
  EXPECT_EQ(run({"import", path("sets.tle"), "--out", path("K.DAT")}), 0) << err_.str();
  EXPECT_EQ(run(station), 0) << err_.str();
  EXPECT_EQ(read("G.DAT").substr(0, 10), "X         ");
}

}  // namespace
