// Every step location in src/ lies in the range of the module that owns it
// (src/console/locations.md), and no two steps share a number: a failure report names
// exactly one step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Both ends belong to the range, as the GE and LE checks below show.
struct Range {
  int first;
  int last;
};

// Keyed by the name of the first directory under src.
const std::map<std::string, Range> kRanges = {
    {"console", {100, 999}},      {"shell", {1000, 1999}},   {"orbit", {2000, 2999}},
    {"elements", {3000, 3999}},   {"station", {4000, 4999}}, {"realtime", {5000, 5999}},
    {"prediction", {6000, 6999}},
};

struct Found {
  std::string name;
  std::string file;
};

TEST(StepLocations, EachLiesInItsModulesRangeAndNoneIsShared) {
  const char* root = std::getenv("ORBITDESK_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::filesystem::path src = std::filesystem::path(root) / "src";
  // Matches one fixed spelling, such as "constexpr int kLocX = 120;", with single blanks and plain
  // decimal digits. A location written another way would go unnoticed.
  const std::regex location(R"(constexpr int (kLoc\w+) = (\d+);)");
  std::map<int, Found> seen;
  for (const auto& item : std::filesystem::recursive_directory_iterator(src)) {
    const std::string ext = item.path().extension().string();
    if (!item.is_regular_file() || (ext != ".hpp" && ext != ".cpp")) continue;
    std::ifstream in(item.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    const std::string relative = std::filesystem::relative(item.path(), src).string();
    // "console/a.cpp" gives "console". A file directly in src has no slash, so its whole name is
    // looked up, and any location in it fails the range lookup.
    const std::string module = relative.substr(0, relative.find('/'));
    for (std::sregex_iterator m(body.begin(), body.end(), location), end; m != end; ++m) {
      const std::string name = (*m)[1];
      const int value = std::stoi((*m)[2]);
      SCOPED_TRACE(relative + ": " + name + " = " + std::to_string(value));
      const auto range = kRanges.find(module);
      // Must stop the test, since range is dereferenced next.
      ASSERT_NE(range, kRanges.end()) << "the module has no range in locations.md";
      EXPECT_GE(value, range->second.first);
      EXPECT_LE(value, range->second.last);
      // emplace keeps the earlier entry when the number is taken, so the message can name the
      // first owner.
      const auto [earlier, added] = seen.emplace(value, Found{name, relative});
      EXPECT_TRUE(added) << "shared with " << earlier->second.name << " in "
                         << earlier->second.file;
    }
  }
  // Without this, a wrong directory or pattern would pass by finding nothing.
  EXPECT_FALSE(seen.empty()) << "no step location found under " << src;
}

}  // namespace
