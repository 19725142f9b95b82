// Data files that other programs share or spoil: FIFOs and planted links in their place, a
// second copy of the program holding an editor's lock, a file replaced under an editor,
// and the order in which a replacement reaches the disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "elements/element_editor.hpp"
#include "program_run.hpp"
#include "support/lock_holder.hpp"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string kEntry = "AO-99\r" + std::string(10, '\r') + "Y";
const std::string kAddKeys = "EAN" + kEntry;
const std::string kInsertKeys = "EAY1\r" + kEntry;
const std::string kDeleteKeys = "EDOSCAR-X\rY";
const std::vector<std::string> kDataFiles = {"SATGRD.DAT", "SATKEP.DAT", "SATMAP.DAT"};

// An open that waits for ever ends the test run instead of hanging it.
class SharedFiles : public ::testing::Test {
 protected:
  void SetUp() override { ::alarm(60); }
  void TearDown() override { ::alarm(0); }
  std::string path(std::string_view name) const {
    return program.platform.directory() + std::string(name);
  }
  void makeFifo(std::string_view name) const {
    fs::remove(path(name));
    ASSERT_EQ(::mkfifo(path(name).c_str(), 0644), 0);
  }
  // The failure report's line of location and code was shown with `code`.
  bool codeShown(int code) const {
    return program.platform.wasShown("STOP in line") &&
           program.platform.wasShown("          " + std::to_string(code) + " ");
  }
  ProgramRun program;
};

TEST_F(SharedFiles, AFifoInPlaceOfADataFileIsAFileTheProgramCannotUse) {
  for (const char* name : {"SATKEP.DAT", "SATGRD.DAT", "SATMAP.DAT"}) {
    SCOPED_TRACE(name);
    ProgramRun run;
    run.writeGoodFiles();
    fs::remove(run.platform.directory() + name);
    ASSERT_EQ(::mkfifo((run.platform.directory() + name).c_str(), 0644), 0);
    run.keys("D");
    ASSERT_EQ(run.run(), Ending::programEnd);
    // The start-up check fails with 64, which is the general report's, not "not found".
    EXPECT_TRUE(run.platform.wasShown("STOP in line")) << run.screenText();
    EXPECT_NE(run.screenText().find(" 64 "), std::string::npos) << run.screenText();
    EXPECT_FALSE(run.platform.wasShown("COULD NOT FIND FILE"));
  }
}

TEST_F(SharedFiles, AFifoAppearingAfterTheStartUpChecks) {
  // The map picture, loaded when the map is first shown.
  program.writeGoodFiles();
  program.platform.whenShown("SELECT    (P,R,E,G,D)-->", [&] { makeFifo("SATMAP.DAT"); });
  program.keys("R\r\r");
  program.wait(5000);
  program.key(console::HeadlessPlatform::f9());
  program.wait(5000);
  program.keys("D");
  ASSERT_EQ(program.run(), Ending::programEnd);
  EXPECT_TRUE(codeShown(64)) << program.screenText();
}

// A link and a FIFO planted under the names a temporary file of SATKEP.DAT would be
// guessed to have: nothing planted is followed, truncated or changed, and no file of the
// editor's own is left behind.
TEST_F(SharedFiles, NothingPlantedBesideTheElementFileIsFollowed) {
  for (const std::string& keys : {kInsertKeys, kDeleteKeys}) {
    SCOPED_TRACE(keys);
    ProgramRun run;
    run.writeGoodFiles();
    const std::string dir = run.platform.directory();
    fs::create_directory(dir + "outside");
    run.writeFile("outside/VICTIM", {1, 2, 3});
    fs::permissions(dir + "outside/VICTIM", fs::perms(0600));
    fs::create_symlink(dir + "outside/VICTIM", dir + "SATKEP.DAT.new");
    ASSERT_EQ(::mkfifo((dir + "SATKEP.DAT.tmp").c_str(), 0644), 0);
    run.keys(keys);
    run.keys("ED");
    ASSERT_EQ(run.run(), Ending::programEnd);
    EXPECT_FALSE(run.platform.wasShown("STOP in line")) << run.screenText();
    EXPECT_EQ(run.platform.readFile("outside/VICTIM"), (Bytes{1, 2, 3}));
    EXPECT_EQ(fs::status(dir + "outside/VICTIM").permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir + "SATKEP.DAT")));
    const Bytes stored = run.platform.readFile("SATKEP.DAT");
    if (keys == kDeleteKeys) {
      EXPECT_EQ(stored, elementFile({}));
    } else {
      // The new set in slot 1, the worked one moved to slot 2.
      const Bytes worked = elementFile({workedSet()});
      ASSERT_EQ(stored.size(), worked.size());
      EXPECT_EQ(std::string(stored.begin(), stored.begin() + 10), "AO-99     ");
      EXPECT_TRUE(std::equal(worked.begin(), worked.begin() + 56, stored.begin() + 56));
    }
    EXPECT_EQ(run.platform.fileNames(),
              (std::vector<std::string>{"SATGRD.DAT", "SATKEP.DAT", "SATKEP.DAT.new",
                                        "SATKEP.DAT.tmp", "SATMAP.DAT", "outside"}));
  }
}

