/*
 * Runs the element editor from typed keys to its exit, to a failure or to the point where it wants
 * another key, then compares the screen and the bytes of SATKEP.DAT with what is expected. Keys
 * are queued on the platform before the editor starts, so one string spells out a whole session:
 * "DS2\r" is the delete command, a name and Enter. Expected files are built from the same record
 * encoder the editor's data goes through, and whole files are compared, so a change to a
 * neighbouring record shows as well.
 */
#include "elements/element_editor.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "activity/credit_banner.hpp"
#include "elements/element_record.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "support/disk_full_platform.hpp"
#include "support/screen_text.hpp"

namespace elements {
namespace {

using console::HeadlessPlatform;

using support::DiskFullPlatform;

// The fractions are sums of powers of two, such as 0.0625 and 0.8125, so they are held exactly and
// print as short decimals. The values must agree with the typed texts in answersFor().
orbit::ElementSet satellite(const std::string& name, float year = 87) {
  orbit::ElementSet s;
  s.name = name;
  s.epochYear = year;
  s.epochDay = 100.5;
  s.inclination = 57.25f;
  s.raan = 200.5f;
  s.eccentricity = 0.625f;
  s.argPerigee = 180;
  s.meanAnomaly = 10.5f;
  s.meanMotion = 2.0625;
  s.epochOrbit = 3000;
  s.beaconMHz = 145.8125f;
  return s;
}

// What a record beyond the end of a short file reads as; see InsertAtPosition1MovesTheOthersDown.
ElementRecord zeroRecord() {
  return ElementRecord{};
}

using Records = std::vector<ElementRecord>;

// The satellites named, then blank records up to `slots`.
Records fileOf(const std::vector<std::string>& names, int slots = kElementSlots) {
  // A list longer than `slots` is not cut; padding just stops being added.
  Records records;
  for (const std::string& name : names) records.push_back(encodeElementRecord(satellite(name)));
  while (static_cast<int>(records.size()) < slots) records.push_back(blankElementRecord());
  return records;
}

// The answers to the eleven prompts of an entry, each ended by Enter.
std::string answers(const std::vector<std::string>& texts) {
  std::string keys;
  for (const std::string& t : texts) keys += t + "\r";
  return keys;
}

// The answers that give satellite(name).
std::string answersFor(const std::string& name) {
  // The order is that of the editor's prompts, and the numbers are those of satellite(). Changing
  // one side without the other breaks every test that compares an added record.
  return answers(
      {name, "87", "100.5", "57.25", "200.5", ".625", "180", "10.5", "2.0625", "3000", "145.8125"});
}

// Enter at each of the eleven prompts of one entry.
const std::string kAllEmpty(11, '\r');

// Holds one drive and the console on it. Most tests seed the file, run the editor on a key string,
// then look at the screen or at stored().
class ElementEditor : public ::testing::Test {
 protected:
  DiskFullPlatform platform;
  // Held by pointer so that restart() can replace it while the platform, and the file on it, stay.
  // It is declared after the platform it refers to and is therefore destroyed before it.
  std::unique_ptr<console::Console> con = std::make_unique<console::Console>(platform);

  // A fresh console on the same drive, as the next run of the program would have.
  void restart() { con = std::make_unique<console::Console>(platform); }

