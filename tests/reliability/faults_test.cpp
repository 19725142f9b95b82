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

// The report of an earlier request, which a report cut short must leave as it was.
const std::vector<std::uint8_t> kOldReport = [] {
  const std::string text = "\r\nORBIT DATA for   AO-10\r\n\n\n\n\n\r\n\x1a";
  return std::vector<std::uint8_t>(text.begin(), text.end());
}();

// The report is written to a new file beside SATDATA.TXT ("SATDATA.TXT.new" to the
// rules) and renamed over it only when complete: a disk that fills up at any point keeps
// the old report whole, and the new file is removed.
TEST(Faults, FullDiskWhileWritingTheReportEndsWithDiskFullAndKeepsTheOldReport) {
  const std::vector<std::uint8_t> complete = completeLongReport();
  ASSERT_GT(complete.size(), 90000u);
  EXPECT_EQ(complete.back(), 26);
  for (std::int64_t budget : {std::int64_t{0}, std::int64_t{5000}, std::int64_t{16384},
                              std::int64_t{40000}, std::ssize(complete) - 1}) {
    SCOPED_TRACE(budget);
    ProgramRun program;
    program.writeGoodFiles();
    program.writeFile("SATDATA.TXT", kOldReport);
    program.platform.disk.failWrites("SATDATA.TXT.new", 61, budget);
    program.keys(kLongReportKeys);
    program.keys("D");
    ASSERT_EQ(program.run(), Ending::programEnd);
    // The program's own message, and never the notice that the data is saved.
    EXPECT_TRUE(program.platform.wasShown("Disk full in line ")) << program.screenText();
    EXPECT_FALSE(program.platform.wasShown("NOW DATA is SAVED"));
    EXPECT_FALSE(program.platform.wasShown("END OF CALCULATION!"));
    EXPECT_EQ(program.platform.readFile("SATDATA.TXT"), kOldReport);
    EXPECT_EQ(program.platform.fileNames(),
              (std::vector<std::string>{"SATDATA.TXT", "SATGRD.DAT", "SATKEP.DAT", "SATMAP.DAT"}));
    EXPECT_EQ(program.platform.readFile("SATKEP.DAT"), elementFile({workedSet()}));
  }
}

// Four days at one-minute steps, every row reported: about 380 kB, with progress lines
// (and so chances for a signal to end the program) during the run.
const std::string kFourDaysKeys = "P1987\r4\r10\r14\r19\r96\r0\r1\r-90\rF1\r\rC\rn";

TEST(Faults, AReportEndedByASignalLeavesTheOldReportAndNoNewFile) {
  for (std::int64_t written : {1, 100000, 300000}) {
    SCOPED_TRACE(written);
    ProgramRun program;
    program.writeGoodFiles();
    program.writeFile("SATDATA.TXT", kOldReport);
    program.platform.disk.endWhenWritten("SATDATA.TXT.new", written);
    program.keys(kFourDaysKeys);
    program.keys("D");
    try {
      shell::runProgram(program.con, program.activities);
      ADD_FAILURE() << "the program ended by itself";
    } catch (const console::ProgramEnd& end) {
      EXPECT_EQ(end.exitStatus, 143);
    }
    EXPECT_FALSE(program.platform.wasShown("END OF CALCULATION!"));
    EXPECT_EQ(program.platform.readFile("SATDATA.TXT"), kOldReport);
    EXPECT_EQ(program.platform.fileNames(),
              (std::vector<std::string>{"SATDATA.TXT", "SATGRD.DAT", "SATKEP.DAT", "SATMAP.DAT"}));
  }
}

