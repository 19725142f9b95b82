// Data files that are empty, cut short, random or full of impossible values, in the
// prediction and the realtime mode (table and map): every run ends in the program's own
// message, its failure report or a sensible display, never a crash, a hang or a number
// shown as NaN or infinity; and no activity that only reads a file changes it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>

#include "elements/element_record.hpp"
#include "platforms/headless/headless_platform.hpp"
#include "program_run.hpp"

namespace reliability {
namespace {

using console::HeadlessPlatform;
using Bytes = std::vector<std::uint8_t>;

// What the program does with a hostile file.
enum class Expect {
  refused,           // the loader's refusal of the element set, then the main menu
  computed,          // the activity runs as with any file (the prediction's report completed)
  stopped,           // the general failure report: location, code and the stop notice
  overflow,          // a result beyond the single range: Overflow (6) at the step that computed it
  overflowInReport,  // the Doppler shift overflows: the report stops, the realtime mode runs
};

struct HostileFile {
  std::string what;
  std::string name;  // the file it replaces
  Bytes bytes;
  Expect expect;
};

Bytes randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() & 0xFF);
  return bytes;
}

// The worked element file with one field's MBF bytes replaced.
Bytes elementsWith(std::size_t offset, std::initializer_list<std::uint8_t> field) {
  Bytes bytes = elementFile({workedSet()});
  std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return bytes;
}

std::vector<HostileFile> hostileElementFiles() {
  const Bytes good = elementFile({workedSet()});
  Bytes truncated(good.begin(), good.begin() + 56 + 30);
  Bytes oneAndAHalf = elementFile({workedSet("FIRST"), workedSet("SECOND")});
  oneAndAHalf.resize(56 + 20);
  Bytes zeroNames = good;
  std::fill(zeroNames.begin(), zeroNames.begin() + 10, 0);
  Bytes printableFirst = randomBytes(1120, 2);
  for (std::size_t k = 0; k < printableFirst.size(); k += 56) printableFirst[k] = 'R';
  std::vector<orbit::ElementSet> controlNames;
  for (int k = 0; k < 20; ++k) {
    controlNames.push_back(workedSet(std::string(10, static_cast<char>(k % 2 ? '\n' : '\r'))));
  }
  auto with = [](void (*change)(orbit::ElementSet&)) {
    orbit::ElementSet set = workedSet();
    change(set);
    return elementFile({set});
  };
  const std::string f = "SATKEP.DAT";
  const std::initializer_list<std::uint8_t> singleMax = {0xFF, 0xFF, 0x7F, 0xFF};
  const std::initializer_list<std::uint8_t> doubleMax = {0xFF, 0xFF, 0xFF, 0xFF,
                                                         0xFF, 0xFF, 0x7F, 0xFF};
  return {
      // Too short: the missing bytes read as zero, so the first set has year 0.
      {"0 bytes", f, {}, Expect::refused},
      {"1 byte", f, {'A'}, Expect::refused},
      {"a record and a piece", f, truncated, Expect::computed},
      {"cut in the second record", f, oneAndAHalf, Expect::refused},
      {"random bytes", f, randomBytes(1120, 1), Expect::refused},
      {"random bytes, printable first", f, printableFirst, Expect::refused},
      // MBF exponents of 255: about 1.7E38.
      {"epoch day exponent 255", f, elementsWith(12, doubleMax), Expect::overflow},
      {"inclination exponent 255", f, elementsWith(20, singleMax), Expect::computed},
      {"eccentricity exponent 255", f, elementsWith(28, singleMax), Expect::refused},
      {"mean motion exponent 255", f, elementsWith(40, doubleMax), Expect::overflow},
      {"orbit number exponent 255", f, elementsWith(48, singleMax), Expect::computed},
      {"beacon exponent 255", f, elementsWith(52, singleMax), Expect::overflowInReport},
      {"beacon -1.7E38", f, elementsWith(52, {0xFF, 0xFF, 0xFF, 0xFF}), Expect::overflowInReport},
      // Orbits the model cannot compute, and values far out of any range.
      {"e = 1", f, with([](orbit::ElementSet& s) { s.eccentricity = 1.0f; }), Expect::refused},
      {"e = 0.999", f, with([](orbit::ElementSet& s) { s.eccentricity = 0.999f; }),
       Expect::computed},
      {"e negative", f, with([](orbit::ElementSet& s) { s.eccentricity = -0.5f; }),
       Expect::refused},
      {"n = 0", f, with([](orbit::ElementSet& s) { s.meanMotion = 0.0; }), Expect::refused},
      {"n negative", f, with([](orbit::ElementSet& s) { s.meanMotion = -14.2; }), Expect::refused},
      {"n enormous", f, with([](orbit::ElementSet& s) { s.meanMotion = 1e30; }), Expect::overflow},
      {"n tiny", f, with([](orbit::ElementSet& s) { s.meanMotion = 1e-30; }), Expect::overflow},
      {"angles enormous", f, with([](orbit::ElementSet& s) {
         s.inclination = 1e38f;
         s.raan = -1e38f;
         s.argPerigee = 1e38f;
         s.meanAnomaly = -1e38f;
       }),
       Expect::computed},
      {"orbit number enormous", f, with([](orbit::ElementSet& s) { s.epochOrbit = -1e38f; }),
       Expect::computed},
      {"epoch day negative", f, with([](orbit::ElementSet& s) { s.epochDay = -1e6; }),
       Expect::computed},
      {"epoch day enormous", f, with([](orbit::ElementSet& s) { s.epochDay = 1e30; }),
       Expect::computed},
      // Names the screens must show without losing their layout.
      {"name of control characters", f, elementFile({workedSet("\a\b\t\n\v\f\r\x1b\x1c\x1f")}),
       Expect::computed},
      {"name of bytes above 127", f, elementFile({workedSet("\x80\xB0\xDB\xFE\xFF")}),
       Expect::computed},
      {"name of NULs", f, zeroNames, Expect::computed},
      {"twenty sets of control names", f, elementFile(controlNames), Expect::computed},
  };
}