// The replacement of the element file reaches the disk in this order: the new file is
// written and synced before its rename, the directory is synced after it, and the old file
// is let go last.
TEST_F(SharedFiles, AnInsertReplacesTheFileInTheOrderThatSurvivesACrash) {
  program.writeGoodFiles();
  program.keys(kInsertKeys);
  program.keys("ED");
  ASSERT_EQ(program.run(), Ending::programEnd);
  const std::vector<std::string>& all = program.platform.disk.operations();
  auto from = std::find(all.begin(), all.end(), "create SATKEP.DAT.new");
  ASSERT_NE(from, all.end());
  const std::vector<std::string> replace(from, std::min(from + 7, all.end()));
  EXPECT_EQ(replace, (std::vector<std::string>{"create SATKEP.DAT.new", "lock SATKEP.DAT.new",
                                               "write SATKEP.DAT.new", "sync SATKEP.DAT.new",
                                               "rename SATKEP.DAT.new SATKEP.DAT",
                                               "sameFile SATKEP.DAT", "syncDirectory SATKEP.DAT"}));
  EXPECT_EQ(*(from + 7), "close SATKEP.DAT");
  // Before it, the name is checked to still name the file the editor read.
  EXPECT_EQ(*(from - 1), "sameFile SATKEP.DAT");
}

// A signal ends the program before any one of the replacement's operations: the element
// file is the old one or the new one, whole, and no file of the editor's is left.
TEST_F(SharedFiles, AnEndingAtAnyStepOfTheReplacementLeavesOneWholeFile) {
  program.writeGoodFiles();
  const Bytes before = program.platform.readFile("SATKEP.DAT");
  program.keys(kInsertKeys);
  program.keys("ED");
  ASSERT_EQ(program.run(), Ending::programEnd);
  const Bytes after = program.platform.readFile("SATKEP.DAT");
  const std::vector<std::string> steps = {
      "sameFile SATKEP.DAT",     "create SATKEP.DAT.new", "lock SATKEP.DAT.new",
      "write SATKEP.DAT.new",    "sync SATKEP.DAT.new",   "rename SATKEP.DAT.new SATKEP.DAT",
      "syncDirectory SATKEP.DAT"};
  for (const std::string& step : steps) {
    SCOPED_TRACE(step);
    ProgramRun run;
    run.writeGoodFiles();
    run.keys("E");
    // The first look at the name is the editor's lock; the replacement's comes later.
    run.platform.whenShown("DO YOU WANT DO INSERT", [&] { run.platform.disk.endAt(step); });
    run.keys(kInsertKeys.substr(1));
    ASSERT_EQ(run.run(), Ending::programEnd);
    const Bytes left = run.platform.readFile("SATKEP.DAT");
    EXPECT_TRUE(left == before || left == after);
    EXPECT_EQ(left == after, step == "syncDirectory SATKEP.DAT");
    EXPECT_EQ(run.platform.fileNames(), kDataFiles);
  }
}

TEST_F(SharedFiles, ANewFileThatCannotBeSyncedIsNeverRenamedIntoPlace) {
  program.writeGoodFiles();
  const Bytes before = program.platform.readFile("SATKEP.DAT");
  program.platform.disk.failSyncs("SATKEP.DAT.new", 57);
  program.keys(kInsertKeys);
  program.keys("ED");
  ASSERT_EQ(program.run(), Ending::programEnd);
  EXPECT_TRUE(codeShown(57)) << program.screenText();
  EXPECT_FALSE(program.platform.wasShown(elements::kFileInUseMessage));
  EXPECT_EQ(program.platform.readFile("SATKEP.DAT"), before);
  EXPECT_EQ(program.platform.fileNames(), kDataFiles);
  const std::vector<std::string>& all = program.platform.disk.operations();
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [](const std::string& o) { return o.starts_with("rename"); }),
            0);
}

