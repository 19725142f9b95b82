// The data directory of an installed program: where it is, how it is seeded from the
// bundled files, and when the program moves there.
#include "shell/data_directory.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace shell {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DataDirectory, FromXdgDataHomeWhenAbsoluteElseFromHome) {
  const struct {
    const char* xdg;
    const char* home;
    std::optional<std::string> directory;
  } rows[] = {
      {"/data", "/home/u", "/data/orbitdesk"},
      {"relative", "/home/u", "/home/u/.local/share/orbitdesk"},
      {"", "/home/u", "/home/u/.local/share/orbitdesk"},
      {nullptr, "/home/u", "/home/u/.local/share/orbitdesk"},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.xdg == nullptr ? "(unset)" : row.xdg);
    EXPECT_EQ(userDataDirectory(row.xdg, row.home), row.directory);
  }
}

class Seeding : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/orbitdesk-seed-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    top = name;
    bundled = top / "share";
    fs::create_directories(bundled);
    for (const char* file : kDataFiles) write(bundled / file, std::string("bundled ") + file);
    saved = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(saved);
    fs::remove_all(top);
  }

  fs::path top, bundled, saved;
};

TEST_F(Seeding, CopiesOnlyWhatIsMissingAndKeepsTheUsersEdits) {
  const fs::path mine = top / "home" / "orbitdesk";
  fs::create_directories(mine);
  write(mine / "SATGRD.DAT", "my station");
  EXPECT_EQ(seedDataDirectory(bundled, mine), "");
  EXPECT_EQ(read(mine / "SATGRD.DAT"), "my station");
  EXPECT_EQ(read(mine / "SATKEP.DAT"), "bundled SATKEP.DAT");
  EXPECT_EQ(read(mine / "SATMAP.DAT"), "bundled SATMAP.DAT");
  EXPECT_FALSE(fs::exists(mine / "SATKEP.DAT.new"));
  // A read-only bundled file (a package's, a read-only tree's) is seeded writable.
  fs::remove(mine / "SATKEP.DAT");
  fs::permissions(bundled / "SATKEP.DAT", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(seedDataDirectory(bundled, mine), "");
  EXPECT_NE(fs::status(mine / "SATKEP.DAT").permissions() & fs::perms::owner_write,
            fs::perms::none);

  // A bundled file that is missing is named, and leaves no half copy.
  fs::remove(mine / "SATMAP.DAT");
  fs::remove(bundled / "SATMAP.DAT");
  EXPECT_NE(seedDataDirectory(bundled, mine).find("SATMAP.DAT"), std::string::npos);
  EXPECT_FALSE(fs::exists(mine / "SATMAP.DAT.new"));
}

TEST_F(Seeding, TheProgramMovesOnlyFromADirectoryWithoutDataFiles) {
  ::setenv("HOME", (top / "home").c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  const fs::path mine = top / "home" / ".local" / "share" / "orbitdesk";

  // A directory with one of its files: the program stays, as without an installation.
  fs::create_directories(top / "work");
  write(top / "work" / "SATKEP.DAT", "here");
  fs::current_path(top / "work");
  EXPECT_EQ(prepareDataDirectory(bundled), "");
  EXPECT_EQ(fs::current_path(), top / "work");
  EXPECT_FALSE(fs::exists(mine));

  // No bundled files (a program run from its build): it stays too.
  fs::create_directories(top / "empty");
  fs::current_path(top / "empty");
  EXPECT_EQ(prepareDataDirectory((top / "nowhere").string()), "");
  EXPECT_EQ(prepareDataDirectory(""), "");
  EXPECT_EQ(fs::current_path(), top / "empty");

  EXPECT_EQ(prepareDataDirectory(bundled), "");
  EXPECT_EQ(fs::current_path(), mine);
  EXPECT_EQ(read(mine / "SATMAP.DAT"), "bundled SATMAP.DAT");
}

}  // namespace
}  // namespace shell