std::vector<HostileFile> hostileStationFiles() {
  const Bytes good = stationFile("DL0ABC", "TESTSTATION", 100.0f, 75.0f, 40.0f);
  Bytes exponents = good;
  for (std::size_t k : {33u, 37u, 41u}) exponents[k] = 0xFF;
  Bytes cut = good;
  cut.resize(36);
  const std::string f = "SATGRD.DAT";
  // The station is taken as it stands: every one of these is computed, unless the range
  // to the satellite goes beyond the single range.
  return {
      {"0 bytes", f, {}, Expect::computed},
      {"1 byte", f, {'D'}, Expect::computed},
      {"cut in the numbers", f, cut, Expect::computed},
      {"random bytes", f, randomBytes(42, 3), Expect::computed},
      {"exponents 255", f, exponents, Expect::overflow},
      // Every number about -1.7E38: the range to any satellite is beyond the single range.
      {"all bytes 0xFF", f, Bytes(42, 0xFF), Expect::overflow},
      {"height enormous", f, stationFile("DL0ABC", "X", 1e38f, 75.0f, 40.0f), Expect::overflow},
      {"height very negative", f, stationFile("DL0ABC", "X", -1e7f, 75.0f, 40.0f),
       Expect::computed},
      {"longitude and latitude out of range", f, stationFile("DL0ABC", "X", 100.0f, -1e6f, 1e6f),
       Expect::computed},
      {"latitude 90", f, stationFile("DL0ABC", "X", 100.0f, 0.0f, 90.0f), Expect::computed},
      {"texts of control characters", f,
       stationFile("\a\b\t\n\v\f\r\x1b\x1c\x1f", "\r\n\r\n\f\f\x1b\x1b\b\b\x1c\x1d\x1e\x1f", 1.0f,
                   2.0f, 3.0f),
       Expect::computed},
      {"texts of bytes above 127", f,
       stationFile("\x80\x81\xFE\xFF", "\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF", 1.0f, 2.0f, 3.0f),
       Expect::computed},
  };
}

Bytes headerOf(Bytes bytes) {
  bytes.resize(7);
  return bytes;
}

std::vector<HostileFile> hostileMapFiles() {
  Bytes longWord = mapFile(16384);
  longWord[5] = 0xFF;
  longWord[6] = 0xFF;
  Bytes wrongMarker = mapFile();
  wrongMarker[0] = 0xFE;
  Bytes cut = mapFile();
  cut.resize(5000);
  const std::string f = "SATMAP.DAT";
  // A picture that cannot be loaded stops the realtime mode with the failure report.
  return {
      {"0 bytes", f, {}, Expect::stopped},
      {"1 byte", f, {0xFD}, Expect::stopped},
      {"header only, length 16384", f, headerOf(mapFile(16384)), Expect::stopped},
      {"length word 65535", f, longWord, Expect::stopped},
      {"length word 65535, header only", f, headerOf(longWord), Expect::stopped},
      {"length 0", f, mapFile(0), Expect::computed},
      {"wrong marker byte", f, wrongMarker, Expect::stopped},
      {"cut short", f, cut, Expect::stopped},
      {"random bytes", f, randomBytes(16391, 4), Expect::stopped},
  };
}

