#include <gtest/gtest.h>

#include <cmath>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"

namespace console {
namespace {

struct Heard {
  double hz;
  double seconds;  // from one note's start to the next: the note's length
};

class Speaker : public ::testing::Test {
 protected:
  HeadlessPlatform platform;
  Console con{platform};

  /// Frequencies of the recorded tones and their note lengths (start to next start; the
  /// last one from its sounding part, 7/8 of the length in the normal style).
  std::vector<Heard> heard() const {
    std::vector<Heard> out;
    const auto& t = platform.tones();
    for (std::size_t i = 0; i < t.size(); ++i) {
      double length = i + 1 < t.size() ? double(t[i + 1].start - t[i].start) * 1e-6
                                       : double(t[i].duration) * 1e-6 * 8 / 7;
      out.push_back({t[i].hz, length});
    }
    return out;
  }

  void expectNotes(const std::vector<Heard>& expected) {
    std::vector<Heard> got = heard();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].hz, expected[i].hz);
      EXPECT_NEAR(got[i].seconds, expected[i].seconds, 0.001);
    }
  }
};

TEST_F(Speaker, BeepIs800HzFor128TicksAndWaitsOnlyForAnEarlierBeep) {
  std::int64_t start = platform.now();
  con.beep();
  EXPECT_EQ(platform.now(), start);  // sounds while the program goes on
  con.beep();
  ASSERT_EQ(platform.tones().size(), 2u);
  EXPECT_EQ(platform.tones()[0].hz, 800);
  EXPECT_EQ(platform.tones()[0].duration, 219'705);  // 128 ticks of 1/582.6 s
  EXPECT_EQ(platform.tones()[1].start, start + platform.tones()[0].duration);
}

TEST_F(Speaker, ATuneFollowsABeepStillSounding) {
  std::int64_t start = platform.now();
  con.beep();
  con.playTune("MB O2 A");
  ASSERT_EQ(platform.tones().size(), 2u);
  EXPECT_EQ(platform.tones()[1].start, start + platform.tones()[0].duration);
  EXPECT_EQ(platform.now(), start);
}

TEST_F(Speaker, BeepsDuringABackgroundTuneSoundAfterItsQueuedNotes) {
  // One speaker: tones reach the platform in the order they sound. A beep or a refused
  // key while a background tune plays comes after the tune's queued notes, not in the
  // past of the queue where the speaker would drop it.
  std::int64_t start = platform.now();
  con.playTune("MB O2 A8D8G8A8");
  con.beep();
  EXPECT_EQ(platform.now(), start);  // the program goes on at once
  con.setCursor(1, 1);
  platform.pushKey(HeadlessPlatform::ext(71));  // Home is refused with the two-tone signal
  platform.pushText("\r");
  con.readLine("", {.questionMark = false});
  const auto& t = platform.tones();
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[4].hz, 800);
  EXPECT_EQ(t[4].start, start + 1'000'000);
  EXPECT_EQ(t[5].hz, 1000);
  EXPECT_EQ(t[6].hz, 500);
  for (std::size_t i = 1; i < t.size(); ++i)
    EXPECT_GE(t[i].start, t[i - 1].start + t[i - 1].duration);
}