// A signal before any one step of the report's replacement (the end of the report, its
// sync, the rename, the sync of the directory): SATDATA.TXT is the old report or the new
// one, whole, and no other file is left.
TEST(Faults, AnEndingAtAnyStepOfTheReportsReplacementLeavesOneWholeReport) {
  const std::vector<std::uint8_t> complete = completeLongReport();
  const std::vector<std::string> steps = {"check SATDATA.TXT",
                                          "create SATDATA.TXT.new",
                                          "write SATDATA.TXT.new",
                                          "sync SATDATA.TXT.new",
                                          "rename SATDATA.TXT.new SATDATA.TXT",
                                          "syncDirectory SATDATA.TXT"};
  for (const std::string& step : steps) {
    SCOPED_TRACE(step);
    ProgramRun program;
    program.writeGoodFiles();
    program.writeFile("SATDATA.TXT", kOldReport);
    program.platform.disk.endAt(step);
    program.keys(kLongReportKeys);
    program.keys("D");
    ASSERT_EQ(program.run(), Ending::programEnd);
    const std::vector<std::uint8_t> left = program.platform.readFile("SATDATA.TXT");
    EXPECT_EQ(left == complete, step == "syncDirectory SATDATA.TXT");
    EXPECT_TRUE(left == complete || left == kOldReport);
    EXPECT_EQ(program.platform.fileNames(),
              (std::vector<std::string>{"SATDATA.TXT", "SATGRD.DAT", "SATKEP.DAT", "SATMAP.DAT"}));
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

TEST(Faults, AReportOnARealFullDiskKeepsTheOldReport) {
  SmallTmpfs tmpfs;
  if (!tmpfs.mounted()) GTEST_SKIP() << tmpfs.why();
  ProgramRun program;
  program.writeGoodFiles();
  program.platform.setDrive('C', tmpfs.dir());
  // An old report of 8 kB: the new one fills the rest of the disk and more.
  std::vector<std::uint8_t> old(8192, 'o');
  old.back() = 26;
  {
    std::ofstream out(tmpfs.dir() + "SATDATA.TXT", std::ios::binary);
    out.write(reinterpret_cast<const char*>(old.data()), std::ssize(old));
  }
  program.keys(kLongReportKeys);
  program.keys("D");
  ASSERT_EQ(program.run(), Ending::programEnd);
  EXPECT_TRUE(program.platform.wasShown("Disk full in line 6120")) << program.screenText();
  std::ifstream in(tmpfs.dir() + "SATDATA.TXT", std::ios::binary);
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  EXPECT_EQ(file, old);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tmpfs.dir())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"SATDATA.TXT"});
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
    program.platform.disk.failWrites("SATDATA.TXT.new", c.code, 20000);
    program.keys(kLongReportKeys);
    program.keys("D");
    ASSERT_EQ(program.run(), Ending::programEnd);
    EXPECT_TRUE(program.platform.wasShown(c.message)) << program.screenText();
    EXPECT_FALSE(program.platform.wasShown("NOW DATA is SAVED"));
  }
}

// The drive question: a drive that cannot be opened, or a report file that is no file
// (a FIFO, which an open would wait on for ever, or a planted link, which would have the
// report written over the file it names), is answered with the program's message, and
// another drive is asked for.
TEST(Faults, AVanishedOrWriteProtectedDriveIsRefusedAndAnotherAsked) {
  for (std::string_view kind : {"vanished directory", "write-protected drive", "FIFO", "link"}) {
    SCOPED_TRACE(kind);
    ProgramRun program;
    program.writeGoodFiles();
    std::filesystem::path gone = program.platform.directory() + "drive-c";
    std::filesystem::create_directory(gone);
    program.platform.setDrive('C', gone.string());
    const std::vector<std::uint8_t> target{'K', 'E', 'E', 'P'};
    if (kind == "vanished directory") {
      std::filesystem::remove(gone);
    } else if (kind == "FIFO") {
      ASSERT_EQ(::mkfifo((gone / "SATDATA.TXT").c_str(), 0644), 0);
    } else if (kind == "link") {
      program.writeFile("target", target);
      std::filesystem::create_symlink("../target", gone / "SATDATA.TXT");
    } else {
      program.platform.disk.failOpens("drive-c/SATDATA.TXT.new", 70);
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
    const std::vector<std::uint8_t> report = program.platform.readFile("SATDATA.TXT");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), 26);
    if (kind == "link") {
      // The link and the file it names are as they were, and nothing was left beside them.
      EXPECT_EQ(program.platform.readFile("target"), target);
      EXPECT_TRUE(std::filesystem::is_symlink(gone / "SATDATA.TXT"));
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(gone), {}), 1);
    }
  }
}

// Write-protected element and station files are still read by both activities.
TEST(Faults, WriteProtectedDataFilesAreStillRead) {
  for (bool realtime : {false, true}) {
    SCOPED_TRACE(realtime ? "realtime" : "prediction");
    ProgramRun program;
    program.writeGoodFiles();
    program.platform.disk.failOpens("SATKEP.DAT", 70, 0, true);
    program.platform.disk.failOpens("SATGRD.DAT", 70, 0, true);
    program.platform.disk.failOpens("SATMAP.DAT", 70, 0, true);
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
    program.platform.disk.failOpens(c.file, 53, 1);  // the start-up check still finds it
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
      program.platform.disk.failOpens(c.file, 70, 0, true);
    } else {
      program.platform.disk.failWrites(c.file, c.code);
      program.platform.disk.failWrites(c.file + ".new", c.code);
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
