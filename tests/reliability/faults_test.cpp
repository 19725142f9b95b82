// Faults of the machine under the program: a full disk while the report is written, a
// drive that cannot be written or whose directory has vanished, write-protected data
// files, a data file that disappears after the start-up checks, a failing disk.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "program_run.hpp"

namespace reliability {
namespace {

// A day at one-minute steps with every row reported: about 95 kB of report.
const std::string kLongReportKeys = "P1987\r4\r10\r14\r19\r24\r0\r1\r-90\rF1\r\rC\rn";

// The complete report of kLongReportKeys, written with room to spare.
std::vector<std::uint8_t> completeLongReport() {
  ProgramRun program;
  program.writeGoodFiles();
  program.keys(kLongReportKeys);
  program.keys("D");
  EXPECT_EQ(program.run(), Ending::programEnd);
  EXPECT_TRUE(program.platform.wasShown("NOW DATA is SAVED AS FILE SATDATA.TXT ON DRIVE C: ***"));
  return program.platform.readFile("SATDATA.TXT");
}

// A report cut short is the complete report's whole lines up to some line end: no part
// of a line, no end byte, and nothing written over.
void expectWholeLinesOf(const std::vector<std::uint8_t>& cut,
                        const std::vector<std::uint8_t>& complete) {
  ASSERT_LT(cut.size(), complete.size());
  EXPECT_TRUE(std::equal(cut.begin(), cut.end(), complete.begin())) << "not the report's start";
  if (!cut.empty()) {
    ASSERT_GE(cut.size(), 2u);
    EXPECT_EQ(cut[cut.size() - 2], '\r');
    EXPECT_EQ(cut.back(), '\n');
  }
}

TEST(Faults, FullDiskWhileWritingTheReportEndsWithDiskFull) {
  const std::vector<std::uint8_t> complete = completeLongReport();
  ASSERT_GT(complete.size(), 90000u);
  EXPECT_EQ(complete.back(), 26);
  for (std::int64_t budget : {std::int64_t{0}, std::int64_t{5000}, std::int64_t{16384},
                              std::int64_t{40000}, std::ssize(complete) - 1}) {
    SCOPED_TRACE(budget);
    ProgramRun program;
    program.writeGoodFiles();
    program.platform.failWrites("SATDATA.TXT", 61, budget);
    program.keys(kLongReportKeys);
    program.keys("D");
    ASSERT_EQ(program.run(), Ending::programEnd);
    // The program's own message, and never the notice that the data is saved.
    EXPECT_TRUE(program.platform.wasShown("Disk full in line ")) << program.screenText();
    EXPECT_FALSE(program.platform.wasShown("NOW DATA is SAVED"));
    EXPECT_FALSE(program.platform.wasShown("END OF CALCULATION!"));
    // What reached the disk is the report's whole lines, cut where the disk filled up: it
    // cannot be taken for a complete one, and no end byte lands on written data.
    std::vector<std::uint8_t> file = program.platform.readFile("SATDATA.TXT");
    EXPECT_LE(file.size(), static_cast<std::size_t>(budget));
    EXPECT_GT(file.size() + 200, static_cast<std::size_t>(budget)) << "whole lines were lost";
    expectWholeLinesOf(file, complete);
    EXPECT_EQ(program.platform.readFile("SATKEP.DAT"), elementFile({workedSet()}));
  }
}

// Four days at one-minute steps, every row reported: about 380 kB, with progress lines
// (and so chances for a signal to end the program) during the run.
const std::string kFourDaysKeys = "P1987\r4\r10\r14\r19\r96\r0\r1\r-90\rF1\r\rC\rn";

TEST(Faults, AReportEndedByASignalKeepsItsWholeLinesAndNoEndByte) {
  ProgramRun full;
  full.writeGoodFiles();
  full.keys(kFourDaysKeys);
  full.keys("D");
  ASSERT_EQ(full.run(), Ending::programEnd);
  const std::vector<std::uint8_t> complete = full.platform.readFile("SATDATA.TXT");
  ASSERT_GT(complete.size(), 300000u);
  for (std::int64_t written : {1, 100000, 300000}) {
    SCOPED_TRACE(written);
    ProgramRun program;
    program.writeGoodFiles();
    program.platform.endWhenWritten("SATDATA.TXT", written);
    program.keys(kFourDaysKeys);
    program.keys("D");
    try {
      shell::runProgram(program.con, program.activities);
    } catch (const console::ProgramEnd& end) {
      EXPECT_EQ(end.exitStatus, 143);
    }
    EXPECT_FALSE(program.platform.wasShown("END OF CALCULATION!"));
    // It does not end in the separator, a line end and the end byte, like a whole report.
    std::vector<std::uint8_t> file = program.platform.readFile("SATDATA.TXT");
    EXPECT_GE(file.size(), static_cast<std::size_t>(written));
    expectWholeLinesOf(file, complete);
  }
}

// A real file system that fills up: a tmpfs of 64 kB as drive C.
class SmallTmpfs {
 public:
  SmallTmpfs() {
    if (::geteuid() != 0) {
      why_ = "mounting a tmpfs needs root";
      return;
    }
    char pattern[] = "/tmp/orbitdesk-tmpfs-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      why_ = "no directory for the tmpfs";
      return;
    }
    dir_ = pattern;
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      why_ = std::string("mount -t tmpfs failed: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    if (!dir_.empty()) ::rmdir(dir_.c_str());
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  std::string dir() const { return dir_ + "/"; }

 private:
  std::string dir_;
  std::string why_;
  bool mounted_ = false;
};

TEST(Faults, AReportOnARealFullDiskKeepsItsWholeLines) {
  SmallTmpfs tmpfs;
  if (!tmpfs.mounted()) GTEST_SKIP() << tmpfs.why();
  const std::vector<std::uint8_t> complete = completeLongReport();
  ProgramRun program;
  program.writeGoodFiles();
  program.platform.setDrive('C', tmpfs.dir());
  program.keys(kLongReportKeys);
  program.keys("D");
  ASSERT_EQ(program.run(), Ending::programEnd);
  EXPECT_TRUE(program.platform.wasShown("Disk full in line 6120")) << program.screenText();
  std::ifstream in(tmpfs.dir() + "SATDATA.TXT", std::ios::binary);
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  // Nearly all of the 64 kB hold whole lines of the report; the last byte is the line
  // feed of a finished row, not the end byte 26 written over it.
  EXPECT_GT(file.size(), 48000u);
  expectWholeLinesOf(file, complete);
}

TEST(Faults, FailingWritesOfTheReportEndWithTheirMessage) {
  const struct {
    int code;
    std::string_view message;
  } cases[] = {{57, "Device I/O Error in line 6120"}, {70, "Disk Write Protect in line 6120"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ProgramRun program;
    program.writeGoodFiles();
    program.platform.failWrites("SATDATA.TXT", c.code, 20000);
    program.keys(kLongReportKeys);
    program.keys("D");
    ASSERT_EQ(program.run(), Ending::programEnd);
    EXPECT_TRUE(program.platform.wasShown(c.message)) << program.screenText();
    EXPECT_FALSE(program.platform.wasShown("NOW DATA is SAVED"));
  }
}

// The drive question: a drive that cannot be opened, or a report file that is no file
// (a FIFO, which an open would wait on for ever), is answered with the program's message,
// and another drive is asked for.
TEST(Faults, AVanishedOrWriteProtectedDriveIsRefusedAndAnotherAsked) {
  for (std::string_view kind : {"vanished directory", "write-protected drive", "FIFO"}) {
    SCOPED_TRACE(kind);
    ProgramRun program;
    program.writeGoodFiles();
    std::filesystem::path gone = program.platform.directory() + "drive-c";
    std::filesystem::create_directory(gone);
    program.platform.setDrive('C', gone.string());
    if (kind == "vanished directory") {
      std::filesystem::remove(gone);
    } else if (kind == "FIFO") {
      ASSERT_EQ(::mkfifo((gone / "SATDATA.TXT").c_str(), 0644), 0);
    } else {
      program.platform.failOpens("drive-c/SATDATA.TXT", 70);
    }
    program.keys("P1987\r4\r10\r14\r19\r0\r30\r1\r\rF1\r\rC\r");
    program.wait(5000);
    program.keys("D\rn");
    program.keys("D");
    ASSERT_EQ(program.run(), Ending::programEnd);
    EXPECT_TRUE(program.platform.wasShown("*** CAN'T OPEN FILE - CHECK DRIVE C:   ***"))
        << program.screenText();
    // Drive D (the current directory) then takes the report.
    EXPECT_TRUE(program.platform.wasShown("NOW DATA is SAVED AS FILE SATDATA.TXT ON DRIVE D: ***"))
        << program.screenText();
    EXPECT_EQ(program.platform.readFile("SATDATA.TXT").back(), 26);
  }
}

// Write-protected element and station files are still read by both activities.
TEST(Faults, WriteProtectedDataFilesAreStillRead) {
  for (bool realtime : {false, true}) {
    SCOPED_TRACE(realtime ? "realtime" : "prediction");
    ProgramRun program;
    program.writeGoodFiles();
    program.platform.failOpens("SATKEP.DAT", 70, 0, true);
    program.platform.failOpens("SATGRD.DAT", 70, 0, true);
    program.platform.failOpens("SATMAP.DAT", 70, 0, true);
    if (realtime) {
      program.keys("R\r\r");
      program.wait(20'000);
      program.key(console::HeadlessPlatform::f9());
      program.wait(20'000);
      program.key(console::HeadlessPlatform::escape());
    } else {
      program.keys(predictionKeys());
    }
    program.keys("D");
    ASSERT_EQ(program.run(), Ending::programEnd);
    EXPECT_FALSE(program.platform.wasShown("STOP in line")) << program.screenText();
    EXPECT_TRUE(program.screenText().find("(P) PREDICTION FOR ONE SATELLITE") != std::string::npos)
        << program.screenText();
    if (!realtime) {
      EXPECT_TRUE(program.platform.wasShown("END OF CALCULATION!"));
    }
  }
}

// A data file that passed the start-up checks and is gone when an activity opens it.
TEST(Faults, ADataFileGoneAfterTheStartUpChecks) {
  const struct {
    std::string file;
    bool realtime;
    std::string_view shown;
  } cases[] = {
      // The prediction has no failure handler: the program ends with the message.
      {"SATGRD.DAT", false, "File not found in line "},
      {"SATKEP.DAT", false, "File not found in line "},
      // The realtime mode has the general report.
      {"SATGRD.DAT", true, "STOP in line"},
      {"SATKEP.DAT", true, "STOP in line"},
      {"SATMAP.DAT", true, "STOP in line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + (c.realtime ? " realtime" : " prediction"));
    ProgramRun program;
    program.writeGoodFiles();
    program.platform.failOpens(c.file, 53, 1);  // the start-up check still finds it
    if (c.realtime) {
      // The map picture is loaded when the map is first shown.
      program.keys("R\r\r");
      program.wait(5000);
      program.key(console::HeadlessPlatform::f9());
      program.wait(5000);
      program.key(console::HeadlessPlatform::escape());
    } else {
      program.keys(predictionKeys());
    }
    program.keys("D");
    ASSERT_EQ(program.run(), Ending::programEnd);
    EXPECT_TRUE(program.platform.wasShown(c.shown)) << program.screenText();
    EXPECT_FALSE(program.platform.wasShown("nan"));
  }
}

}  // namespace
}  // namespace reliability

namespace reliability {
namespace {

const std::vector<std::string> kDataFiles = {"SATGRD.DAT", "SATKEP.DAT", "SATMAP.DAT"};

// Editing with write-protected data files or a disk that fails: the editors report the
// failure (location, code, stop notice) and the file is what it was.
TEST(Faults, EditorsLeaveTheFileAsItWasWhenWritingFails) {
  const struct {
    std::string what;
    std::string file;
    std::string keys;
    int code;
    bool protect;  // write-protected, else writes fail with the code
  } cases[] = {
      {"add, write-protected", "SATKEP.DAT", "EAN" + std::string("AO-99\r\r\r\r\r\r\r\r\r\r\rY"),
       70, true},
      {"insert at 1, disk full", "SATKEP.DAT",
       "EAY1\r" + std::string("AO-99\r\r\r\r\r\r\r\r\r\r\rY"), 61, false},
      {"delete, disk failing", "SATKEP.DAT", "EDOSCAR-X\rY", 57, false},
      {"station, write-protected", "SATGRD.DAT", "GYDL9XYZ\r\r\r\r\rN", 70, true},
      {"station, disk full", "SATGRD.DAT", "GYDL9XYZ\r\r\r\r\rN", 61, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun program;
    program.writeGoodFiles();
    const std::vector<std::uint8_t> before = program.platform.readFile(c.file);
    if (c.protect) {
      program.platform.failOpens(c.file, 70, 0, true);
    } else {
      program.platform.failWrites(c.file, c.code);
      program.platform.failWrites(c.file + ".new", c.code);
    }
    program.keys(c.keys);
    program.keys("ED");
    ASSERT_EQ(program.run(), Ending::programEnd);
    EXPECT_TRUE(program.platform.wasShown("STOP in line")) << program.screenText();
    const std::string codeText = " " + std::to_string(c.code) + " ";
    EXPECT_NE(program.screenText().find(codeText), std::string::npos) << program.screenText();
    EXPECT_EQ(program.platform.readFile(c.file), before);
    EXPECT_EQ(program.platform.fileNames(), kDataFiles);  // no temporary file left
  }
}

}  // namespace
}  // namespace reliability
