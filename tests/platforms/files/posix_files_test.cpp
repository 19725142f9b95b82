#include "platforms/files/posix_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "support/lock_holder.hpp"

namespace console {
namespace {

class PosixFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orbitdesk-posix-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    dir_ += '/';
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  /// An empty file at `path`.
  static void touch(const std::string& path) { std::fclose(std::fopen(path.c_str(), "w")); }
  std::string dir_;
  PosixFiles files_;
};

TEST_F(PosixFilesTest, MissingFileIs53AndCreatedFileReadsBack) {
  EXPECT_EQ(files_.openFile(dir_ + "NONE.DAT", FileMode::readExisting), -53);
  EXPECT_EQ(files_.openFile(dir_ + "NONE.DAT", FileMode::readWriteExisting), -53);
  int h = files_.openFile(dir_ + "A.DAT", FileMode::createReplace);
  ASSERT_GE(h, 0);
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  EXPECT_EQ(files_.writeAt(h, 10, bytes), 3);
  EXPECT_EQ(files_.fileSize(h), 13);
  EXPECT_EQ(files_.syncFile(h), 0);
  EXPECT_EQ(files_.closeFile(h), 0);
  EXPECT_EQ(files_.closeFile(h), -52);

  h = files_.openFile(dir_ + "A.DAT", FileMode::readWriteExisting);
  ASSERT_GE(h, 0);
  std::vector<std::uint8_t> out(8, 0xAA);
  EXPECT_EQ(files_.readAt(h, 8, out), 5);  // short read at the end of the file
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[4], 3);
  EXPECT_EQ(files_.closeFile(h), 0);
}

TEST_F(PosixFilesTest, ReplaceIsOneRename) {
  int h = files_.openFile(dir_ + "NEW", FileMode::createReplace);
  const std::vector<std::uint8_t> bytes = {9};
  files_.writeAt(h, 0, bytes);
  files_.closeFile(h);
  std::filesystem::path target = dir_ + "OLD";
  touch(target);
  EXPECT_EQ(files_.replaceFile(dir_ + "NEW", target), 0);
  EXPECT_EQ(std::filesystem::file_size(target), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "NEW"));
  EXPECT_EQ(files_.removeFile(target), 0);
  EXPECT_EQ(files_.removeFile(target), -53);
}

// What a new file may be renamed over: nothing, or a plain file. Links (to a file or to
// nothing), directories and FIFOs are refused; a rename replaces a link itself and leaves
// the file it names untouched.
TEST_F(PosixFilesTest, ANewFileReplacesOnlyAPlainFileAndNeverWritesThroughALink) {
  touch(dir_ + "PLAIN");
  touch(dir_ + "VICTIM");
  std::filesystem::create_symlink(dir_ + "VICTIM", dir_ + "LINK");
  std::filesystem::create_symlink(dir_ + "NOWHERE", dir_ + "DANGLING");
  std::filesystem::create_directory(dir_ + "DIR");
  ASSERT_EQ(::mkfifo((dir_ + "FIFO").c_str(), 0644), 0);
  const struct {
    const char* name;
    int result;
  } rows[] = {{"NONE", 0},  {"PLAIN", 0},  {"LINK", -64},   {"DANGLING", -64},
              {"DIR", -64}, {"FIFO", -64}, {"PLAIN/X", -71}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(files_.checkReplaceable(dir_ + row.name), row.result);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "NOWHERE"));

  std::string fresh;
  const int h = files_.createTemporaryFile(dir_ + "LINK", fresh);
  ASSERT_GE(h, 0);
  const std::vector<std::uint8_t> bytes = {7};
  EXPECT_EQ(files_.writeAt(h, 0, bytes), 1);
  EXPECT_EQ(files_.closeFile(h), 0);
  EXPECT_EQ(files_.renameFile(fresh, dir_ + "LINK"), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(dir_ + "LINK"));
  EXPECT_EQ(std::filesystem::file_size(dir_ + "LINK"), 1u);
  EXPECT_EQ(std::filesystem::file_size(dir_ + "VICTIM"), 0u);
  EXPECT_EQ(files_.renameFile(fresh, dir_ + "PLAIN"), -53);
}

TEST_F(PosixFilesTest, DirectoriesAndBadNamesAreRefused) {
  EXPECT_EQ(files_.openFile(dir_, FileMode::readExisting), -64);
  EXPECT_EQ(files_.openFile("", FileMode::readExisting), -64);
  EXPECT_EQ(files_.openFile(dir_ + "missing/FILE", FileMode::createReplace), -53);
  EXPECT_EQ(files_.readAt(99, 0, {}), -52);
}

