// Temporary files left beside the data files by a power cut or a signal: removed at start
// when old, regular, the user's and named exactly as the program and the element tool name
// them; nothing else is touched.

#include "shell/left_over_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace shell {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kNow = 1'800'000'000;

class LeftOverFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "left-over-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern + "/";
  }
  void TearDown() override { fs::remove_all(dir); }

  // A regular file last changed `age` seconds before kNow.
  void file(const std::string& name, std::time_t age) {
    std::ofstream(dir + name) << "partial";
    age_(name, age);
  }
  void age_(const std::string& name, std::time_t age) {
    const timespec times[2] = {{kNow - age, 0}, {kNow - age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir + name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string dir;
};

TEST_F(LeftOverFiles, OnlyOldRegularFilesOfTheExactPatternsGo) {
  file("SATKEP.DAT", 3600);
  const struct {
    const char* name;
    std::time_t age;
    bool removed;
  } cases[] = {
      {"SATKEP.DAT.Ab12Cd.new", 3600, true},    // an editor's new element file
      {"SATGRD.DAT.zz09AA.new", 61, true},      // an editor's new station file
      {"SATDATA.TXT.Qw3Er5.new", 7200, true},   // a report being written
      {".SATKEP.DAT.x9Y8z7", 86400, true},      // the element tool's import
      {".SATGRD.DAT.abcdef", 3600, true},       // the element tool's station file
      {".SATKEP.DAT~.Zz00aa", 3600, true},      // the tool's copy of the previous file
      {".SATKEP.OMM.x9Y8z7", 3600, true},       // the whole sets beside the element file
      {".SATKEP.OMM~.Zz00aa", 3600, true},      // and the copy of the previous ones
      {"SATKEP.OMM.Ab12Cd.new", 3600, false},   // the program writes no whole sets
      {".SATDATA.TXT.Qw3Er5", 3600, false},     // the tool writes no report
      {"SATKEP.DAT~.Zz00aa.new", 3600, false},  // nor does the program write that copy
      {"SATKEP.DAT.Ab12Ce.new", 60, false},     // a minute old: may be in use
      {".SATKEP.DAT.q1w2e3", 5, false},         // being written now
      {"SATKEP.DAT.Ab12C.new", 3600, false},    // five random characters
      {"SATKEP.DAT.Ab12Cde.new", 3600, false},  // seven
      {"SATKEP.DAT.Ab-2Cd.new", 3600, false},   // not a letter or digit
      {"SATKEP.DAT.new", 3600, false},
      {"SATKEP.DAT.Ab12Cd.new~", 3600, false},
      {"satkep.dat.Ab12Cd.new", 3600, false},  // another name
      {"xSATKEP.DAT.Ab12Cd.new", 3600, false},
      {"SATMAP.DAT.Ab12Cd.new", 3600, false},  // never written that way
      {"..SATKEP.DAT.x9Y8z7", 3600, false},
      {".SATKEP.DAT.x9Y8z7.new", 3600, false},
      {"notes.txt", 3600, false},
  };
  for (const auto& c : cases) file(c.name, c.age);
  // A link of the pattern is neither followed nor removed; nor is a directory.
  file("target", 3600);
  ASSERT_EQ(::symlink((dir + "target").c_str(), (dir + ".SATKEP.DAT.L1nk00").c_str()), 0);
  age_(".SATKEP.DAT.L1nk00", 3600);
  fs::create_directory(dir + "SATKEP.DAT.Dir000.new");
  age_("SATKEP.DAT.Dir000.new", 3600);

  std::vector<std::string> removed = removeLeftOverFiles(dir, kNow);
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> expectedRemoved,
      expectedLeft = {".SATKEP.DAT.L1nk00", "SATKEP.DAT", "SATKEP.DAT.Dir000.new", "target"};
  for (const auto& c : cases)
    (c.removed ? expectedRemoved : expectedLeft).push_back(c.removed ? dir + c.name : c.name);
  std::sort(expectedRemoved.begin(), expectedRemoved.end());
  std::sort(expectedLeft.begin(), expectedLeft.end());
  EXPECT_EQ(removed, expectedRemoved);
  EXPECT_EQ(names(), expectedLeft);
  std::ifstream target(dir + "target");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "partial");
}

TEST_F(LeftOverFiles, ADirectoryWithoutDataFilesIsNotThePrograms) {
  file(".SATKEP.DAT.x9Y8z7", 3600);
  file("SATDATA.TXT.Qw3Er5.new", 3600);
  EXPECT_TRUE(removeLeftOverFiles(dir, kNow).empty());
  EXPECT_EQ(names(), (std::vector<std::string>{".SATKEP.DAT.x9Y8z7", "SATDATA.TXT.Qw3Er5.new"}));
  // A report of the drive beside it makes it one.
  file("SATDATA.TXT", 3600);
  EXPECT_EQ(removeLeftOverFiles(dir, kNow).size(), 2u);
}

TEST_F(LeftOverFiles, AnotherUsersFileStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "not root: no file of another user can be made";
  file("SATKEP.DAT", 3600);
  file("SATKEP.DAT.Ab12Cd.new", 3600);
  file("SATGRD.DAT.Ab12Cd.new", 3600);
  ASSERT_EQ(::lchown((dir + "SATKEP.DAT.Ab12Cd.new").c_str(), 65534, 65534), 0);
  EXPECT_EQ(removeLeftOverFiles(dir, kNow),
            std::vector<std::string>{dir + "SATGRD.DAT.Ab12Cd.new"});
  EXPECT_EQ(names(), (std::vector<std::string>{"SATKEP.DAT", "SATKEP.DAT.Ab12Cd.new"}));
}

}  // namespace
}  // namespace shell
