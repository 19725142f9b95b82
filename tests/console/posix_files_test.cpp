/*
 * Runs PosixFiles on real files and checks its results: a handle, a byte count, a size or 0 on
 * success, and a negated error code on failure. Every fixture test gets a fresh temporary
 * directory, removed afterwards. The errno table at the end calls failureCode directly, which
 * returns the codes without the minus sign.
 */
#include "console/platform/posix_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace console {
namespace {

class PosixFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array rather than a pointer to a literal, because mkdtemp writes the real name over the X
    // characters.
    char pattern[] = "/tmp/orbitdesk-posix-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    dir_ += '/';
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
  PosixFiles files_;
};

TEST_F(PosixFilesTest, MissingFileIs53AndCreatedFileReadsBack) {
  EXPECT_EQ(files_.openFile(dir_ + "NONE.DAT", FileMode::readExisting), -53);
  EXPECT_EQ(files_.openFile(dir_ + "NONE.DAT", FileMode::readWriteExisting), -53);
  int h = files_.openFile(dir_ + "A.DAT", FileMode::createReplace);
  ASSERT_GE(h, 0);
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  // Nothing was written to bytes 0 to 9, yet they count: 10 + 3 = 13.
  EXPECT_EQ(files_.writeAt(h, 10, bytes), 3);
  EXPECT_EQ(files_.fileSize(h), 13);
  EXPECT_EQ(files_.syncFile(h), 0);
  EXPECT_EQ(files_.closeFile(h), 0);
  EXPECT_EQ(files_.closeFile(h), -52);

  h = files_.openFile(dir_ + "A.DAT", FileMode::readWriteExisting);
  ASSERT_GE(h, 0);
  std::vector<std::uint8_t> out(8, 0xAA);
  // Bytes 8 to 12 are left, so out[2] is byte 10, the first one written.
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
  {
    // The target must exist already, so that the rename has something to replace.
    std::FILE* f = std::fopen(target.c_str(), "w");
    std::fclose(f);
  }
  EXPECT_EQ(files_.replaceFile(dir_ + "NEW", target), 0);
  EXPECT_EQ(std::filesystem::file_size(target), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "NEW"));
  EXPECT_EQ(files_.removeFile(target), 0);
  EXPECT_EQ(files_.removeFile(target), -53);
}

TEST_F(PosixFilesTest, DirectoriesAndBadNamesAreRefused) {
  EXPECT_EQ(files_.openFile(dir_, FileMode::readExisting), -64);
  EXPECT_EQ(files_.openFile("", FileMode::readExisting), -64);
  // A missing directory is reported like a missing file, even when the file is to be created.
  EXPECT_EQ(files_.openFile(dir_ + "missing/FILE", FileMode::createReplace), -53);
  EXPECT_EQ(files_.readAt(99, 0, {}), -52);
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
