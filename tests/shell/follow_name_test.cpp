// A satellite named by --follow: matched against the element file's names without regard
// to case, refused with the names when none matches; the F10 question stays as it was.

#include "shell/follow_name.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "elements/element_record.hpp"
#include "realtime/realtime_fixture.hpp"

namespace shell {
namespace {

using console::HeadlessPlatform;
using realtime::testing::RealtimeRun;
using realtime::testing::workedSet;

TEST(FollowName, IsFoundWithoutRegardToCaseAsTheQuestionWouldCutIt) {
  const std::vector<std::string> names = {"AO-10", "ISS", "iss", "NOAA-15", "ABCDEFGHIJ"};
  const struct {
    const char* wanted;
    std::optional<std::string> found;
  } cases[] = {
      {"AO-10", "AO-10"},
      {"ao-10", "AO-10"},
      {"Noaa-15", "NOAA-15"},
      {"iss", "iss"},                   // spelled exactly so wins
      {"Iss", "ISS"},                   // else the first that differs in case only
      {"abcdefghijKLM", "ABCDEFGHIJ"},  // the first 10 characters, as the question reads
      {"AO-1", std::nullopt},
      {"AO-10 ", "AO-10"},  // trailing blanks are the field's padding
      {"ISS (ZARYA)", std::nullopt},
      {"zarya", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(followedName(c.wanted, names), c.found);
  }
}

TEST(FollowName, TheNamesAreTheTablesUpToTheEndMark) {
  const std::string dir = ::testing::TempDir();
  const auto fileOf = [&](const std::string& name, const std::vector<elements::ElementRecord>& rs) {
    const std::string path = dir + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& r : rs) out.write(reinterpret_cast<const char*>(r.data()), r.size());
    return path;
  };
  const auto record = [](const std::string& name) {
    orbit::ElementSet set = workedSet(name);
    return elements::encodeElementRecord(set);
  };
  elements::ElementRecord unnamed{};  // zero bytes: in no use, and no end mark

  // The table name is the text before the first blank; "END" and a blank slot end the list.
  EXPECT_EQ(elementFileNames(fileOf("a.dat", {record("AO-10"), record("ISS ZARYA"), unnamed,
                                              record("END"), record("AFTER")})),
            (std::vector<std::string>{"AO-10", "ISS"}));
  EXPECT_EQ(elementFileNames(fileOf(
                "b.dat", {record("UO-11"), elements::blankElementRecord(), record("AFTER")})),
            std::vector<std::string>{"UO-11"});
  EXPECT_EQ(elementFileNames(fileOf("c.dat", {})), std::vector<std::string>{});
  EXPECT_EQ(elementFileNames(dir + "missing.dat"), std::nullopt);
}

TEST(FollowName, TheRefusalNamesTheSatellitesAndShowsNoControlCharacter) {
  EXPECT_EQ(unknownFollowMessage("zar\x1b[2Jya", {"AO-10", "ISS"}, "SATKEP.DAT"),
            "orbitdesk: --follow zar?[2Jya: no satellite of that name in SATKEP.DAT; its "
            "satellites are AO-10, ISS");
  EXPECT_EQ(unknownFollowMessage("iss", {}, "SATKEP.DAT"),
            "orbitdesk: --follow iss: no satellite of that name in SATKEP.DAT, which holds no "
            "satellites");
}

// The name found in the run's own element file is the map's choice; typed in another case
// at F10 the same name chooses nothing, as it always has.
TEST(FollowName, TheNameFoundIsTheMapsChoiceAndF10StillMatchesCase) {
  RealtimeRun run;
  run.writeElements({workedSet("FIRST"), workedSet("SECOND")});
  const auto names = elementFileNames(run.headless.directory() + "SATKEP.DAT");
  ASSERT_TRUE(names);
  const std::optional<std::string> found = followedName("second", *names);
  ASSERT_EQ(found, "SECOND");
  run.settings.follow = *found;
  run.keyAt(100, HeadlessPlatform::f9());
  run.keyAt(3000, HeadlessPlatform::escape());
  run.run();
  std::string bottom = run.headless.row(25);
  EXPECT_EQ(bottom.substr(68, 8), "SELECTED");
  EXPECT_EQ(bottom.substr(1, 10), "  SECOND  ");

  RealtimeRun typed;
  typed.writeElements({workedSet("FIRST"), workedSet("SECOND")});
  typed.keyAt(100, HeadlessPlatform::f9());
  typed.keyAt(2000, HeadlessPlatform::f10());
  typed.textAt(2500, "second\r");
  typed.keyAt(6000, HeadlessPlatform::escape());
  typed.run();
  bool asked = false;
  for (const auto& frame : typed.recorder.frames()) {
    asked = asked || frame.row(25).starts_with("WHICH SATELLITE ?");
  }
  EXPECT_TRUE(asked) << "F10 asked nothing";
  bottom = typed.headless.row(25);
  EXPECT_EQ(bottom.find("SECOND"), std::string::npos) << bottom;
  EXPECT_EQ(bottom.find("SELECTED"), std::string::npos) << bottom;
}

}  // namespace
}  // namespace shell
