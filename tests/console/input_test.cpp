/*
 * Queues keys on a headless platform, lets a Console read a line or a number from them, and then
 * checks the answer, the rows on the screen, the cursor, the tones or the clock. The keys come
 * first because a read that runs out of them throws instead of waiting. A refused answer stays on
 * the screen and the prompt is repeated below it, so one queue may hold a bad answer followed by a
 * good one. The last test swaps in a platform that looks at each screen shown.
 */
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"

namespace console {
namespace {

using HP = HeadlessPlatform;

class LineInput : public ::testing::Test {
 protected:
  HeadlessPlatform platform;
  Console con{platform};
  std::string row(int r) { return platform.row(r); }
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
  std::string trimmed(int r) {
    std::string s = row(r);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

TEST_F(LineInput, NumberAnswers) {
  struct Row {
    std::string typed;
    Kind kind;
    double value;
  };
  // A blank between digits is skipped, an empty answer counts as 0, and &H10 is read as
  // hexadecimal 16.
  const Row rows[] = {
      {"1 2\r", Kind::integer, 12},  {"\r", Kind::single, 0}, {" 45.5 \r", Kind::single, 45.5},
      {"&H10\r", Kind::integer, 16}, {"-3\r", Kind::dbl, -3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    platform.pushText(r.typed);
    Number n = con.readNumber("VALUE", r.kind);
    EXPECT_EQ(n.kind, r.kind);
    EXPECT_EQ(n.value, r.value);
  }
}

TEST_F(LineInput, NotANumberIsAskedAgain) {
  for (std::string bad : {"12a\r", "1,2\r"}) {
    SCOPED_TRACE(bad);
    con.clearScreen();
    platform.pushText(bad + "7\r");
    Number n = con.readNumber("AGE", Kind::integer);
    EXPECT_EQ(n.value, 7);
    EXPECT_EQ(trimmed(1), "AGE? " + bad.substr(0, bad.size() - 1));
    EXPECT_EQ(trimmed(2), "?Redo from start");
    EXPECT_EQ(trimmed(3), "AGE? 7");
    EXPECT_EQ(con.cursorRow(), 4);
  }
}

TEST_F(LineInput, OverflowThenRedo) {
  // -40000 is a number but out of range for Kind::integer, so Overflow appears before the usual
  // request.
  platform.pushText("-40000\r-4\r");
  Number n = con.readNumber("N", Kind::integer);
  EXPECT_EQ(n.value, -4);
  EXPECT_EQ(trimmed(1), "N? -40000");
  EXPECT_EQ(trimmed(2), "Overflow");
  EXPECT_EQ(trimmed(3), "?Redo from start");
  EXPECT_EQ(trimmed(4), "N? -4");
}

TEST_F(LineInput, TextAnswers) {
  struct Row {
    std::string typed, expected;
  };
  // Blanks around the text are dropped. Quotes protect a comma and are removed, but an opening
  // quote without its partner stays as an ordinary character.
  const Row rows[] = {
      {"  OSCAR 10  \r", "OSCAR 10"},
      {"\"A, B\"\r", "A, B"},
      {"\"open\r", "open"},
      {"\r", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    platform.pushText(r.typed);
    EXPECT_EQ(con.readLine("NAME"), r.expected);
  }
}

TEST_F(LineInput, CommaOrSecondPartIsAskedAgain) {
  // The first answer has a comma outside quotes and the second has text after its closing quote,
  // so both are refused.
  platform.pushText("A,B\r\"X\"Y\rOK\r");
  EXPECT_EQ(con.readLine("NAME", {.questionMark = false}), "OK");
  EXPECT_EQ(trimmed(1), "NAMEA,B");
  EXPECT_EQ(trimmed(2), "?Redo from start");
  EXPECT_EQ(trimmed(3), "NAME\"X\"Y");
  EXPECT_EQ(trimmed(4), "?Redo from start");
  EXPECT_EQ(trimmed(5), "NAMEOK");
}

TEST_F(LineInput, StayOnLineKeepsTheCursorAfterTheAnswer) {
  con.setCursor(20, 54);
  platform.pushText("12\r");
  // One blank of prompt and two digits move the cursor from column 54 to 57.
  con.readLine(" ", {.questionMark = false, .stayOnLine = true});
  EXPECT_EQ(con.cursorRow(), 20);
  EXPECT_EQ(con.cursorColumn(), 57);
  // A redo is written right after the typed answer.
  con.setCursor(10, 1);
  platform.pushText("x\r5\r");
  con.readNumber("Q", Kind::single, {.questionMark = false, .stayOnLine = true});
  EXPECT_EQ(trimmed(10), "Qx?Redo from start");
  EXPECT_EQ(trimmed(11), "Q5");
}

TEST_F(LineInput, EditingKeys) {
  struct Row {
    const char* name;
    std::vector<Key> keys;
    std::string expected;
  };
  // Backspace and Escape travel as ordinary character codes; the cursor and editing keys below are
  // extended ones.
  auto text = [](std::string s) {
    std::vector<Key> keys;
    for (char c : s) keys.push_back(Key{Key::Kind::ordinary, static_cast<std::uint8_t>(c)});
    return keys;
  };
  auto join = [](std::initializer_list<std::vector<Key>> parts) {
    std::vector<Key> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const Key left = HP::ext(75), right = HP::ext(77), end = HP::ext(79), ins = HP::ext(82),
            del = HP::ext(83), ctrlEnd = HP::ext(117);
  // Two lefts after ABC put the cursor on B. There x overwrites B, while after Insert xy goes in
  // before it. Ctrl-End removes from the cursor on, so three lefts after ABCD leave A.
  const Row rows[] = {
      {"backspace", join({text("ABC\b")}), "AB"},
      {"overwrite", join({text("ABC"), {left, left}, text("x")}), "AxC"},
      {"insert", join({text("ABC"), {left, left, ins}, text("xy")}), "AxyBC"},
      {"delete", join({text("ABC"), {left, left, del}}), "AC"},
      {"end", join({text("ABC"), {left, left, end}, text("D")}), "ABCD"},
      {"ctrl-end", join({text("ABCD"), {left, left, left, ctrlEnd}}), "A"},
      {"escape",
       join({text("ABC\x1b"
                  "Z")}),
       "Z"},
      {"right stops at the end", join({text("AB"), {left, right, right}, text("C")}), "ABC"},
      {"backspace at start", join({text("\b\bA")}), "A"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    con.clearScreen();
    for (Key k : r.keys) platform.pushKey(k);
    platform.pushKey(HP::enter());
    EXPECT_EQ(con.readLine("", {.questionMark = false}), r.expected);
    EXPECT_EQ(trimmed(1), r.expected);  // the screen shows the line as it ends
  }
}

TEST_F(LineInput, RefusedKeysGiveTheTwoToneSignal) {
  for (std::uint8_t scan : {71, 119, 72, 80, 115, 116}) {
    SCOPED_TRACE(int(scan));
    // Tones pile up across the loop, so each key starts with none.
    platform.clearTones();
    platform.pushText("A");
    // Had the refused key moved the cursor, B would not land right after A.
    platform.pushKey(HP::ext(scan));
    platform.pushText("B\r");
    EXPECT_EQ(con.readLine("", {.questionMark = false}), "AB");
    ASSERT_EQ(platform.tones().size(), 2u);
    EXPECT_EQ(platform.tones()[0].hz, 1000);
    EXPECT_EQ(platform.tones()[1].hz, 500);
    // 32e6 / 582.6 is about 54926 microseconds; the margin of 1 allows for a whole number.
    EXPECT_NEAR(double(platform.tones()[0].duration), 32e6 / 582.6, 1);
    EXPECT_EQ(platform.tones()[1].start, platform.tones()[0].start + platform.tones()[0].duration);
  }
}

TEST_F(LineInput, The256thCharacterIsRefused) {
  platform.pushText(std::string(256, 'k') + "\r");
  std::string line = con.readLine("", {.questionMark = false});
  EXPECT_EQ(line, std::string(255, 'k'));
  EXPECT_EQ(platform.tones().size(), 2u);
  // 255 characters from row 1 fill rows 1 to 3 and 15 columns of row 4.
  EXPECT_EQ(row(4).substr(0, 16), std::string(15, 'k') + " ");
  EXPECT_EQ(con.cursorRow(), 5);
}

TEST_F(LineInput, LongLineNearTheBottomScrollsWithTheScreen) {
  con.setCursor(24, 70);
  // Row 24 has 11 cells from column 70 on. The other 9 characters wrap, and backspace leaves 8 of
  // them.
  platform.pushText(std::string(20, 'z') + "\b\r");
  EXPECT_EQ(con.readLine("", {.questionMark = false}), std::string(19, 'z'));
  // The line scrolled up once when it reached past row 24, and once more at Enter.
  EXPECT_EQ(row(22).substr(69), std::string(11, 'z'));
  EXPECT_EQ(row(23).substr(0, 9), std::string(8, 'z') + " ");
  EXPECT_EQ(con.cursorRow(), 24);
}

TEST_F(LineInput, BreakEndsTheProgram) {
  con.setCursor(5, 1);
  platform.pushText("AB");
  platform.pushKey(HP::breakKey());
  EXPECT_THROW(con.readLine("CALL"), ProgramEnd);
  EXPECT_EQ(trimmed(5), "CALL? AB");
  EXPECT_EQ(trimmed(6), "*Break*");
  EXPECT_TRUE(platform.lastScreen().cursorVisible);
}

TEST_F(LineInput, WaitingForAnAnswerThatNeverComesEndsTheTest) {
  EXPECT_THROW(con.readLine("NAME"), HeadlessPlatform::OutOfKeys);
}

TEST_F(LineInput, KeysTypedLaterArriveWhileWaiting) {
  platform.pushKeyAt(platform.now() + 5'000'000, Key{Key::Kind::ordinary, '9'});
  platform.pushKeyAt(platform.now() + 6'000'000, HP::enter());
  std::int64_t start = platform.now();
  EXPECT_EQ(con.readNumber("N", Kind::integer).value, 9);
  // The clock stands exactly at the time of Enter, so waiting adds nothing of its own.
  EXPECT_EQ(platform.now() - start, 6'000'000);
  EXPECT_TRUE(platform.lastScreen().cursorVisible);
}

}  // namespace
}  // namespace console

namespace console {
namespace {

// Records whether a typed line was being read at each shown screen.
class InputWatchingPlatform : public HeadlessPlatform {
 public:
  // Looks at the flag before passing the screen on, so the base class still records it as usual.
  void present(const Screen& screen, bool urgent) override {
    if (screen.lineInput) sawLineInput = true;
    HeadlessPlatform::present(screen, urgent);
  }
  bool sawLineInput = false;
};

TEST(LineInputCursor, ALineTypedOnTheGraphicsScreenIsMarkedSoItsCursorShows) {
  InputWatchingPlatform platform;
  Console con(platform);
  con.setGraphicsMode();
  platform.pushText("12\r");
  EXPECT_EQ(con.readLine(" ", {.questionMark = false}), "12");
  EXPECT_TRUE(platform.sawLineInput);
  // The mark is gone when readLine returns, which is why it had to be caught while screens were
  // shown.
  EXPECT_FALSE(con.screen().lineInput);
}

}  // namespace
}  // namespace console