// A second copy of the program in an editor holds the file's lock: entering the same
// editor says so and goes back to the menu, nothing written; reading goes on.
TEST_F(SharedFiles, AnEditorOfAFileAnotherCopyEditsGoesBackToTheMenu) {
  const struct {
    const char* file;
    std::string keys;
    std::string_view message;
  } cases[] = {
      {"SATKEP.DAT", "E", elements::kFileInUseMessage},
      {"SATGRD.DAT", "G", " SATGRD.DAT is being EDITED by ANOTHER COPY "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ProgramRun run;
    run.writeGoodFiles();
    const Bytes before = run.platform.readFile(c.file);
    support::LockHolder otherCopy(run.platform.directory() + c.file);
    run.keys(c.keys);
    // Keys meant for the editor arrive at the menu, which refuses them.
    run.keys("YNAL");
    run.wait(5000);
    run.keys("D");
    ASSERT_EQ(run.run(), Ending::programEnd);
    EXPECT_TRUE(run.platform.wasShown(c.message)) << run.screenText();
    EXPECT_FALSE(run.platform.wasShown("STOP in line"));
    EXPECT_NE(run.screenText().find("(P) PREDICTION FOR ONE SATELLITE"), std::string::npos)
        << run.screenText();
    EXPECT_EQ(run.platform.readFile(c.file), before);
    EXPECT_EQ(run.platform.fileNames(), kDataFiles);
  }
}

// While an editor waits for the user, a second process cannot take the lock of the file
// it edits; once the program has ended (Break at that prompt), it can.
TEST_F(SharedFiles, AnEditorHoldsItsFilesLockUntilItEnds) {
  const struct {
    const char* file;
    std::string keys;
    std::string waiting;
  } cases[] = {
      {"SATKEP.DAT", "EAN", "SATELLITE DESIGNATION  = "},
      {"SATGRD.DAT", "GY", "CALLSIGN (max. 10 Characters)   : "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ProgramRun run;
    run.writeGoodFiles();
    const std::string file = run.platform.directory() + c.file;
    auto lockedElsewhere = [&] {
      try {
        support::LockHolder other(file);
        return false;
      } catch (const std::runtime_error&) {
        return true;
      }
    };
    bool whileEditing = false;
    run.platform.whenShown(c.waiting, [&] { whileEditing = lockedElsewhere(); });
    run.keys(c.keys);
    run.wait(2000);
    run.key(console::HeadlessPlatform::breakKey());
    ASSERT_EQ(run.run(), Ending::programEnd);
    EXPECT_TRUE(whileEditing);
    EXPECT_FALSE(lockedElsewhere());
  }
}

TEST_F(SharedFiles, ThePredictionAndTheRealtimeModeReadWhileAnotherCopyEdits) {
  program.writeGoodFiles();
  support::LockHolder elements(path("SATKEP.DAT"));
  support::LockHolder station(path("SATGRD.DAT"));
  program.keys(predictionKeys());
  program.keys("R\r\r");
  program.wait(5000);
  program.key(console::HeadlessPlatform::escape());
  program.keys("D");
  ASSERT_EQ(program.run(), Ending::programEnd);
  EXPECT_TRUE(program.platform.wasShown("END OF CALCULATION!")) << program.screenText();
  EXPECT_TRUE(program.platform.wasShown("OSCAR-X"));
  EXPECT_FALSE(program.platform.wasShown("STOP in line"));
}

// Another program puts its own file in place of the one an editor has open, while the
// editor waits for the last answer: the editor's write fails with 53 and the other file
// stays as it is, for a write of one record, a replacement and the station record alike.
TEST_F(SharedFiles, AnEditorNeverWritesAFileReplacedSinceItOpenedIt) {
  const struct {
    std::string what;
    std::string file;
    std::string keys;
    std::string lastPrompt;
    Bytes theirs;
  } cases[] = {
      {"add", "SATKEP.DAT", kAddKeys, "ALL CORRECT ? (Y/N)", elementFile({workedSet("THEIRS")})},
      {"insert", "SATKEP.DAT", kInsertKeys, "ALL CORRECT ? (Y/N)",
       elementFile({workedSet("THEIRS")})},
      {"station", "SATGRD.DAT", "GYDL9XYZ\r\r\r\r\r", "LATITUDE +/- (max.) 90 degrs",
       stationFile("THEIRS", "ELSEWHERE", 1.0f, 2.0f, 3.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    run.writeGoodFiles();
    const std::string dir = run.platform.directory();
    run.platform.whenShown(c.lastPrompt, [&] {
      run.writeFile("THEIRS", c.theirs);
      fs::rename(dir + "THEIRS", dir + c.file);
    });
    run.keys(c.keys);
    run.keys("ED");
    ASSERT_EQ(run.run(), Ending::programEnd);
    EXPECT_TRUE(run.platform.wasShown("STOP in line")) << run.screenText();
    EXPECT_TRUE(run.platform.wasShown("          53 ")) << run.screenText();
    EXPECT_FALSE(run.platform.wasShown("ELEMENTS changed."));
    EXPECT_EQ(run.platform.readFile(c.file), c.theirs);
    EXPECT_EQ(run.platform.fileNames(), kDataFiles);
  }
}

}  // namespace
}  // namespace reliability
