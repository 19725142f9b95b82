/*
 * Checks how a Console takes keys, and when it runs the handlers for F9 and F10. A function key is
 * off, on or stopped: off, it is read like any other key; on, its press runs the handler; stopped,
 * its press is kept until the key is on again. Handlers run inside console calls such as pollKey
 * and keyOn, not when the platform gets the key, so run counts are checked after those calls.
 */
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"

namespace console {
namespace {

using HP = HeadlessPlatform;

class Keys : public ::testing::Test {
 protected:
  HeadlessPlatform platform;
  Console con{platform};
  int f9Runs = 0;
  int f10Runs = 0;
  // Setting handlers does not arm the keys; each test still starts with both off.
  void SetUp() override {
    con.setKeyHandler(FunctionKey::f9, [this] { ++f9Runs; });
    con.setKeyHandler(FunctionKey::f10, [this] { ++f10Runs; });
  }
};

TEST_F(Keys, PollKeyNeverWaits) {
  std::int64_t start = platform.now();
  EXPECT_EQ(con.pollKey(), "");
  platform.pushText("a\x1b");
  platform.pushKey(HP::ext(72));
  EXPECT_EQ(con.pollKey(), "a");
  EXPECT_EQ(con.pollKey(), "\x1b");
  // An extended key is a zero followed by its scan code, here 72 or H. The length is given because
  // the zero would end the string.
  EXPECT_EQ(con.pollKey(), std::string("\0H", 2));
  EXPECT_EQ(con.pollKey(), "");
  EXPECT_EQ(platform.now(), start);
}

TEST_F(Keys, FunctionKeysWhileOffAreOrdinaryKeys) {
  platform.pushKey(HP::f9());
  platform.pushKey(HP::f10());
  EXPECT_EQ(con.pollKey(), std::string("\0\x43", 2));
  EXPECT_EQ(con.pollKey(), std::string("\0\x44", 2));
  con.keyOn(FunctionKey::f10);
  EXPECT_EQ(f10Runs, 0);  // pressed while off: not delivered later
}

TEST_F(Keys, PressesWhileStoppedAreDeliveredOnceWhenOn) {
  con.keyOn(FunctionKey::f10);
  con.keyStop(FunctionKey::f10);
  platform.pushKey(HP::f10());
  // A stopped key remembers that it was pressed, not how often, so these two become one run.
  platform.pushKey(HP::f10());
  EXPECT_EQ(con.pollKey(), "");  // trapped, not an ordinary key
  EXPECT_EQ(f10Runs, 0);
  con.keyOn(FunctionKey::f10);
  EXPECT_EQ(f10Runs, 1);
  con.keyOn(FunctionKey::f10);
  EXPECT_EQ(f10Runs, 1);
}

TEST_F(Keys, StoppedFromOffDoesNotTrap) {
  con.keyStop(FunctionKey::f9);
  platform.pushKey(HP::f9());
  EXPECT_EQ(con.pollKey(), std::string("\0\x43", 2));
}

TEST_F(Keys, KeyOffDiscardsAPendingPress) {
  con.keyOn(FunctionKey::f9);
  con.keyStop(FunctionKey::f9);
  platform.pushKey(HP::f9());
  con.keyStop(FunctionKey::f9);
  con.keyOff(FunctionKey::f9);
  con.keyOn(FunctionKey::f9);
  EXPECT_EQ(f9Runs, 0);
}

TEST_F(Keys, PressWhileOnIsDeliveredAtTheNextPoll) {
  con.keyOn(FunctionKey::f9);
  platform.pushKey(HP::f9());
  platform.pushText("x");
  // One poll takes both keys: F9 goes to the handler and x is returned.
  EXPECT_EQ(con.pollKey(), "x");
  EXPECT_EQ(f9Runs, 1);
}

TEST_F(Keys, HandlerRunsWithItsKeyStoppedAndThenOnAgain) {
  int runs = 0;
  con.setKeyHandler(FunctionKey::f9, [&] {
    ++runs;
    if (runs == 1) {
      platform.pushKey(HP::f9());
      // This keyOn does not nest a second run. The press is held until the handler ends and then
      // runs it again, before the outer keyOn returns.
      con.keyOn(FunctionKey::f9);  // still stopped while the handler runs
      EXPECT_EQ(runs, 1);
    }
  });
  con.keyOn(FunctionKey::f9);
  con.keyStop(FunctionKey::f9);
  platform.pushKey(HP::f9());
  con.keyOn(FunctionKey::f9);
  EXPECT_EQ(runs, 2);  // the press recorded meanwhile followed at once
  platform.pushKey(HP::f9());
  EXPECT_EQ(con.pollKey(), "");
  EXPECT_EQ(runs, 3);  // back on after the handler
}

TEST_F(Keys, HandlerThatTurnsItsKeyOffLeavesItOff) {
  con.setKeyHandler(FunctionKey::f10, [&] {
    ++f10Runs;
    // This choice must outlast the handler, whose end would otherwise turn the key back on.
    con.keyOff(FunctionKey::f10);
  });
  con.keyOn(FunctionKey::f10);
  platform.pushKey(HP::f10());
  con.pollKey();
  EXPECT_EQ(f10Runs, 1);
  platform.pushKey(HP::f10());
  EXPECT_EQ(con.pollKey(), std::string("\0\x44", 2));
}

TEST_F(Keys, HandlerLeavingByAJumpPutsTheKeyBackOn) {
  struct Jump {};
  con.setKeyHandler(FunctionKey::f9, [&] {
    ++f9Runs;
    throw Jump{};
  });
  con.keyOn(FunctionKey::f9);
  platform.pushKey(HP::f9());
  EXPECT_THROW(con.pollKey(), Jump);
  platform.pushKey(HP::f9());
  // A key left stopped by the exception would make this poll return instead of throw.
  EXPECT_THROW(con.pollKey(), Jump);
  EXPECT_EQ(f9Runs, 2);
}

TEST_F(Keys, SettingAHandlerDeliversAPendingPress) {
  // A console of its own, since the fixture's already has an F9 handler.
  HeadlessPlatform p;
  Console c(p);
  c.keyOn(FunctionKey::f9);
  p.pushKey(HP::f9());
  c.pollKey();  // trapped, no handler yet
  int runs = 0;
  c.setKeyHandler(FunctionKey::f9, [&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST_F(Keys, TheBufferHoldsFifteenKeysAndLosesNone) {
  // The five keys beyond the buffer must wait on the platform rather than be dropped.
  platform.pushText(std::string(20, 'q'));
  con.keyOn(FunctionKey::f9);  // looks at the keys: at most 15 are taken in
  int got = 0;
  while (!con.pollKey().empty()) ++got;
  EXPECT_EQ(got, 20);
}

TEST_F(Keys, WaitKeySleepsBetweenPolls) {
  platform.pushKeyAt(platform.now() + 2'000'000, Key{Key::Kind::ordinary, 'P'});
  std::int64_t start = platform.now();
  EXPECT_EQ(con.waitKey(), "P");
  EXPECT_EQ(platform.now() - start, 2'000'000);
  EXPECT_THROW(con.waitKey(), HeadlessPlatform::OutOfKeys);
}

TEST_F(Keys, BreakWhilePollingEndsTheProgram) {
  con.setCursor(3, 5);
  platform.pushKey(HP::breakKey());
  // The cursor is past the start of row 3, so the message goes on row 4.
  EXPECT_THROW(con.pollKey(), ProgramEnd);
  EXPECT_EQ(platform.row(4).substr(0, 7), "*Break*");
}

TEST_F(Keys, KeysAfterPollsAndRest) {
  platform.pushKeyAfterPolls(3, Key{Key::Kind::ordinary, 'Z'});
  EXPECT_EQ(con.pollKey(), "");
  EXPECT_EQ(con.pollKey(), "");
  EXPECT_EQ(con.pollKey(), "Z");
  platform.pushKeyAt(platform.now() + 500, Key{Key::Kind::ordinary, 'R'});
  std::int64_t start = platform.now();
  con.rest(100'000);  // wakes on the key
  EXPECT_EQ(platform.now() - start, 500);
  EXPECT_EQ(con.pollKey(), "R");
}

TEST_F(Keys, PauseIsAQuarterMillisecondACount) {
  std::int64_t start = platform.now();
  con.pause(6000);
  // 6000 counts of 250 microseconds.
  EXPECT_EQ(platform.now() - start, 1'500'000);
}

}  // namespace
}  // namespace console
