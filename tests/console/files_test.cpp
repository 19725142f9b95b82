/*
 * Checks the console's files, output channels and printer against a headless platform that keeps
 * its files in a real directory. Tests prepare files through the platform, act through numbered
 * console channels and then read the bytes back through the platform. Failures are compared by
 * number through failureCode, where 0 means that the call succeeded. Several tests also list the
 * directory, to show that replacing a file leaves no temporary one behind. A second fixture swaps
 * in a disk whose sync fails.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "support/failure_code.hpp"

namespace console {
namespace {

using support::failureCode;

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

class Files : public ::testing::Test {
 protected:
  HeadlessPlatform platform;
  // Declared after the platform it refers to, so it is built later and destroyed first.
  Console con{platform};
};

TEST_F(Files, CheckFileFindsOrFailsWith53) {
  platform.writeFile("SATGRD.DAT", bytes({1}));
  EXPECT_EQ(failureCode([&] { con.checkFile("SATGRD.DAT"); }), 0);
  EXPECT_EQ(failureCode([&] { con.checkFile("SATKEP.DAT"); }), 53);
  // A name that leads out of the directory is a bad name, 64, and is not reported as a missing
  // file.
  EXPECT_EQ(failureCode([&] { con.checkFile("../SATKEP.DAT"); }), 64);
}

TEST_F(Files, RecordsReadPastTheEndAsZeroAndWritesExtend) {
  platform.writeFile("R.DAT", bytes({1, 2, 3, 4, 5, 6}));
  int ch = con.openRecordFile("R.DAT", 4);
  EXPECT_EQ(con.readRecord(ch, 1), bytes({1, 2, 3, 4}));
  // Records count from 1, so record 2 of 4 bytes covers bytes 4 to 7; the file has only 5 and 6
  // there, and the rest is filled with zeros.
  EXPECT_EQ(con.readRecord(ch, 2), bytes({5, 6, 0, 0}));
  EXPECT_EQ(con.readRecord(ch, 9), bytes({0, 0, 0, 0}));
  // Record 4 starts at byte (4 - 1) * 4 = 12, and the eight bytes fill two records, so the file
  // grows to 20 bytes.
  con.writeRecords(ch, 4, bytes({7, 7, 7, 7, 8, 8, 8, 8}));
  con.flushFile(ch);
  std::vector<std::uint8_t> file = platform.readFile("R.DAT");
  ASSERT_EQ(file.size(), 20u);
  EXPECT_EQ(file[5], 6);
  EXPECT_EQ(file[8], 0);  // the gap reads as zero
  EXPECT_EQ(file[12], 7);
  EXPECT_EQ(file[19], 8);
  EXPECT_EQ(failureCode([&] { con.readRecord(ch, 0); }), 63);
  // Three bytes are not a whole number of 4-byte records.
  EXPECT_EQ(failureCode([&] { con.writeRecords(ch, 1, bytes({1, 2, 3})); }), 5);
  con.closeFile(ch);
  // After closing, the channel number is no longer valid, which is failure 52.
  EXPECT_EQ(failureCode([&] { con.readRecord(ch, 1); }), 52);
}

// Opening neither creates a file nor empties one: after writing record 1 the other four bytes are
// still there.
TEST_F(Files, RecordFileMustExistAndIsNeverTruncated) {
  EXPECT_EQ(failureCode([&] { con.openRecordFile("SATKEP.DAT", 56); }), 53);
  platform.writeFile("K.DAT", bytes({9, 9, 9, 9, 9, 9}));
  int ch = con.openRecordFile("K.DAT", 2);
  con.writeRecords(ch, 1, bytes({1, 1}));
  con.closeAll();
  EXPECT_EQ(platform.readFile("K.DAT"), bytes({1, 1, 9, 9, 9, 9}));
}

TEST_F(Files, ReplaceRecordFileSwapsTheWholeContents) {
  platform.writeFile("K.DAT", bytes({1, 2, 3, 4, 5, 6}));
  int ch = con.openRecordFile("K.DAT", 2);
  con.replaceRecordFile(ch, bytes({7, 8}));
  EXPECT_EQ(platform.readFile("K.DAT"), bytes({7, 8}));
  // Only the one name is left, so the replacement has cleaned up after itself.
  EXPECT_EQ(platform.fileNames(), std::vector<std::string>{"K.DAT"});
  // The channel goes on with the new file.
  con.writeRecords(ch, 2, bytes({9, 9}));
  EXPECT_EQ(con.readRecord(ch, 1), bytes({7, 8}));
  con.closeFile(ch);
  EXPECT_EQ(platform.readFile("K.DAT"), bytes({7, 8, 9, 9}));
}

TEST_F(Files, ReplaceRecordFileKeepsLinksAndPermissions) {
  namespace fs = std::filesystem;
  const std::string dir = platform.directory();
  // A data file kept elsewhere and linked in: the linked file gets the new contents.
  fs::create_directory(dir + "store");
  platform.writeFile("store/K.DAT", bytes({1, 2, 3, 4}));
  fs::create_symlink("store/K.DAT", dir + "K.DAT");
  int ch = con.openRecordFile("K.DAT", 2);
  con.replaceRecordFile(ch, bytes({7, 8}));
  // Written after the replacement, to show that the channel goes on with the linked file and not
  // with one put in the link's place.
  con.writeRecords(ch, 2, bytes({9, 9}));
  con.closeFile(ch);
  EXPECT_TRUE(fs::is_symlink(dir + "K.DAT"));
  EXPECT_EQ(platform.readFile("store/K.DAT"), bytes({7, 8, 9, 9}));
  // Just the link and the directory are listed, so no temporary file stays beside the link.
  EXPECT_EQ(platform.fileNames(), (std::vector<std::string>{"K.DAT", "store"}));

  // A plain file keeps its permission bits.
  platform.writeFile("P.DAT", bytes({1, 2}));
  // Bits that differ from the usual ones for a new file, so they are found afterwards only if the
  // replacement copied them.
  fs::permissions(dir + "P.DAT", fs::perms::owner_read | fs::perms::owner_write);
  ch = con.openRecordFile("P.DAT", 2);
  con.replaceRecordFile(ch, bytes({5, 6}));
  con.closeFile(ch);
  EXPECT_EQ(fs::status(dir + "P.DAT").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(platform.readFile("P.DAT"), bytes({5, 6}));
}

TEST_F(Files, ReplaceRecordFileFollowsNothingPlanted) {
  namespace fs = std::filesystem;
  const std::string dir = platform.directory();
  // Links planted under the names a temporary file could have: none is followed, and
  // the file they point to keeps its contents and its mode.
  fs::create_directory(dir + "outside");
  platform.writeFile("outside/VICTIM", bytes({5, 5, 5}));
  fs::permissions(dir + "outside/VICTIM", fs::perms::owner_read | fs::perms::owner_write);
  for (const char* name : {"K.DAT.new", "K.DAT.tmp", ".K.DAT.new"}) {
    fs::create_symlink(dir + "outside/VICTIM", dir + name);
  }
  platform.writeFile("K.DAT", bytes({1, 2, 3, 4}));
  int ch = con.openRecordFile("K.DAT", 2);
  con.replaceRecordFile(ch, bytes({7, 8}));
  con.closeFile(ch);
  EXPECT_EQ(platform.readFile("outside/VICTIM"), bytes({5, 5, 5}));
  EXPECT_EQ(fs::status(dir + "outside/VICTIM").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::is_symlink(dir + "K.DAT"));
  EXPECT_EQ(platform.readFile("K.DAT"), bytes({7, 8}));
  // The three links are still there as well: the replacement neither used nor removed them.
  EXPECT_EQ(platform.fileNames(),
            (std::vector<std::string>{".K.DAT.new", "K.DAT", "K.DAT.new", "K.DAT.tmp", "outside"}));
}

TEST_F(Files, AFileReplacedSinceItWasOpenedIsNeverWritten) {
  namespace fs = std::filesystem;
  const std::string dir = platform.directory();
  platform.writeFile("K.DAT", bytes({1, 2, 3, 4}));
  int ch = con.openRecordFile("K.DAT", 2);
  // Another program puts its own file in place, as a rename does.
  platform.writeFile("THEIRS", bytes({6, 6}));
  // The name now leads to another file, while the channel still has the first one open.
  fs::rename(dir + "THEIRS", dir + "K.DAT");
  // Writing must fail with 53 because the file under the name is not the one that was opened;
  // otherwise the other program's data would be overwritten.
  EXPECT_EQ(failureCode([&] { con.writeRecords(ch, 1, bytes({9, 9})); }), 53);
  EXPECT_EQ(failureCode([&] { con.replaceRecordFile(ch, bytes({9, 9})); }), 53);
  EXPECT_EQ(platform.readFile("K.DAT"), bytes({6, 6}));
  // Reading goes through the open file, which lives on without its name.
  EXPECT_EQ(con.readRecord(ch, 1), bytes({1, 2}));  // the old file is still read
  // Removed, it is not written either.
  fs::remove(dir + "K.DAT");
  EXPECT_EQ(failureCode([&] { con.writeRecords(ch, 1, bytes({9, 9})); }), 53);
  EXPECT_EQ(platform.fileNames(), std::vector<std::string>{});
}

TEST_F(Files, TheLockOfARecordFileLastsWhileItsChannelIsOpen) {
  platform.writeFile("K.DAT", bytes({1, 2, 3, 4}));
  int editing = con.openRecordFile("K.DAT", 2);
  ASSERT_TRUE(con.lockRecordFile(editing));
  // A second editor of the same file does not get it, also after a replacement.
  Console other(platform);
  int second = other.openRecordFile("K.DAT", 2);
  EXPECT_FALSE(other.lockRecordFile(second));
  // The replacement puts a new file under the name, so the lock has to cover that one too. The
  // second console opens the name again below to try it.
  con.replaceRecordFile(editing, bytes({7, 8}));
  other.closeFile(second);
  second = other.openRecordFile("K.DAT", 2);
  EXPECT_FALSE(other.lockRecordFile(second));
  EXPECT_EQ(other.readRecord(second, 1), bytes({7, 8}));  // readers go on reading
  // Once the editor has closed the file, it is free.
  con.closeFile(editing);
  // The same channel that was refused before gets the lock now, without being opened again.
  EXPECT_TRUE(other.lockRecordFile(second));
}

TEST_F(Files, WriteProtectedRecordFileReadsButRefusesWrites) {
  // Permission bits do not stop root, so the refusal could not be seen.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anyway";
  platform.writeFile("RO.DAT", bytes({4, 2}));
  std::filesystem::permissions(platform.directory() + "RO.DAT", std::filesystem::perms::owner_read);
  // Opening works without write permission; only the write itself fails, with 70.
  int ch = con.openRecordFile("RO.DAT", 2);
  EXPECT_EQ(con.readRecord(ch, 1), bytes({4, 2}));
  EXPECT_EQ(failureCode([&] { con.writeRecords(ch, 1, bytes({0, 0})); }), 70);
}

TEST_F(Files, OutputFileOnADrive) {
  // A drive letter may be lower case, and here both A and B lead to the platform's directory.
  int ch = con.openOutput("a:SATDATA.TXT");
  con.writeOutput(ch, "LINE\r\n");
  // The end-of-file character, 1A, is written like any other byte; closing adds nothing after it.
  con.writeOutput(ch, "\x1a");
  con.closeFile(ch);
  std::vector<std::uint8_t> file = platform.readFile("SATDATA.TXT");
  EXPECT_EQ(std::string(file.begin(), file.end()), "LINE\r\n\x1a");
  // A new file replaces an old one.
  ch = con.openOutput("B:SATDATA.TXT");
  con.closeFile(ch);
  EXPECT_TRUE(platform.readFile("SATDATA.TXT").empty());
}

// A drive without a directory, one whose directory is missing, an unknown letter and a directory
// that cannot be written all give 71. A drive without a file name gives 64, and a device that is
// not offered gives 68.
TEST_F(Files, DrivesThatAreNotReady) {
  platform.setDrive('C', std::nullopt);
  platform.setDrive('D', platform.directory() + "missing");
  EXPECT_EQ(failureCode([&] { con.openOutput("C:SATDATA.TXT"); }), 71);
  EXPECT_EQ(failureCode([&] { con.openOutput("D:SATDATA.TXT"); }), 71);
  EXPECT_EQ(failureCode([&] { con.openOutput("Q:SATDATA.TXT"); }), 71);
  EXPECT_EQ(failureCode([&] { con.openOutput("A:"); }), 64);
  EXPECT_EQ(failureCode([&] { con.openOutput("COM1:"); }), 68);
  if (::geteuid() != 0) {
    std::filesystem::create_directory(platform.directory() + "ro");
    std::filesystem::permissions(
        platform.directory() + "ro",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    platform.setDrive('E', platform.directory() + "ro");
    EXPECT_EQ(failureCode([&] { con.openOutput("E:SATDATA.TXT"); }), 71);
  }
}

TEST_F(Files, PrinterChannel) {
  int ch = con.openOutput("LPT1:");
  // Control bytes such as the form feed reach the printer unchanged.
  con.writeOutput(ch, "\x0c\x07PAGE\r\n");
  EXPECT_EQ(platform.recordingPrinter().printed(), bytes({12, 7, 'P', 'A', 'G', 'E', 13, 10}));
  // The printer's own failure number comes through to the caller as it is.
  platform.recordingPrinter().failWith(27);
  EXPECT_EQ(failureCode([&] { con.writeOutput(ch, "X"); }), 27);
}

// Both closeFile and closeAll end a print job as complete, even an empty one. Only endProgram,
// which throws ProgramEnd, marks the open job as unfinished.
TEST_F(Files, APrinterChannelEndsWholeWhenClosedAndUnfinishedWhenTheProgramEnds) {
  platform.recordingPrinter().setAdapter(0x378, 0xDF);
  con.closeFile(con.openOutput("LPT1:"));
  con.openOutput("LPT1:");
  con.closeAll();
  EXPECT_EQ(platform.recordingPrinter().jobEnds(), (std::vector<bool>{true, true}));
  // A failure or Break ends the program with the report still open: it is cut short.
  con.writeOutput(con.openOutput("LPT1:"), "HALF");
  EXPECT_THROW(con.endProgram(), ProgramEnd);
  EXPECT_EQ(platform.recordingPrinter().jobEnds(), (std::vector<bool>{true, true, false}));
}

TEST_F(Files, PrinterPort) {
  EXPECT_EQ(con.printerPortAddress(), 0);
  platform.recordingPrinter().setAdapter(0x378, 0xDF);
  EXPECT_EQ(con.printerPortAddress(), 0x378);
  // The status port is one above the adapter's base address, so 0x378 gives 0x379.
  EXPECT_EQ(con.readPort(0x379), 0xDF);
}

// Record files and outputs share the reset: both old channels fail with 52, and the next file
// opened gets channel 1.
TEST_F(Files, ResetClosesEveryChannel) {
  platform.writeFile("K.DAT", bytes({1, 2}));
  int ch = con.openRecordFile("K.DAT", 2);
  int out = con.openOutput("SATDATA.TXT");
  con.resetProgramState();
  EXPECT_EQ(failureCode([&] { con.readRecord(ch, 1); }), 52);
  EXPECT_EQ(failureCode([&] { con.writeOutput(out, "x"); }), 52);
  EXPECT_EQ(con.openRecordFile("K.DAT", 2), 1);  // channel numbers start again
}

/// A disk that takes every write but cannot push it to the medium.
class FailingSyncFiles : public PosixFiles {
 public:
  // The failure is returned as a negative number; the tests below see it as 57.
  int syncFile(int) override { return -57; }
};

class FilesOnAFailingDisk : public ::testing::Test {
 protected:
  // The files are swapped after the console is built but before the test body opens anything.
  // `files` is declared before the platform, so it outlives the platform that uses it.
  void SetUp() override { platform.useFiles(&files); }
  FailingSyncFiles files;
  HeadlessPlatform platform;
  Console con{platform};
};

// The sync has to come before the new file takes the name; when it fails, the old file, its name
// and the open channel stay as they were, and the temporary file is gone.
TEST_F(FilesOnAFailingDisk, AReplaceWhoseNewFileCannotBeSyncedLeavesTheOldOne) {
  platform.writeFile("K.DAT", bytes({1, 2, 3, 4}));
  int channel = con.openRecordFile("K.DAT", 2);
  EXPECT_EQ(failureCode([&] { con.replaceRecordFile(channel, bytes({7, 8})); }), 57);
  EXPECT_EQ(platform.readFile("K.DAT"), bytes({1, 2, 3, 4}));
  EXPECT_EQ(platform.fileNames(), std::vector<std::string>{"K.DAT"});
  EXPECT_EQ(con.readRecord(channel, 2), bytes({3, 4}));  // the channel still has the old file
}

TEST_F(FilesOnAFailingDisk, ClosingReportsWhatCouldNotReachTheDisk) {
  // Closing reports the result of the last sync: a write that never reached the disk is
  // not reported as done.
  platform.writeFile("SATGRD.DAT", bytes({0}));
  int channel = con.openRecordFile("SATGRD.DAT", 2);
  con.writeRecords(channel, 1, bytes({7, 7}));
  // The write itself succeeded, so closing is where the failed sync is reported. The channel is
  // released all the same, which the 52 below shows.
  EXPECT_EQ(failureCode([&] { con.closeFile(channel); }), 57);
  EXPECT_EQ(failureCode([&] { con.readRecord(channel, 1); }), 52);  // the channel is closed
  // Opened again without any new write, and closeAll still reports the failed sync.
  channel = con.openRecordFile("SATGRD.DAT", 2);
  EXPECT_EQ(failureCode([&] { con.closeAll(); }), 57);
}

}  // namespace
}  // namespace console