// The main menu's own line, the general report's stop notice, and the loader's refusal.
constexpr std::string_view kMenuLine = "(P) PREDICTION FOR ONE SATELLITE";
constexpr std::string_view kStopNotice = "STOP in line";
constexpr std::string_view kRefusal = "ELEMENTS of SATELLITE ";

bool holdsBadNumber(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

enum class Activity { prediction, realtime };

// Runs the program with one hostile file, through the activity and back to the menu (D
// ends it there), and checks the outcome.
void expectOutcome(const HostileFile& file, Activity activity) {
  ProgramRun program;
  program.writeGoodFiles();
  program.writeFile(file.name, file.bytes);
  if (activity == Activity::prediction) {
    program.keys(predictionKeys());
  } else {
    // Half a minute of the table, the map, F10 (Enter: no single satellite), the table.
    program.keys("R\r\r");
    program.wait(30'000);
    program.key(HeadlessPlatform::f9());
    program.wait(30'000);
    program.key(HeadlessPlatform::f10());
    program.keys("\r");
    program.wait(30'000);
    program.key(HeadlessPlatform::f9());
    program.wait(10'000);
    program.key(HeadlessPlatform::escape());
  }
  program.keys("D");
  const Ending ending = program.run();
  const std::string screen = program.screenText();
  const FaultPlatform& platform = program.platform;

  // Never a number shown as NaN or infinity, and the file read is left as it was.
  EXPECT_EQ(platform.badRow(), "") << screen;
  EXPECT_EQ(platform.readFile(file.name), file.bytes);
  // The program always comes to an end: D at the menu or its failure report.
  EXPECT_EQ(ending, Ending::programEnd) << screen;
  const bool backAtMenu = screen.find(kMenuLine) != std::string::npos;
  const bool stopped = platform.wasShown(kStopNotice);
  switch (file.expect) {
    case Expect::refused:
      EXPECT_TRUE(platform.wasShown(kRefusal)) << screen;
      EXPECT_TRUE(backAtMenu && !stopped) << screen;
      break;
    case Expect::computed:
      EXPECT_FALSE(platform.wasShown(kRefusal)) << screen;
      EXPECT_TRUE(backAtMenu && !stopped) << screen;
      if (activity == Activity::prediction) {
        // The whole report, with its end byte, and no NaN or infinity in it.
        EXPECT_TRUE(platform.wasShown("END OF CALCULATION!")) << screen;
        std::vector<std::uint8_t> report = platform.readFile("SATDATA.TXT");
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.back(), 26);
        EXPECT_FALSE(holdsBadNumber({report.begin(), report.end()}));
      }
      break;
    case Expect::stopped:
      EXPECT_TRUE(stopped && !backAtMenu) << screen;
      break;
    case Expect::overflow:
    case Expect::overflowInReport:
      if (activity == Activity::prediction) {
        // No handler during the run: the program ends with the failure's message, and
        // the report is cut short without the end byte of a complete one.
        EXPECT_TRUE(platform.wasShown("Overflow in line 61")) << screen;
        EXPECT_FALSE(platform.wasShown("END OF CALCULATION!")) << screen;
        std::vector<std::uint8_t> report = platform.readFile("SATDATA.TXT");
        EXPECT_TRUE(report.empty() || report.back() != 26);
        EXPECT_FALSE(holdsBadNumber({report.begin(), report.end()}));
      } else if (file.expect == Expect::overflow) {
        // The general failure report: the fix's location, then the code 6 in the next
        // print zone (here on the next line).
        EXPECT_TRUE(stopped && !backAtMenu) << screen;
        EXPECT_TRUE(std::regex_search(screen, std::regex(" 5011 [ |\n]+ 6 "))) << screen;
      } else {
        EXPECT_TRUE(backAtMenu && !stopped) << screen;
      }
      break;
  }
}

void expectOutcomes(const std::vector<HostileFile>& files, Activity activity) {
  for (const HostileFile& file : files) {
    SCOPED_TRACE(file.name + ": " + file.what);
    expectOutcome(file, activity);
  }
}

TEST(HostileFiles, ElementFilesInThePrediction) {
  expectOutcomes(hostileElementFiles(), Activity::prediction);
}

TEST(HostileFiles, ElementFilesInTheRealtimeTableAndMap) {
  expectOutcomes(hostileElementFiles(), Activity::realtime);
}

TEST(HostileFiles, StationFilesInThePrediction) {
  expectOutcomes(hostileStationFiles(), Activity::prediction);
}

TEST(HostileFiles, StationFilesInTheRealtimeTableAndMap) {
  expectOutcomes(hostileStationFiles(), Activity::realtime);
}

TEST(HostileFiles, MapFilesInTheRealtimeMode) {
  expectOutcomes(hostileMapFiles(), Activity::realtime);
}

}  // namespace
}  // namespace reliability