TEST_F(PosixFilesTest, NoOpenWaitsAndNothingButAFileOpens) {
  // A FIFO would wait for a writer (or reader) for ever; a device is not a file either.
  // Should an open wait after all, the alarm ends the test instead of hanging it.
  ::alarm(10);
  ASSERT_EQ(::mkfifo((dir_ + "FIFO").c_str(), 0644), 0);
  std::filesystem::create_symlink("FIFO", dir_ + "LINKED");
  for (const std::string& path : {dir_ + "FIFO", dir_ + "LINKED", std::string("/dev/null")}) {
    for (FileMode mode :
         {FileMode::readExisting, FileMode::readWriteExisting, FileMode::createReplace}) {
      SCOPED_TRACE(path + " mode " + std::to_string(static_cast<int>(mode)));
      EXPECT_EQ(files_.openFile(path, mode), -64);
    }
  }
  ::alarm(0);
  // An opened file reads and writes as a plain, waiting descriptor.
  int h = files_.openFile(dir_ + "PLAIN", FileMode::createReplace);
  ASSERT_GE(h, 0);
  const std::vector<std::uint8_t> bytes = {4, 2};
  EXPECT_EQ(files_.writeAt(h, 0, bytes), 2);
  EXPECT_EQ(files_.closeFile(h), 0);
}

TEST_F(PosixFilesTest, TemporaryFilesAreNewBesideTheirTargetWithItsMode) {
  const std::string target = dir_ + "SATKEP.DAT";
  touch(target);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  std::string first;
  std::string second;
  const int a = files_.createTemporaryFile(target, first);
  const int b = files_.createTemporaryFile(target, second);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(path.rfind(dir_ + "SATKEP.DAT.", 0), 0u);  // in the target's directory
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_size, 0);
  }
  // Open for reading and writing.
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  EXPECT_EQ(files_.writeAt(a, 0, bytes), 3);
  std::vector<std::uint8_t> back(3);
  EXPECT_EQ(files_.readAt(a, 0, back), 3);
  EXPECT_EQ(back, bytes);
  // Without a file to replace, the usual mode of a new file, as the umask leaves it.
  const mode_t mask = ::umask(027);
  std::string fresh;
  const int c = files_.createTemporaryFile(dir_ + "NONE.DAT", fresh);
  ::umask(mask);
  ASSERT_GE(c, 0);
  EXPECT_EQ(std::filesystem::status(fresh).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0640));
  EXPECT_EQ(files_.createTemporaryFile(dir_ + "missing/SATKEP.DAT", fresh), -53);
}

TEST_F(PosixFilesTest, TheLockIsRefusedWhileASecondProcessHoldsIt) {
  const std::string path = dir_ + "SATKEP.DAT";
  touch(path);
  const int h = files_.openFile(path, FileMode::readWriteExisting);
  ASSERT_GE(h, 0);
  {
    support::LockHolder other(path);
    EXPECT_EQ(files_.lockFile(h), -55);
  }
  EXPECT_EQ(files_.lockFile(h), 0);
  EXPECT_EQ(files_.lockFile(h), 0);  // taken again by its holder
  // Another opening, in this process too, is another holder.
  PosixFiles second;
  const int g = second.openFile(path, FileMode::readExisting);
  EXPECT_EQ(second.lockFile(g), -55);
  EXPECT_EQ(files_.closeFile(h), 0);
  EXPECT_EQ(second.lockFile(g), 0);
}

TEST_F(PosixFilesTest, SameFileTellsAReplacedOrRemovedFile) {
  const std::string path = dir_ + "SATKEP.DAT";
  touch(path);
  std::filesystem::create_symlink("SATKEP.DAT", dir_ + "LINK.DAT");
  const int h = files_.openFile(path, FileMode::readWriteExisting);
  ASSERT_GE(h, 0);
  EXPECT_EQ(files_.sameFile(h, path), 0);
  EXPECT_EQ(files_.sameFile(h, dir_ + "LINK.DAT"), 0);  // a link to it names it too
  touch(dir_ + "OTHER");
  std::filesystem::rename(dir_ + "OTHER", path);
  EXPECT_EQ(files_.sameFile(h, path), -53);
  std::filesystem::remove(path);
  EXPECT_EQ(files_.sameFile(h, path), -53);
}

TEST(PosixFilesCodes, ErrnoMapping) {
  struct Row {
    int error;
    int code;
  };
  const Row rows[] = {{ENOENT, 53},       {ENOSPC, 61}, {EROFS, 70},  {EACCES, 70},
                      {EPERM, 70},        {EIO, 57},    {EMFILE, 67}, {ENFILE, 67},
                      {ENAMETOOLONG, 64}, {EINVAL, 64}, {ENOTDIR, 71}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    EXPECT_EQ(PosixFiles::failureCode(row.error), row.code);
  }
}

}  // namespace
}  // namespace console