  // Writes the records back to back with no header, so record n starts at (n - 1) times the record
  // length.
  void seed(const Records& records) {
    std::vector<std::uint8_t> bytes;
    for (const ElementRecord& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
    platform.writeFile("SATKEP.DAT", bytes);
  }

  Records stored() const {
    const std::vector<std::uint8_t> bytes = platform.readFile("SATKEP.DAT");
    // A remainder would mean a partly written record, which the division below would silently
    // drop.
    EXPECT_EQ(bytes.size() % kElementRecordLength, 0u);
    Records records(bytes.size() / kElementRecordLength);
    for (std::size_t i = 0; i < records.size(); ++i) {
      std::copy_n(bytes.begin() + static_cast<long>(i * kElementRecordLength), kElementRecordLength,
                  records[i].begin());
    }
    return records;
  }

  // Runs the editor on `keys` to its exit.
  activity::Next runToExit(const std::string& keys) {
    // The keys must lead to the exit, usually by a final E; otherwise OutOfKeys ends the test.
    platform.pushText(keys);
    return runElementEditor(*con);
  }

  // Runs the editor on `keys` until it waits for one more.
  void runUntilWaiting(const std::string& keys) {
    platform.pushText(keys);
    // The platform throws when a key is wanted and none is queued. The screen then stands as the
    // user would see it at that prompt.
    EXPECT_THROW(runElementEditor(*con), HeadlessPlatform::OutOfKeys);
  }

  std::string text(int row, int column, int length) const {
    return support::screenText(con->screen(), row, column, length);
  }
  std::string rowText(int row) const { return text(row, 1, 80); }

  // The failure the editor ends with, its location filled in as the program loop does.
  numbers::Failure failureOf(const std::string& keys) {
    platform.pushText(keys);
    try {
      runElementEditor(*con);
    } catch (const numbers::Failure& f) {
      // A location of 0 is filled in from the console's current step; any other is kept.
      return {f.code, f.location != 0 ? f.location : con->currentLocation()};
    }
    // Reached when the editor returns normally, so a missing failure cannot pass unnoticed.
    ADD_FAILURE() << "the editor ended without a failure";
    return {};
  }
};

// Brings an expected row to the full 80 columns, so a comparison also shows leftovers to the right
// of the text.
std::string padded(std::string s) {
  s.resize(80, ' ');
  return s;
}

TEST_F(ElementEditor, EntryListsTheSatellitesInUseUnderTheBanner) {
  // A lower-case name is in use; the satellite behind the blank record is not listed.
  Records file = fileOf({"AO-10", "UO-11", "oscar-13", " ", "RS-10"});
  // Replaces the satellite encoded with the name " " by a true blank record. The list ends there,
  // so RS-10 in slot 5 does not appear.
  file[3] = blankElementRecord();
  seed(file);
  EXPECT_EQ(runToExit("E"), activity::Next::startUp);

  EXPECT_EQ(rowText(2), padded(""));
  EXPECT_EQ(rowText(3),
            padded(std::string(15, ' ') + "ELEMENTS of the following SATELLITES are AVAILABLE:"));
  // 34 blanks put the ten-character name at column 35, the place other tests read names from.
  EXPECT_EQ(rowText(5), padded(std::string(34, ' ') + "AO-10     "));
  EXPECT_EQ(rowText(6), padded(std::string(34, ' ') + "UO-11     "));
  EXPECT_EQ(rowText(7), padded(std::string(34, ' ') + "oscar-13  "));
  EXPECT_EQ(rowText(8), padded(""));
  EXPECT_EQ(rowText(9),
            padded("                   ADD (A) , CHANGE (C) or  DELETE (D)  ELEMENTS ?   "));
  EXPECT_EQ(rowText(10), padded("                      LIST ALL (L)  or  (E) EXIT the PROGRAM  ?"));
  EXPECT_EQ(rowText(11), padded(""));
  // The first banner line stands on row 25 and the other two on rows 23 and 24, so the index does
  // not follow the row order.
  EXPECT_EQ(text(25, 7, 69), std::string(activity::kCreditBanner[0]));
  EXPECT_EQ(text(23, 7, 69), std::string(activity::kCreditBanner[1]));
  EXPECT_EQ(text(24, 7, 69), std::string(activity::kCreditBanner[2]));
  EXPECT_EQ(con->screen().at(25, 7).foreground, 1);
  EXPECT_EQ(con->screen().at(25, 7).background, 2);
  EXPECT_EQ(con->screen().at(5, 35).foreground, 14);
  EXPECT_EQ(con->screen().at(5, 35).background, 1);
  EXPECT_EQ(con->screen().at(1, 1).background, 1);
  EXPECT_EQ(con->screen().border, 0);
  // Listing and leaving must not write to the file.
  EXPECT_EQ(stored(), file);
}

TEST_F(ElementEditor, ANameThatWouldActOnTheScreenIsListedWithQuestionMarks) {
  // A form feed in a name from a damaged file would clear the list it stands in.
  Records file = fileOf({"AO-10",
                         "RS\x0c"
                         "12\x0d"});
  seed(file);
  EXPECT_EQ(runToExit("E"), activity::Next::startUp);
  EXPECT_EQ(rowText(5), padded(std::string(34, ' ') + "AO-10     "));
  EXPECT_EQ(rowText(6), padded(std::string(34, ' ') + "RS?12?    "));
  EXPECT_EQ(stored(), file);  // the stored name itself is not changed
}

TEST_F(ElementEditor, WrongKeysAtTheCommandPromptBeep) {
  seed(fileOf({"AO-10"}));
  platform.pushKey(HeadlessPlatform::f9());
  platform.pushKey(HeadlessPlatform::escape());
  // F9, Escape and x are refused with one tone each, three in all. The lower-case e is taken as E
  // and leaves.
  EXPECT_EQ(runToExit("xe"), activity::Next::startUp);
  EXPECT_EQ(platform.tones().size(), 3u);
}

TEST_F(ElementEditor, EmptyFileOffersNoPositionAndZeroThenNAddsIntoRecord1) {
  seed({});
  // With nothing in use the highest position is 0, so even 1 is refused and the question comes
  // again on row 11.
  runUntilWaiting("AY1\r");
  EXPECT_EQ(rowText(8), padded(""));
  EXPECT_EQ(rowText(9),
            padded("DO YOU WANT DO INSERT this SATELLITE in a SPECIFIC POSITION ? (Y/N) "));
  EXPECT_EQ(rowText(10), padded("WHICH POSITION ? ( 1 TO  0 )? 1"));
  EXPECT_EQ(rowText(11), padded("WHICH POSITION ? ( 1 TO  0 )? "));

  restart();
  // 0 leads back to the insert question, where N picks the first free slot. The file then holds a
  // single record, not a full set of slots.
  platform.pushText("AY1\r0\rN" + answersFor("AO-13") + "YE");
  EXPECT_EQ(runElementEditor(*con), activity::Next::startUp);
  EXPECT_EQ(stored(), Records{encodeElementRecord(satellite("AO-13"))});
}

TEST_F(ElementEditor, TheInUseRuleCountsSatellitesAndFindsTheFreeSlot) {
  // A lower-case name is a satellite: counted and never taken as free. A blank first
  // record hides the set behind it: nothing is counted and the add goes into record 1.
  struct Case {
    // `position` is the prompt with its upper limit, the number of satellites counted; `written`
    // is the record, counted from 1, that the add goes into.
    const char* what;
    Records file;
    const char* position;
    int written;
  };
  Records hidden = fileOf({"AO-10", "UO-11"});
  // UO-11 still stands in record 2 but is out of reach behind the blank.
  hidden[0] = blankElementRecord();
  const Case cases[] = {
      {"lower case", fileOf({"oscar-13"}), "WHICH POSITION ? ( 1 TO  1 )? ", 2},
      {"blank first", hidden, "WHICH POSITION ? ( 1 TO  0 )? ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seed(c.file);
    restart();
    platform.pushText("AY0\rN" + answersFor("RS-10") + "YE");
    runElementEditor(*con);
    Records expected = c.file;
    expected[static_cast<std::size_t>(c.written - 1)] = encodeElementRecord(satellite("RS-10"));
    EXPECT_EQ(stored(), expected);

    // The first run changed the file, so the prompt is checked on a fresh copy.
    seed(c.file);
    restart();
    runUntilWaiting("AY");
    EXPECT_EQ(rowText(con->cursorRow()), padded(c.position));
  }
}

TEST_F(ElementEditor, PositionZeroAsksTheInsertQuestionAgain) {
  seed(fileOf({"AO-10"}));
  runUntilWaiting("AY0\r");
  EXPECT_EQ(rowText(10),
            padded("DO YOU WANT DO INSERT this SATELLITE in a SPECIFIC POSITION ? (Y/N) "));
  EXPECT_EQ(rowText(11), padded("WHICH POSITION ? ( 1 TO  1 )? 0"));
  EXPECT_EQ(rowText(12),
            padded("DO YOU WANT DO INSERT this SATELLITE in a SPECIFIC POSITION ? (Y/N) "));
}

TEST_F(ElementEditor, AddIntoTheFirstFreeSlotWritesOnlyThatRecord) {
  // Three records and no blank one, so the first free slot lies just behind the end and the add
  // makes the file one record longer.
  const Records file = fileOf({"AO-10", "UO-11", "AO-13"}, 3);
  seed(file);
  runUntilWaiting("AN");
  EXPECT_EQ(rowText(2), padded("New SATELLITE. Enter following DATA:"));
  EXPECT_EQ(rowText(3), padded(""));
  EXPECT_EQ(con->cursorRow(), 4);

  restart();
  platform.pushText("AN" + answersFor("RS-10") + "YE");
  runElementEditor(*con);
  Records expected = file;
  expected.push_back(encodeElementRecord(satellite("RS-10")));
  EXPECT_EQ(stored(), expected);
  EXPECT_EQ(text(1, 1, 17), "ELEMENTS changed.");
  EXPECT_EQ(text(3, 16, 10), "ELEMENTS o");
  // Under "ELEMENTS changed." the names start on row 5, so the fourth is on row 8.
  EXPECT_EQ(text(8, 35, 10), "RS-10     ");
}

TEST_F(ElementEditor, InsertAtPosition1MovesTheOthersDown) {
  // A file of three records: the records behind it read as zero records and move too.
  seed(fileOf({"AO-10", "UO-11", "AO-13"}, 3));
  // 4 is beyond the three satellites in use and is refused; the 1 answers the repeated question.
  EXPECT_EQ(runToExit("AY4\r1\r" + answersFor("RS-10") + "YE"), activity::Next::startUp);
  // Four satellites, then zero records up to 20: the shift covers all the slots, not just those
  // the file had.
  Records expected = fileOf({"RS-10", "AO-10", "UO-11", "AO-13"}, 4);
  while (expected.size() < 20) expected.push_back(zeroRecord());
  EXPECT_EQ(stored(), expected);
}

TEST_F(ElementEditor, InsertInTheMiddleKeepsTheFirstAndDropsOnlyTheBlankLast) {
  seed(fileOf({"AO-10", "UO-11", "AO-13"}));
  runToExit("AY3\r" + answersFor("RS-10") + "YE");
  // AO-13 moves from record 3 to 4 and the file keeps its length, as a blank record falls off the
  // end.
  EXPECT_EQ(stored(), fileOf({"AO-10", "UO-11", "RS-10", "AO-13"}));
}

TEST_F(ElementEditor, InsertIsWrittenOnlyWhenTheEntryIsConfirmed) {
  // Interrupted during the entry: no satellite twice, none lost.
  const Records file = fileOf({"AO-10", "UO-11", "AO-13"});
  seed(file);
  // The keys run out at the second prompt, after the position and name are known. Shifting the
  // records that early would already show in the file.
  runUntilWaiting("AY1\rRS-10\r");
  EXPECT_EQ(stored(), file);
}

TEST_F(ElementEditor, DeleteRecord2OfFiveClosesTheGap) {
  seed(fileOf({"S1", "S2", "S3", "S4", "S5"}));
  runUntilWaiting("DS2\r");
  // Five names fill rows 5 to 9; an empty row, two command rows and another empty row put the
  // prompt on row 14.
  EXPECT_EQ(rowText(14), padded("WHICH SATELLITE ? ? S2"));
  EXPECT_EQ(rowText(15), padded(""));
  EXPECT_EQ(rowText(16), padded("DELETE, are YOU sure ?? (Y/N) "));
  EXPECT_EQ(con->screen().at(16, 1).foreground, 28);

  restart();
  // The x is neither Y nor N and must not count as an answer; the Y after it confirms.
  platform.pushText("DS2\rxY");
  platform.pushText("E");
  runElementEditor(*con);
  EXPECT_EQ(stored(), fileOf({"S1", "S3", "S4", "S5"}));
  EXPECT_EQ(text(1, 1, 17), "ELEMENTS changed.");
  // With S2 gone, S5 is the fourth name and moves up from row 9 to 8.
  EXPECT_EQ(text(8, 35, 10), "S5        ");
}

TEST_F(ElementEditor, DeleteAnsweredNChangesNothing) {
  const Records file = fileOf({"S1", "S2"});
  seed(file);
  runToExit("DS1\rNE");
  EXPECT_EQ(stored(), file);
  // Without the "ELEMENTS changed." line the heading stands on row 2 instead of 3.
  EXPECT_EQ(text(2, 16, 10), "ELEMENTS o");
}

TEST_F(ElementEditor, SearchComparesTheTenCharacterFieldExactly) {
  struct Case {
    const char* stored;
    const char* typed;
    bool found;
  };
  // Case counts, and a typed name is padded or cut to ten characters first. So "K2" does not match
  // "K2 7", while the twelve letters of "ABCDEFGHIJKL" match the ten that are stored.
  const Case cases[] = {
      {"K2-7", "k2-7", false},
      {"K2-7", "K2-7", true},
      {"K2 7", "K2 7", true},
      {"K2 7", "K2", false},
      {"ABCDEFGHIJ", "ABCDEFGHIJKL", true},
      {"oscar", "oscar", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
    // A platform and console of its own for each case, so that no screen or key carries over.
    HeadlessPlatform p;
    console::Console cc{p};
    const Records file = fileOf({"AO-10", c.stored});
    std::vector<std::uint8_t> bytes;
    for (const ElementRecord& r : file) bytes.insert(bytes.end(), r.begin(), r.end());
    p.writeFile("SATKEP.DAT", bytes);
    p.pushText(std::string("C") + c.typed + "\r");
    EXPECT_THROW(runElementEditor(cc), HeadlessPlatform::OutOfKeys);
    std::string row1;
    // 28 columns hold the 18 characters of the label "Satellite       = " and the ten of the name.
    for (int col = 1; col <= 28; ++col) row1 += static_cast<char>(cc.screen().at(1, col).ch);
    std::string field(c.stored);
    field.resize(10, ' ');
    EXPECT_EQ(row1,
              c.found ? "Satellite       = " + field : padded("Elements NOT found").substr(0, 28));
  }
}

TEST_F(ElementEditor, DeleteOfAnUnknownNameSaysFileNotFound) {
  seed(fileOf({"AO-10"}));
  runUntilWaiting("DAO-11\r");
  EXPECT_EQ(rowText(1), padded("FILE NOT FOUND"));
  EXPECT_EQ(text(3, 16, 10), "ELEMENTS o");
}

TEST_F(ElementEditor, EmptyNameAnswerShowsTheCommandLinesAgain) {
  seed(fileOf({"AO-10"}));
  runUntilWaiting("C\r");
  EXPECT_EQ(rowText(9), padded(""));
  EXPECT_EQ(rowText(10), padded("WHICH SATELLITE ? ? "));
  EXPECT_EQ(rowText(11), padded(""));
  // The two command rows come back below the unanswered question; the list is not drawn again.
  EXPECT_EQ(text(12, 20, 7), "ADD (A)");
  EXPECT_EQ(text(13, 23, 12), "LIST ALL (L)");
}

TEST_F(ElementEditor, ChangeShowsTheElementSet) {
  seed(fileOf({"AO-10"}));
  runUntilWaiting("CAO-10\r");
  // Numbers print with a blank for the plus sign and one behind, and without a zero before the
  // point, hence " .625 ".
  const char* expected[] = {
      "Satellite       = AO-10     ", "Epoch year      =  87 ",      "Epoch day       =  100.5 ",
      "Inclination     =  57.25 ",    "R.A.A.N.        =  200.5 ",   "Eccentricity    =  .625 ",
      "Arg. of perigee =  180 ",      "Mean anomaly    =  10.5 ",    "Mean motion     =  2.0625 ",
      "Epoch orbit no. =  3000 ",     "Beacon Frequ.   =  145.8125 "};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(rowText(i + 1), padded(expected[i]));
  EXPECT_EQ(rowText(12), padded(""));
  EXPECT_EQ(rowText(13), padded("CHANGE ELEMENTS OF THIS SATELLITE ? (Y/N) "));
}

TEST_F(ElementEditor, AnEmptyDesignationKeepsTheNameOfAChangedSet) {
  // Enter at every prompt keeps the name: a changed set is not stored as "UNKNOWN". A
  // second pass after N keeps what the first pass gave, names and numbers alike (87.4
  // stored rounded). The list below "ELEMENTS changed." (change) or on the cleared screen
  // (walk) shows the name.
  struct Row {
    const char* what;
    std::string keys;
    std::string name;
    int listRow;
  };
  // In the second row two answers and nine Enters make up the first pass, N rejects it and eleven
  // Enters make the second. 87.4 is stored as 87, so the result equals satellite("X"). In the
  // third, L shows record 1, Y accepts it and N corrects record 2.
  const Row rows[] = {
      {"change, all empty", "CUO-11\rY" + kAllEmpty + "Y", "UO-11", 6},
      {"change, X then empty",
       "CUO-11\rY" + answers({"X", "87.4"}) + std::string(9, '\r') + "N" + kAllEmpty + "Y", "X", 6},
      {"walk correction, all empty", "LYN" + kAllEmpty + "Y", "UO-11", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    restart();
    seed(fileOf({"AO-10", "UO-11"}));
    runToExit(row.keys + "E");
    // The second record differs from the seeded one at most in its name; the numbers must come
    // through the empty answers unchanged.
    Records expected = fileOf({"AO-10", "UO-11"});
    expected[1] = encodeElementRecord(satellite(row.name));
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(text(row.listRow, 35, 10), searchKey(row.name));
  }
}

TEST_F(ElementEditor, AnEmptyDesignationNamesANewSetUnknown) {
  // Also when the first pass named it and the second pass, after N, leaves the name empty.
  for (const std::string& keys :
       {"AN" + kAllEmpty + "Y", "AN" + answersFor("RS-10") + "N" + kAllEmpty + "Y"}) {
    SCOPED_TRACE(keys);
    restart();
    seed(fileOf({"AO-10"}));
    runToExit(keys + "E");
    EXPECT_EQ(text(6, 35, 10), "UNKNOWN   ");
    const Records after = stored();
    ASSERT_EQ(after.size(), 20u);
    // The name field is the first ten bytes of a record.
    EXPECT_EQ(std::string(after[1].begin(), after[1].begin() + 10), "UNKNOWN   ");
  }
}

TEST_F(ElementEditor, AnswersAreReadAsFarAsTheyFormANumber) {
  seed({});
  runToExit(
      "AN" +
      answers({"NEW", "87.5", "1 00.25", "12abc", "&H10", "abc", "-", "1E2", "14.2", "", "435.1"}) +
      "YE");
  orbit::ElementSet s;
  s.name = "NEW";
  s.epochYear = 88;  // 87.5 rounded half away from zero
  s.epochDay = 100.25;
  s.inclination = 12;
  s.raan = 16;
  s.eccentricity = 0;
  s.argPerigee = 0;
  s.meanAnomaly = 100;
  s.meanMotion = 14.2;
  s.epochOrbit = 0;
  s.beaconMHz = 435.1f;
  EXPECT_EQ(stored(), Records{encodeElementRecord(s)});
}

TEST_F(ElementEditor, WalkThroughTwentyShowsEachThenTheList) {
  std::vector<std::string> names;
  for (int i = 1; i <= 20; ++i) names.push_back("SAT-" + std::to_string(i));
  const Records file = fileOf(names);
  seed(file);
  // Each Y accepts one satellite and shows the next, so 19 of them stop at the twentieth.
  runUntilWaiting("L" + std::string(19, 'Y'));
  EXPECT_EQ(rowText(1), padded("Satellite       = SAT-20    "));
  EXPECT_EQ(rowText(13), padded("ALL CORRECT ? (Y/N) "));

  restart();
  platform.pushText("L" + std::string(20, 'Y') + "E");
  runElementEditor(*con);
  EXPECT_EQ(stored(), file);
  // The list of 20 has scrolled: the last name above the empty line and the command lines.
  EXPECT_EQ(text(20, 35, 10), "SAT-20    ");
  EXPECT_EQ(text(22, 20, 7), "ADD (A)");
  EXPECT_EQ(text(23, 23, 12), "LIST ALL (L)");
}

TEST_F(ElementEditor, WalkCorrectionWritesBackIntoTheSameRecord) {
  seed(fileOf({"AO-10", "UO-11", "AO-13"}));
  // The first Y confirms the corrected entry, the second accepts AO-13, and E leaves from the
  // command prompt.
  runToExit("LYN" + answersFor("RS-10") + "YYE");
  EXPECT_EQ(stored(), fileOf({"AO-10", "RS-10", "AO-13"}));
}

TEST_F(ElementEditor, AddToAFullFileWritesNothing) {
  std::vector<std::string> names;
  for (int i = 1; i <= 20; ++i) names.push_back("SAT-" + std::to_string(i));
  const Records file = fileOf(names);
  seed(file);
  // The refusal comes right after A, before the insert question or any data prompt.
  runUntilWaiting("A");
  // Below the list, which fills the screen, and above the command lines.
  EXPECT_EQ(rowText(20), padded(std::string(kFileFullMessage)));
  EXPECT_EQ(text(22, 20, 7), "ADD (A)");
  EXPECT_EQ(text(23, 23, 12), "LIST ALL (L)");
  EXPECT_EQ(stored(), file);
}

TEST_F(ElementEditor, YearBeyondSixteenBitsFailsWithTheFileIntact) {
  const Records file = fileOf({"AO-10"});
  seed(file);
  const numbers::Failure f =
      failureOf("AN" + answers({"BAD", "40000"}) + std::string(9, '\r') + "Y");
  EXPECT_EQ(numbers::codeNumber(f.code), 6);
  EXPECT_EQ(f.location, kLocEditorEncode);
  EXPECT_EQ(stored(), file);
}

TEST_F(ElementEditor, WritesOnAFullDiskFailWithTheFileAsItWas) {
  struct Case {
    const char* what;
    std::string keys;
  };
  // Each string stops at the Y that triggers the write, as no key is needed after the failure.
  const Case cases[] = {
      {"add", "AN" + answersFor("RS-10") + "Y"},
      {"insert", "AY1\r" + answersFor("RS-10") + "Y"},
      {"change", "CAO-10\rY" + answersFor("RS-10") + "Y"},
      {"delete", "DAO-10\rY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Records file = fileOf({"AO-10", "UO-11"});
    seed(file);
    platform.disk.full = false;
    console::Console cc{platform};
    // Reads go on; every write fails.
    platform.pushText(c.keys);
    // Switched on just before the run, after the file and console are in place.
    platform.disk.full = true;
    int code = 0;
    try {
      runElementEditor(cc);
    } catch (const numbers::Failure& f) {
      code = numbers::codeNumber(f.code);
    }
    platform.disk.full = false;
    EXPECT_EQ(code, 61);
    EXPECT_EQ(stored(), file);
    // No temporary file may stay behind beside the data file when the write fails.
    EXPECT_EQ(platform.fileNames(), std::vector<std::string>{"SATKEP.DAT"});
  }
}

TEST_F(ElementEditor, WriteProtectedFileFailsWithTheFileAsItWas) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes to read-only files anyway";
  const Records file = fileOf({"AO-10"});
  seed(file);
  const std::string path = platform.directory() + "SATKEP.DAT";
  // Takes the write permission away from everyone. Root is not bound by it, hence the skip above.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const numbers::Failure f = failureOf("DAO-10\rY");
  EXPECT_EQ(numbers::codeNumber(f.code), 70);
  EXPECT_EQ(stored(), file);
}

TEST(SearchKey, PadsAndCutsToTenCharacters) {
  EXPECT_EQ(searchKey("AO-10"), "AO-10     ");
  EXPECT_EQ(searchKey("K2 7"), "K2 7      ");
  // The cut to ten drops K and L without a failure.
  EXPECT_EQ(searchKey("ABCDEFGHIJKL"), "ABCDEFGHIJ");
}

}  // namespace
}  // namespace elements
