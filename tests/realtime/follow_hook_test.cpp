// The hook of the realtime mode: which satellite it is told about, when the choice is
// cancelled, and the end of the mode; a satellite named from the start is the F10 choice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "realtime/realtime.hpp"
#include "realtime_fixture.hpp"

namespace realtime {
namespace {

using console::HeadlessPlatform;
using testing::RealtimeRun;
using testing::workedSet;

// Writes down every call as a word: "follow 2 14:20:01", "unfollow", "leave".
class RecordingHook : public FollowHook {
 public:
  void follow(const FollowedFix& f) override {
    calls.push_back("follow " + std::to_string(f.index) + " " + orbit::clockTimeText(f.instant));
    dates.emplace_back(orbit::clockDateText(f.instant));
  }
  void unfollow() override { calls.push_back("unfollow"); }
  void leave() override { calls.push_back("leave"); }
  std::vector<std::string> calls;
  std::vector<std::string> dates;
};

TEST(FollowHook, TheNamedSatelliteIsFollowedUntilTheChoiceIsCancelled) {
  RealtimeRun run;
  orbit::ElementSet other = workedSet("OTHER");
  other.raan = 10.0f;
  run.writeElements({other, workedSet("WORKED"), workedSet("WORKED")});
  RecordingHook hook;
  run.settings = RealtimeSettings{.model = {}, .follow = "WORKED", .hook = &hook};
  run.keyAt(2500, HeadlessPlatform::f10());  // in the table view: cancels the choice
  run.keyAt(4500, HeadlessPlatform::escape());
  run.run();

  // Entry 2, the first of that name, once a pass; F10 cancels; Escape ends the mode.
  const std::vector<std::string> expected = {"follow 2 14:20:00", "follow 2 14:20:01",
                                             "follow 2 14:20:02", "unfollow", "leave"};
  EXPECT_EQ(hook.calls, expected);
  EXPECT_EQ(hook.dates.front(), "04-10-1987");
}

TEST(FollowHook, TheNamedSatelliteIsTheMapViewsChoice) {
  RealtimeRun run;
  run.writeElements({workedSet("FIRST"), workedSet("SECOND")});
  RecordingHook hook;
  run.settings = RealtimeSettings{.model = {}, .follow = "SECOND", .hook = &hook};
  run.keyAt(100, HeadlessPlatform::f9());
  run.keyAt(3000, HeadlessPlatform::escape());
  run.run();

  // Only the chosen satellite writes the bottom line, marked as selected.
  const std::string bottom = run.headless.row(25);
  EXPECT_EQ(bottom.substr(68, 8), "SELECTED");
  EXPECT_EQ(bottom.substr(1, 10), "  SECOND  ");
  EXPECT_EQ(hook.calls.back(), "leave");
  EXPECT_EQ(hook.calls.front().substr(0, 8), "follow 2");
}

TEST(FollowHook, NoChoiceTellsNothingButTheEnd) {
  RealtimeRun run;
  run.writeElements({workedSet()});
  RecordingHook hook;
  run.settings.hook = &hook;
  run.keyAt(2500, HeadlessPlatform::escape());
  run.run();
  EXPECT_EQ(hook.calls, std::vector<std::string>{"leave"});
}

}  // namespace
}  // namespace realtime
