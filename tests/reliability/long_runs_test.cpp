// Long runs: the realtime mode with 20 satellites for hours of virtual time, switching
// between the table and the map; a prediction over a long span at one-minute steps to the
// file, the printer and the screen; thousands of random keys on the menu and in both
// editors. The suite runs them shortened; with ORBITDESK_LONG_RUNS=1 (scripts/long-runs)
// they run at full length: 24 hours, a year, 10 000 keys.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "elements/element_record.hpp"
#include "program_run.hpp"

namespace reliability {
namespace {

using console::HeadlessPlatform;
using console::Key;

bool fullLength() {
  const char* value = std::getenv("ORBITDESK_LONG_RUNS");
  return value != nullptr && std::string_view(value) == "1";
}

// Bytes the allocator holds for the program now.
std::size_t heapInUse() {
  return mallinfo2().uordblks;
}

constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// Twenty element sets of epoch 1987 on different orbits: low, high, eccentric.
std::vector<orbit::ElementSet> twentySets() {
  std::vector<orbit::ElementSet> sets;
  for (int k = 0; k < 20; ++k) {
    orbit::ElementSet set = workedSet("SAT-" + std::to_string(k + 1));
    set.inclination = 5.0f + 9.0f * static_cast<float>(k);
    set.raan = 17.0f * static_cast<float>(k);
    set.meanAnomaly = 13.0f * static_cast<float>(k);
    set.eccentricity = k % 5 == 4 ? 0.7f : 0.001f * static_cast<float>(k);
    set.meanMotion = k % 5 == 4 ? 2.0 : 12.0 + 0.2 * k;
    sets.push_back(set);
  }
  return sets;
}

// The platform of the long realtime run: the heap is sampled once a virtual minute, and
// shown rows are checked but not kept (they differ every second).
class SampledPlatform : public FaultPlatform {
 public:
  explicit SampledPlatform(std::int64_t start) : FaultPlatform(start) { samples.reserve(2000); }
  void sleepUntil(std::int64_t micros, bool wakeOnKey) override {
    FaultPlatform::sleepUntil(micros, wakeOnKey);
    forgetRows();
    if (now() >= nextSample_) {
      samples.push_back(heapInUse());
      nextSample_ = now() + 60'000'000;
    }
  }
  std::vector<std::size_t> samples;