TEST_F(Speaker, MissingFileTuneInTheBackground) {
  std::int64_t start = platform.now();
  con.playTune("MB L3 O2 G L5 A L4 GFED L2 C");
  EXPECT_EQ(platform.now(), start);
  expectNotes(
      {{392, 0.667}, {440, 0.4}, {392, 0.5}, {349, 0.5}, {330, 0.5}, {294, 0.5}, {262, 1.0}});
  const auto& t = platform.tones();
  EXPECT_NEAR(double(t.back().start - start) * 1e-6 + 1.0, 4.07, 0.005);
  // A third of a whole note of 2 s, 666 667 us, sounds for 7/8 of it in the normal style.
  EXPECT_EQ(t[0].duration, 583'333);
}

TEST_F(Speaker, ForegroundTuneWaitsUntilItsLastNoteStarts) {
  std::int64_t start = platform.now();
  con.playTune("AFCEG");
  expectNotes({{1760, 0.5}, {1397, 0.5}, {1047, 0.5}, {1319, 0.5}, {1568, 0.5}});
  EXPECT_EQ(platform.now() - start, 2'000'000);
}

TEST_F(Speaker, PrinterTuneCarriesOctaveAndBackgroundUntilReset) {
  con.playTune("MB O2 A8D8G8A8");
  expectNotes({{440, 0.25}, {294, 0.25}, {392, 0.25}, {440, 0.25}});
  platform.clearTones();
  std::int64_t before = platform.now();
  con.playTune("CEGC");
  EXPECT_EQ(platform.now(), before);  // background: the program does not wait
  ASSERT_EQ(platform.tones().size(), 4u);
  EXPECT_EQ(platform.tones()[0].hz, 262);
  EXPECT_EQ(platform.tones()[1].hz, 330);
  EXPECT_EQ(platform.tones()[2].hz, 392);
  EXPECT_EQ(platform.tones()[0].start, before + 1'000'000);  // after the printer tune

  con.resetProgramState();
  platform.clearTones();
  before = platform.now();
  con.playTune("CEGC");
  expectNotes({{1047, 0.5}, {1319, 0.5}, {1568, 0.5}, {1047, 0.5}});
  EXPECT_EQ(platform.now() - before, 1'500'000);
}

TEST_F(Speaker, ResetSilencesABackgroundTuneAtOnce) {
  con.playTune("MB L3 O2 G L5 A L4 GFED L2 C");
  platform.advance(500'000);
  int silencesBefore = platform.silences();
  con.resetProgramState();
  EXPECT_EQ(platform.silences(), silencesBefore + 1);
  ASSERT_EQ(platform.tones().size(), 1u);  // only the first note had begun, and it is cut
  EXPECT_EQ(platform.tones()[0].duration, 500'000);
  platform.clearTones();
  con.playTune("MBC");
  EXPECT_EQ(platform.tones()[0].start, platform.now());  // the queue is empty again
}

TEST_F(Speaker, MusicLanguage) {
  struct Row {
    const char* tune;
    std::vector<Heard> notes;
  };
  const Row rows[] = {
      {"mb o2 c;d e", {{262, 0.5}, {294, 0.5}, {330, 0.5}}},
      {"MB O2 C# D+ E- F#", {{277, 0.5}, {311, 0.5}, {311, 0.5}, {370, 0.5}}},
      {"MB O2 L8 C C4 C. C2..", {{262, 0.25}, {262, 0.5}, {262, 0.375}, {262, 2.25}}},
      {"MB T60 O2 A", {{440, 1.0}}},
      {"MB O0 C O6 B", {{65, 0.5}, {7902, 0.5}}},
      {"MB O2 C P4 C", {{262, 0.5}, {0, 0.5}, {262, 0.5}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tune);
    con.resetProgramState();
    platform.clearTones();
    con.playTune(r.tune);
    std::vector<Heard> got = heard();
    ASSERT_EQ(got.size(), r.notes.size());
    for (std::size_t i = 0; i + 1 < got.size(); ++i) {
      EXPECT_EQ(got[i].hz, r.notes[i].hz);
      EXPECT_NEAR(got[i].seconds, r.notes[i].seconds, 0.001);
    }
    EXPECT_EQ(got.back().hz, r.notes.back().hz);
  }
}

TEST_F(Speaker, StylesShortenTheSoundingPart) {
  struct Row {
    const char* tune;
    std::int64_t sound;
  };
  const Row rows[] = {{"MB MN O2 A", 437'500}, {"MB ML O2 A", 500'000}, {"MB MS O2 A", 375'000}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tune);
    con.resetProgramState();
    platform.clearTones();
    con.playTune(r.tune);
    ASSERT_EQ(platform.tones().size(), 1u);
    EXPECT_EQ(platform.tones()[0].duration, r.sound);
  }
}

TEST_F(Speaker, BadMusicFailsWith5AndChangesNothing) {
  for (const char* bad : {"O7", "L0", "T32 L1 C..........................", "L65", "T31", "T256",
                          "X", "MZ", "C65", "O", "P0"}) {
    SCOPED_TRACE(bad);
    platform.clearTones();
    try {
      con.playTune(std::string("MB O3 C ") + bad);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(numbers::codeNumber(f.code), 5);
    }
    EXPECT_TRUE(platform.tones().empty());
  }
  platform.clearTones();
  con.playTune("C");  // still octave 4 and foreground
  EXPECT_EQ(platform.tones()[0].hz, 1047);
}

TEST_F(Speaker, AFullQueueMakesTheCallWait) {
  std::int64_t start = platform.now();
  con.playTune("MB L64 " + std::string(300, 'C'));
  // One note sounds and 256 wait in the queue; each further one waits until the first
  // waiting note starts to sound.
  const std::int64_t note = 31'250;  // a 64th of a whole note of 2 s
  EXPECT_EQ(platform.now() - start, (300 - 257) * note);
  EXPECT_EQ(platform.tones().size(), 300u);
}

}  // namespace
}  // namespace console
