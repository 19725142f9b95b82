// orbitdesk-elements refreshing an element file: the sets a shorter selection drops are
// named and the previous file is kept beside the new one, and so are its whole sets; a dry
// run writes nothing, a bad set of the download stops the import only when it is selected,
// and the years 1999 and 2000 go together as the program takes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "elements/element_record.hpp"
#include "elements/whole_sets.hpp"
#include "tool_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using elements_tool::testing::TwoLine;

TwoLine satellite(const std::string& name, const std::string& catalogue) {
  TwoLine s;
  s.name = name;
  s.catalogue = catalogue;
  return s;
}

class Refresh : public elements_tool::testing::ToolFiles {
 protected:
  int import(const std::string& download, const std::string& selection,
             std::vector<std::string> more = {}) {
    write("sel.txt", selection);
    std::vector<std::string> args = {"import",        path(download), "--select",
                                     path("sel.txt"), "--out",        path("K.DAT")};
    args.insert(args.end(), more.begin(), more.end());
    return run(args);
  }
  int linesWith(const std::string& text, const std::string& part) const {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
      count += line.find(part) != std::string::npos;
    return count;
  }
};

TEST_F(Refresh, AShorterSelectionNamesWhatItDropsAndKeepsThePreviousFile) {
  write("sets.tle", satellite("ONE", "40001").text() + satellite("TWO", "40002").text() +
                        satellite("THREE", "40003").text());
  ASSERT_EQ(import("sets.tle", "40001 ONE\n40002 TWO 145.8\n40003 THREE\n"), 0) << err_.str();
  EXPECT_FALSE(fs::exists(path("K.DAT~")));  // there was no previous file
  const std::string first = read("K.DAT");

  const std::string firstWhole = read("K.OMM");
  ASSERT_EQ(import("sets.tle", "40002 TWO\n"), 0) << err_.str();
  const std::string k = path("K.DAT");
  EXPECT_EQ(out_.str(),
            "slot  1  TWO         epoch 2026-12-24 12:00:00 UTC  age   0.00 days\n"
            "1 element set written to " +
                k + "; the previous file is kept as " + k + "~ and its whole sets as " +
                path("K.OMM") + "~\n");
  EXPECT_NE(err_.str().find("orbitdesk-elements: warning: " + k +
                            ": slot 1 ONE (epoch 2026-12-24 12:00:00 UTC) is dropped: the new "
                            "file has no set of that name\n"),
            std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find(": slot 3 THREE (epoch 2026-12-24 12:00:00 UTC) is dropped"),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(linesWith(err_.str(), "dropped: the new file has no set of that name"), 2);
  EXPECT_EQ(read("K.DAT~"), first);
  EXPECT_EQ(read("K.OMM~"), firstWhole);
  const std::string second = read("K.DAT");
  EXPECT_EQ(second.size(), 20u * 56u);
  // sets.tle, sel.txt, K.DAT, K.DAT~, the whole sets K.OMM and K.OMM~: no temporary file
  EXPECT_EQ(files().size(), 6u);

  // A dry run says the same and writes nothing, neither the file nor its copy.
  ASSERT_EQ(import("sets.tle", "40001 ONE\n", {"--dry-run"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "slot  1  ONE         epoch 2026-12-24 12:00:00 UTC  age   0.00 days\n"
            "1 element set would be written to " +
                k + " (a dry run: nothing was written)\n");
  EXPECT_NE(err_.str().find(": slot 1 TWO (epoch 2026-12-24 12:00:00 UTC) would be dropped"),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(read("K.DAT"), second);
  EXPECT_EQ(read("K.DAT~"), first);
  fs::remove(path("K.DAT"));
  fs::remove(path("K.DAT~"));
  ASSERT_EQ(import("sets.tle", "40001 ONE\n", {"--dry-run"}), 0) << err_.str();
  EXPECT_EQ(files().size(), 4u);  // sets.tle, sel.txt and the K.OMM and K.OMM~ from before
}

// The whole sets beside the element file on a refresh: each one whose satellite (its
// catalogue number) the new whole sets lack is named, the previous file is kept as K.OMM~,
// and a dry run names the same and writes neither.
TEST_F(Refresh, TheWholeSetsARefreshDropsAreNamedAndThePreviousOnesKept) {
  write("all.tle", satellite("ONE", "40001").text() + satellite("TWO", "40002").text() +
                       satellite("THREE", "40003").text());
  write("two.tle", satellite("TWO", "40002").text());
  const struct {
    const char* what;
    const char* download;
    const char* selection;
    std::vector<std::string> more;
    std::string oldWhole;              // K.OMM before the refresh; empty: the first import's
    std::vector<std::string> dropped;  // what the warnings name
    std::vector<std::string> names;    // the names in K.OMM after the refresh
  } cases[] = {
      {"a shorter selection",
       "all.tle",
       "40002 TWO\n",
       {},
       "",
       {"ONE (40001, epoch 2026-12-24 12:00:00 UTC) is dropped",
        "THREE (40003, epoch 2026-12-24 12:00:00 UTC) is dropped"},
       {"TWO"}},
      {"a set kept from the element file keeps its whole set",
       "two.tle",
       "40001 ONE\n40002 TWO\n",
       {"--keep-missing"},
       "",
       {"THREE (40003, epoch 2026-12-24 12:00:00 UTC) is dropped"},
       {"ONE", "TWO"}},
      {"a new name for the same satellite",
       "all.tle",
       "40001 UNO\n40002 TWO\n40003 THREE\n",
       {},
       "",
       {},
       {"UNO", "TWO", "THREE"}},
      {"a dry run",
       "all.tle",
       "40003 THREE\n",
       {"--dry-run"},
       "",
       {"ONE (40001, epoch 2026-12-24 12:00:00 UTC) would be dropped",
        "TWO (40002, epoch 2026-12-24 12:00:00 UTC) would be dropped"},
       {"ONE", "TWO", "THREE"}},
      {"an old file that cannot be read", "all.tle", "40002 TWO\n", {}, "[{", {}, {"TWO"}},
  };
  const std::string omm = path("K.OMM");
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    for (const char* name : {"K.DAT", "K.DAT~", "K.OMM", "K.OMM~"}) fs::remove(path(name));
    ASSERT_EQ(import("all.tle", "40001 ONE\n40002 TWO\n40003 THREE\n"), 0) << err_.str();
    if (!row.oldWhole.empty()) write("K.OMM", row.oldWhole);
    const std::string before = read("K.OMM");
    const bool dryRun = !row.more.empty() && row.more[0] == "--dry-run";

    ASSERT_EQ(import(row.download, row.selection, row.more), 0) << err_.str();
    EXPECT_EQ(linesWith(err_.str(), "the new file has no set of that satellite"),
              static_cast<int>(row.dropped.size()))
        << err_.str();
    for (const std::string& d : row.dropped) {
      EXPECT_NE(err_.str().find("orbitdesk-elements: warning: " + omm + ": " + d +
                                ": the new file has no set of that satellite\n"),
                std::string::npos)
          << d << "\n"
          << err_.str();
    }
    EXPECT_EQ(linesWith(err_.str(), "cannot be read"), row.oldWhole.empty() ? 0 : 1) << err_.str();
    if (!row.oldWhole.empty()) {
      EXPECT_NE(
          err_.str().find("orbitdesk-elements: warning: " + omm + " cannot be read (not JSON"),
          std::string::npos)
          << err_.str();
      EXPECT_NE(err_.str().find("): the sets in it are dropped\n"), std::string::npos);
    }
    std::vector<std::string> names;
    for (const elements::WholeSet& w : elements::readWholeSets(read("K.OMM"))) {
      names.push_back(w.name);
    }
    EXPECT_EQ(names, row.names);
    if (dryRun) {
      EXPECT_EQ(read("K.OMM"), before);
      EXPECT_FALSE(fs::exists(path("K.OMM~")));
      EXPECT_FALSE(fs::exists(path("K.DAT~")));
    } else {
      EXPECT_EQ(read("K.OMM~"), before);
      EXPECT_NE(out_.str().find("; the previous file is kept as " + path("K.DAT") +
                                "~ and its whole sets as " + omm + "~\n"),
                std::string::npos)
          << out_.str();
    }
    for (const std::string& name : files()) EXPECT_NE(name[0], '.') << "a temporary file";
  }

  // Without an element file the previous whole sets are still kept.
  fs::remove(path("K.DAT"));
  fs::remove(path("K.OMM~"));
  const std::string before = read("K.OMM");
  ASSERT_EQ(import("all.tle", "40001 ONE\n"), 0) << err_.str();
  EXPECT_NE(out_.str().find("1 element set written to " + path("K.DAT") +
                            "; the previous whole sets are kept as " + omm + "~\n"),
            std::string::npos)
      << out_.str();
  EXPECT_EQ(read("K.OMM~"), before);
}

TEST_F(Refresh, ABadSetStopsTheImportOnlyWhenItIsSelected) {
  TwoLine two = satellite("TWO", "40002");
  std::string broken = two.text();
  const std::size_t checksum = broken.find('\n', broken.find('\n') + 1) - 1;  // line 1's last
  broken[checksum] = static_cast<char>('0' + (broken[checksum] - '0' + 1) % 10);
  TwoLine four = satellite("FOUR", "40004");
  four.inclination = "999.9999";
  write("dl.tle", satellite("ONE", "40001").text() + broken + satellite("THREE", "40003").text() +
                      four.text());
  write("K.DAT", "old contents");
  const std::string dl = path("dl.tle");

  ASSERT_EQ(import("dl.tle", "40003 THREE\n40001 ONE\n"), 0) << err_.str();
  EXPECT_NE(err_.str().find("orbitdesk-elements: warning: " + dl +
                            ":5: TWO (40002) is skipped, the selection does not name it: "
                            "checksum error: the line gives "),
            std::string::npos)
      << err_.str();
  EXPECT_NE(err_.str().find("orbitdesk-elements: warning: " + dl +
                            ":12: FOUR (40004) is skipped, the selection does not name it: "
                            "inclination 999.9999 in columns 9-16 must be from 0 to 180\n"),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(linesWith(err_.str(), "is skipped"), 2);
  EXPECT_NE(out_.str().find("2 element sets written"), std::string::npos);

  // Selected, the bad set is an error that names the satellite; nothing is written.
  const std::string written = read("K.DAT");
  EXPECT_EQ(import("dl.tle", "40001 ONE\n40002 DEUX\n"), 1);
  EXPECT_EQ(err_.str().substr(0, err_.str().find(", is bad")),
            "orbitdesk-elements: " + dl + ":5: the set of DEUX (40002), selected in " +
                path("sel.txt") + ":2");
  EXPECT_NE(err_.str().find(", is bad: checksum error: the line gives "), std::string::npos);
  EXPECT_EQ(read("K.DAT"), written);
  // Without a selection every set is meant, and the first bad one stops the import.
  EXPECT_EQ(run({"import", dl, "--out", path("K.DAT")}), 1);
  EXPECT_EQ(err_.str().find("orbitdesk-elements: " + dl + ":5: checksum error"), 0u) << err_.str();

  // The same in OMM JSON: the second set's epoch lies outside what the file can hold.
  write("dl.json",
        "[{\"OBJECT_NAME\": \"ONE\", \"NORAD_CAT_ID\": 40001, \"EPOCH\": \"2026-12-24T12:00:00\","
        " \"MEAN_MOTION\": 15.5, \"ECCENTRICITY\": 0.001, \"INCLINATION\": 51.6,"
        " \"RA_OF_ASC_NODE\": 10, \"ARG_OF_PERICENTER\": 20, \"MEAN_ANOMALY\": 30,"
        " \"REV_AT_EPOCH\": 100},\n"
        " {\"OBJECT_NAME\": \"OLD\", \"NORAD_CAT_ID\": 40009, \"EPOCH\": \"1899-12-31T00:00:00\","
        " \"MEAN_MOTION\": 15.5, \"ECCENTRICITY\": 0.001, \"INCLINATION\": 51.6,"
        " \"RA_OF_ASC_NODE\": 10, \"ARG_OF_PERICENTER\": 20, \"MEAN_ANOMALY\": 30,"
        " \"REV_AT_EPOCH\": 100}]\n");
  ASSERT_EQ(import("dl.json", "40001 ONE\n"), 0) << err_.str();
  EXPECT_NE(err_.str().find(path("dl.json") +
                            ": element set 2: OLD (40009) is skipped, the selection does not "
                            "name it: EPOCH 1899-12-31T00:00:00 is of the year 1899"),
            std::string::npos)
      << err_.str();
}

// orbitdesk --extended-years takes 99 as the year before 00; so does the import, and a
// stored year is listed as the program reads it.
TEST_F(Refresh, TheYears1999And2000GoTogether) {
  TwoLine late = satellite("LATE", "40001");
  late.year = "99";
  late.day = "365.50000000";
  TwoLine early = satellite("EARLY", "40002");
  early.year = "00";
  early.day = "1.50000000";
  TwoLine before = satellite("BEFORE", "40003");
  before.year = "98";
  write("turn.tle", late.text() + early.text());
  ASSERT_EQ(run({"import", path("turn.tle"), "--out", path("K.DAT")}), 0) << err_.str();
  EXPECT_NE(out_.str().find("slot  1  LATE        epoch 1999-12-31 12:00:00 UTC"),
            std::string::npos);
  EXPECT_NE(out_.str().find("slot  2  EARLY       epoch 2000-01-01 12:00:00 UTC"),
            std::string::npos);

  // The oldest is named first, by the calendar.
  write("span.tle", early.text() + before.text());
  EXPECT_EQ(run({"import", path("span.tle"), "--out", path("K.DAT")}), 1);
  EXPECT_NE(err_.str().find("the epochs span more than one year and the year before: BEFORE "
                            "(line 5) is of 1998, EARLY (line 2) of 2000"),
            std::string::npos)
      << err_.str();

  // Years the element editor may have stored: 57 is 2057 to the program, not 1957.
  std::string bytes;
  for (float year : {56.0f, 57.0f, 86.0f}) {
    orbit::ElementSet s;
    s.name = "Y" + std::to_string(static_cast<int>(year));
    s.epochYear = year;
    s.epochDay = 1.0;
    s.meanMotion = 1.0;
    const elements::ElementRecord r = elements::encodeElementRecord(s);
    bytes.append(r.begin(), r.end());
  }
  write("Y.DAT", bytes);
  ASSERT_EQ(run({"list", path("Y.DAT")}), 0) << err_.str();
  for (const char* row :
       {"   1 Y56         2056", "   2 Y57         2057", "   3 Y86         1986"}) {
    EXPECT_NE(out_.str().find(row), std::string::npos) << row << "\n" << out_.str();
  }
}

}  // namespace