 private:
  std::int64_t nextSample_ = 0;
};

TEST(LongRuns, RealtimeWithTwentySatellitesSwitchingViews) {
  const int minutes = fullLength() ? 24 * 60 : 36;
  const std::int64_t start = utcMicros(1987, 4, 10, 14, 20, 0);
  SampledPlatform platform(start);
  platform.writeFile("SATKEP.DAT", elementFile(twentySets()));
  platform.writeFile("SATGRD.DAT", stationFile("DL0ABC", "TESTSTATION", 100.0f, 75.0f, 40.0f));
  platform.writeFile("SATMAP.DAT", mapFile());
  console::Console con(platform);
  shell::Activities activities;
  ProgramRun defaults;
  activities = defaults.activities;

  std::int64_t at = start;
  auto type = [&](Key k) { platform.pushKeyAt(at += 500'000, k); };
  for (char c : std::string("R\r\r")) type(Key{Key::Kind::ordinary, static_cast<std::uint8_t>(c)});
  // F9 every three minutes; on every other map a satellite is picked with F10, and on the
  // next one the pick is cleared.
  for (int m = 3, n = 0; m < minutes; m += 3, ++n) {
    at = start + std::int64_t{m} * 60'000'000;
    type(HeadlessPlatform::f9());
    if (n % 4 == 0) {
      at += 60'000'000;
      type(HeadlessPlatform::f10());
      for (char c : std::string("SAT-7\r")) {
        type(Key{Key::Kind::ordinary, static_cast<std::uint8_t>(c)});
      }
    } else if (n % 4 == 2) {
      at += 60'000'000;
      type(HeadlessPlatform::f10());
      type(HeadlessPlatform::enter());
    }
  }
  at = start + std::int64_t{minutes} * 60'000'000;
  type(HeadlessPlatform::escape());
  type(Key{Key::Kind::ordinary, 'D'});

  int exitStatus = -1;
  try {
    shell::runProgram(con, activities);
  } catch (const console::ProgramEnd& end) {
    exitStatus = end.exitStatus;
  }
  // D ended the program (no failure report) after every key was taken.
  EXPECT_EQ(exitStatus, 0);
  EXPECT_FALSE(platform.keysLeft());
  EXPECT_GE(platform.now() - start, std::int64_t{minutes} * 60'000'000);
  EXPECT_EQ(platform.badRow(), "");
  // Back at the menu, where D ended the program.
  EXPECT_NE(platform.row(7).find("(P) PREDICTION FOR ONE SATELLITE"), std::string::npos);
  // Once every view and pick has been used (a cycle of twelve minutes, the map picture
  // loaded), the heap goes up and down with the ground tracks but does not grow: the
  // second half of the run never needs more than the first.
  const std::vector<std::size_t>& heap = platform.samples;
  ASSERT_GE(heap.size(), static_cast<std::size_t>(minutes - 1));
  if (!kSanitized) {
    const std::size_t half = 15 + (heap.size() - 15) / 2;
    const std::size_t firstHalf = *std::max_element(heap.begin() + 15, heap.begin() + half);
    const std::size_t secondHalf = *std::max_element(heap.begin() + half, heap.end());
    EXPECT_LE(secondHalf, firstHalf + 16 * 1024);
  }
}

// A long prediction at one-minute steps with every row reported, to each sink.
TEST(LongRuns, PredictionAtOneMinuteStepsToEachSink) {
  // A year is 8760 hours; the suite takes two days.
  const std::string hours = fullLength() ? "8760" : "48";
  for (char sink : {'F', 'P', 'S'}) {
    SCOPED_TRACE(sink);
    ProgramRun program;
    program.writeGoodFiles();
    program.platform.recordingPrinter().setAdapter(0x378, 0xDF);
    program.platform.forgetRows();
    std::string keys = "P1987\r4\r10\r14\r19\r" + hours + "\r0\r1\r-90\r" + sink + "1\r\r";
    if (sink == 'F') keys += "C\r";
    program.keys(keys);
    program.keys("n");
    program.keys("D");
    ASSERT_EQ(program.run(), Ending::programEnd) << program.screenText();
    EXPECT_EQ(program.platform.badRow(), "");
    const double steps = std::stod(hours) * 60;
    if (sink == 'F') {
      std::vector<std::uint8_t> file = program.platform.readFile("SATDATA.TXT");
      ASSERT_FALSE(file.empty());
      EXPECT_EQ(file.back(), 26);
      EXPECT_GT(static_cast<double>(file.size()), steps * 50);
    }
    if (sink == 'P') {
      EXPECT_GT(static_cast<double>(program.platform.recordingPrinter().printed().size()),
                steps * 50);
    }
    EXPECT_TRUE(program.platform.wasShown("Do YOU have another REQUEST ?  (Y/N)"))
        << program.screenText();
  }
}

// The files are what the program can use again: whole records with numbers that decode.
void expectValidFiles(const FaultPlatform& platform) {
  std::vector<std::uint8_t> elements = platform.readFile("SATKEP.DAT");
  EXPECT_EQ(elements.size() % 56, 0u);
  EXPECT_LE(elements.size(), 20u * 56u);
  for (std::size_t at = 0; at + 56 <= elements.size(); at += 56) {
    elements::ElementRecord record;
    std::copy_n(elements.begin() + static_cast<std::ptrdiff_t>(at), 56, record.begin());
    orbit::ElementSet set = elements::decodeElementRecord(record);
    EXPECT_TRUE(std::isfinite(set.epochDay) && std::isfinite(set.meanMotion));
  }
  EXPECT_EQ(platform.readFile("SATGRD.DAT").size(), 42u);
  EXPECT_EQ(platform.fileNames(),
            (std::vector<std::string>{"SATGRD.DAT", "SATKEP.DAT", "SATMAP.DAT"}));
}

TEST(LongRuns, RandomKeysOnTheMenuAndInBothEditors) {
  const int presses = fullLength() ? 10'000 : 1'500;
  std::mt19937 random(20260101);
  // The keys of the menu, the editors' commands and answers, editing keys and junk; no P
  // or R, whose activities would run on for hours of random spans and never come back.
  const std::string ordinary = "EGDACLYNEGACLYNygacln0123456789.-+E\r\r\r\x1b\b\x07 \x80\xFF";
  const std::uint8_t extended[] = {71, 72, 75, 77, 79, 80, 82, 83, 117, 67, 68};
  std::vector<Key> keys;
  for (int k = 0; k < presses; ++k) {
    if (random() % 10 == 0) {
      keys.push_back(HeadlessPlatform::ext(extended[random() % std::size(extended)]));
    } else {
      keys.push_back(Key{Key::Kind::ordinary,
                         static_cast<std::uint8_t>(ordinary[random() % ordinary.size()])});
    }
  }

  FaultPlatform platform;
  platform.writeFile("SATKEP.DAT", elementFile({workedSet("AO-10"), workedSet("UO-11")}));
  platform.writeFile("SATGRD.DAT", stationFile("DL0ABC", "TESTSTATION", 100.0f, 75.0f, 40.0f));
  platform.writeFile("SATMAP.DAT", mapFile());
  std::int64_t at = platform.now();
  for (const Key& k : keys) platform.pushKeyAt(at += 300'000, k);

  ProgramRun defaults;
  int runs = 0;
  bool elementEditor = false, stationEditor = false;
  // D at the menu and a failure report end the program: it is started again on the same
  // files until every key is used.
  bool keysUsed = false;
  while (!keysUsed && runs < presses) {
    ++runs;
    console::Console con(platform);
    try {
      shell::runProgram(con, defaults.activities);
    } catch (const console::ProgramEnd&) {
      keysUsed = !platform.keysLeft();
    } catch (const HeadlessPlatform::OutOfKeys&) {
      keysUsed = true;
    }
    // (Rows are not searched for NaN here: the echo of random letters can spell it.)
    expectValidFiles(platform);
    elementEditor = elementEditor || platform.wasShown("ADD (A) , CHANGE (C) or  DELETE (D)");
    stationEditor = stationEditor || platform.wasShown("GROUNDSTATION DATA  ");
    platform.forgetRows();
  }
  EXPECT_FALSE(platform.keysLeft());
  EXPECT_TRUE(elementEditor && stationEditor);
  expectValidFiles(platform);
}

}  // namespace
}  // namespace reliability
