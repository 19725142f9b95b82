// The temporary file a record file is replaced through, with the names it tries known
// beforehand: whatever is planted under such a name (a link to another file, a dangling
// link, a second name of another file) is never opened, written or given a mode; the next
// name is tried, and with every name taken the replacement is refused. A file with a
// second name is rewritten where it lies.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "support/failure_code.hpp"

namespace console {
namespace {

namespace fs = std::filesystem;
using support::failureCode;

// The random parts the next temporary names get, in turn; the last one again and again.
std::vector<std::string> gSuffixes;
std::size_t gNextSuffix = 0;

std::string knownSuffix(std::size_t count) {
  EXPECT_EQ(count, 6u);
  const std::string& s = gSuffixes[std::min(gNextSuffix++, gSuffixes.size() - 1)];
  return s;
}

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

fs::perms modeOf(const std::string& path) {
  return fs::status(path).permissions() & fs::perms::all;
}

class TemporaryNames : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.posixFiles().setNameSource(knownSuffix);
    gNextSuffix = 0;
    fs::create_directory(dir() + "outside");
    platform.writeFile("outside/VICTIM", bytes({5, 5, 5}));
    fs::permissions(dir() + "outside/VICTIM", fs::perms::owner_read | fs::perms::owner_write);
    platform.writeFile("K.DAT", bytes({1, 2, 3, 4}));
    fs::permissions(dir() + "K.DAT", fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read | fs::perms::others_read);
  }
  std::string dir() const { return platform.directory(); }
  // Replaces K.DAT through a record channel as the element editor does; the failure code.
  int replace() {
    return failureCode([&] {
      const int ch = con.openRecordFile("K.DAT", 2);
      con.replaceRecordFile(ch, bytes({7, 8}));
      con.closeFile(ch);
    });
  }
  void expectVictimUntouched() {
    EXPECT_EQ(platform.readFile("outside/VICTIM"), bytes({5, 5, 5}));
    EXPECT_EQ(modeOf(dir() + "outside/VICTIM"), fs::perms::owner_read | fs::perms::owner_write);
  }

  HeadlessPlatform platform;
  Console con{platform};
};

TEST_F(TemporaryNames, AnythingPlantedUnderTheFirstNameIsPassedOver) {
  const struct {
    const char* what;
    void (*plant)(const std::string& at, const std::string& dir);
  } plants[] = {
      {"a link to another file",
       [](const std::string& at, const std::string& dir) {
         fs::create_symlink(dir + "outside/VICTIM", at);
       }},
      {"a link to a file not there yet",
       [](const std::string& at, const std::string& dir) {
         fs::create_symlink(dir + "outside/LATER", at);
       }},
      {"a second name of another file",
       [](const std::string& at, const std::string& dir) {
         fs::create_hard_link(dir + "outside/VICTIM", at);
       }},
  };
  for (const auto& p : plants) {
    SCOPED_TRACE(p.what);
    gSuffixes = {"PLANT1", "FRESH2"};
    gNextSuffix = 0;
    const std::string planted = dir() + "K.DAT.PLANT1.new";
    p.plant(planted, dir());

    EXPECT_EQ(replace(), 0);
    EXPECT_EQ(gNextSuffix, 2u);  // the planted name, then a fresh one
    EXPECT_EQ(platform.readFile("K.DAT"), bytes({7, 8}));
    EXPECT_FALSE(fs::is_symlink(dir() + "K.DAT"));
    EXPECT_EQ(modeOf(dir() + "K.DAT"), fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::others_read);
    expectVictimUntouched();
    EXPECT_FALSE(fs::exists(dir() + "outside/LATER"));
    // What was planted is left as it was, and nothing else is left behind.
    EXPECT_TRUE(fs::exists(fs::symlink_status(planted)));
    EXPECT_EQ(platform.fileNames(),
              (std::vector<std::string>{"K.DAT", "K.DAT.PLANT1.new", "outside"}));
    fs::remove(planted);
    platform.writeFile("K.DAT", bytes({1, 2, 3, 4}));
  }
}

TEST_F(TemporaryNames, WithEveryNameTakenTheFileIsNotReplaced) {
  gSuffixes = {"TAKEN1"};
  fs::create_symlink(dir() + "outside/VICTIM", dir() + "K.DAT.TAKEN1.new");
  EXPECT_EQ(replace(), 57);
  EXPECT_EQ(gNextSuffix, 100u);
  EXPECT_EQ(platform.readFile("K.DAT"), bytes({1, 2, 3, 4}));
  expectVictimUntouched();
  EXPECT_TRUE(fs::is_symlink(dir() + "K.DAT.TAKEN1.new"));
  EXPECT_EQ(platform.fileNames(),
            (std::vector<std::string>{"K.DAT", "K.DAT.TAKEN1.new", "outside"}));
}

// A data file with a second name elsewhere (a hard link) is rewritten where it lies, so
// that both names see the new contents; a rename would leave the other name the old file.
TEST_F(TemporaryNames, AFileWithASecondNameIsRewrittenInPlace) {
  gSuffixes = {"FRESH1"};
  fs::create_hard_link(dir() + "K.DAT", dir() + "outside/K-COPY.DAT");
  const auto inode = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_ino;
  };
  const auto before = inode(dir() + "K.DAT");
  EXPECT_EQ(replace(), 0);
  EXPECT_EQ(platform.readFile("K.DAT"), bytes({7, 8}));
  EXPECT_EQ(platform.readFile("outside/K-COPY.DAT"), bytes({7, 8}));
  EXPECT_EQ(inode(dir() + "K.DAT"), before);
  EXPECT_EQ(fs::hard_link_count(dir() + "K.DAT"), 2u);
  expectVictimUntouched();
  EXPECT_EQ(platform.fileNames(), (std::vector<std::string>{"K.DAT", "outside"}));
}

}  // namespace
}  // namespace console
