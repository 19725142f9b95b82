// Hostile answers at every prompt of every activity: the empty answer, 255 characters,
// characters above 127, control characters, and numbers at and beyond the edge of the
// single range. Each dialog is typed with one answer replaced; whatever the program makes
// of it, it never crashes, hangs or shows NaN or infinity, and the data files stay valid.
#include <gtest/gtest.h>

#include <cmath>

#include "elements/element_record.hpp"
#include "program_run.hpp"
#include "station/station_record.hpp"

namespace reliability {
namespace {

const std::vector<std::string> kHostileAnswers = {
    "",
    std::string(255, '7'),
    std::string(300, 'W'),
    "\x80\x9A\xB0\xDB\xE1\xFE\xFF",
    "\x01\x02\x07\x0c\x1c\x1d\x1e\x1f\x7f",
    "1E38",
    "-1E38",
    "1E39",
    "-1E39",
    "1D308",
    "&HFFFF",
    "&O177777",
    ".",
    "-",
    "+",
    "E",
    " 12 ",
    "99999999999999999999",
};

// One dialog: its answers in order, each a line ("\r" added) unless it is a single key.
struct Dialog {
  std::string what;
  std::vector<std::string> lines;  // a leading '!' marks a key answer (no Enter)
  std::string tail;                // keys that end the activity and the program
};

// The element file and the station file are what the program can read back.
void expectValidDataFiles(const FaultPlatform& platform) {
  std::vector<std::uint8_t> elements = platform.readFile("SATKEP.DAT");
  EXPECT_EQ(elements.size() % 56, 0u);
  EXPECT_LE(elements.size(), 20u * 56u);
  for (std::size_t at = 0; at + 56 <= elements.size(); at += 56) {
    elements::ElementRecord record;
    std::copy_n(elements.begin() + static_cast<std::ptrdiff_t>(at), 56, record.begin());
    orbit::ElementSet set = elements::decodeElementRecord(record);
    for (double v : {double(set.epochYear), set.epochDay, double(set.inclination),
                     double(set.eccentricity), set.meanMotion, double(set.beaconMHz)}) {
      EXPECT_TRUE(std::isfinite(v));
    }
  }
  std::vector<std::uint8_t> station = platform.readFile("SATGRD.DAT");
  EXPECT_EQ(station.size(), 42u);
}

void typeDialog(ProgramRun& program, const Dialog& dialog, std::size_t replaced,
                const std::string& answer) {
  for (std::size_t k = 0; k < dialog.lines.size(); ++k) {
    std::string text = k == replaced ? answer : dialog.lines[k];
    bool isKey = !dialog.lines[k].empty() && dialog.lines[k][0] == '!';
    if (isKey && k != replaced) {
      program.keys(text.substr(1));
    } else if (isKey) {
      program.keys(text.empty() ? std::string("\r") : text.substr(0, 1));
    } else {
      program.line(text);
    }
    // A refused answer is asked again: the right one follows it.
    if (k == replaced) program.line(isKey ? dialog.lines[k].substr(1) : dialog.lines[k]);
  }
  program.keys(dialog.tail);
  // Wherever the answer has led, a Break ends the program if nothing else did.
  program.wait(2000);
  program.key(console::HeadlessPlatform::breakKey());
}

void expectEveryAnswerHandled(const Dialog& dialog) {
  for (std::size_t k = 0; k < dialog.lines.size(); ++k) {
    for (const std::string& answer : kHostileAnswers) {
      SCOPED_TRACE(dialog.what + ", answer " + std::to_string(k + 1) + " replaced by \"" +
                   answer.substr(0, 20) + "\"");
      ProgramRun program;
      program.writeGoodFiles();
      typeDialog(program, dialog, k, answer);
      // The program ends (D at the menu, its failure report, the Break): it never crashes,
      // loops without end, throws an unknown exception or ignores the Break.
      EXPECT_EQ(program.run(), Ending::programEnd) << program.screenText();
      EXPECT_EQ(program.platform.badRow(), "") << program.screenText();
      expectValidDataFiles(program.platform);
    }
  }
}

TEST(TypedInput, PredictionDialog) {
  expectEveryAnswerHandled(
      {"prediction",
       {"!P", "1987", "4", "10", "14", "19", "0", "30", "1", "", "!F", "1", "", "C", "!n"},
       "D"});
}

TEST(TypedInput, PredictionToTheScreen) {
  expectEveryAnswerHandled(
      {"prediction to the screen",
       {"!P", "1987", "4", "10", "14", "19", "0", "5", "1", "-90", "!S", "1", "435.1", "!n"},
       "D"});
}

TEST(TypedInput, ClockQuestionsOfTheRealtimeMode) {
  Dialog dialog{"realtime clock", {"!R", "10-04-87", "14:20:00"}, ""};
  // The realtime mode then runs until Escape.
  for (std::size_t k = 0; k < dialog.lines.size(); ++k) {
    for (const std::string& answer : kHostileAnswers) {
      SCOPED_TRACE("clock answer " + std::to_string(k + 1) + " \"" + answer.substr(0, 20) + "\"");
      ProgramRun program;
      program.writeGoodFiles();
      typeDialog(program, dialog, k, answer);
      program.wait(10'000);
      program.key(console::HeadlessPlatform::f9());
      program.wait(10'000);
      program.key(console::HeadlessPlatform::escape());
      program.keys("D");
      program.wait(2000);
      program.key(console::HeadlessPlatform::breakKey());
      EXPECT_EQ(program.run(), Ending::programEnd) << program.screenText();
      EXPECT_EQ(program.platform.badRow(), "") << program.screenText();
      expectValidDataFiles(program.platform);
    }
  }
}

TEST(TypedInput, SatelliteQuestionOfTheMap) {
  for (const std::string& answer : kHostileAnswers) {
    SCOPED_TRACE("\"" + answer.substr(0, 20) + "\"");
    ProgramRun program;
    program.writeGoodFiles();
    program.keys("R\r\r");
    program.wait(5000);
    program.key(console::HeadlessPlatform::f9());
    program.wait(5000);
    program.key(console::HeadlessPlatform::f10());
    program.line(answer);
    program.wait(10'000);
    program.key(console::HeadlessPlatform::escape());
    program.keys("D");
    EXPECT_EQ(program.run(), Ending::programEnd) << program.screenText();
    EXPECT_EQ(program.platform.badRow(), "") << program.screenText();
  }
}

TEST(TypedInput, ElementEditorAdd) {
  expectEveryAnswerHandled({"element editor, add",
                            {"!E", "!A", "!N", "AO-99", "87", "100.5", "98.7", "150", "0.0012",
                             "80", "280", "14.2", "20000", "145.8", "!Y"},
                            "ED"});
}

TEST(TypedInput, ElementEditorInsertChangeDelete) {
  expectEveryAnswerHandled(
      {"element editor, insert at a position",
       {"!E", "!A", "!Y", "1", "FIRST", "", "", "", "", "", "", "", "", "", "", "!Y"},
       "ED"});
  expectEveryAnswerHandled(
      {"element editor, change", {"!E", "!C", "OSCAR-X", "!Y", "NEW"}, "\r\r\r\r\r\r\r\r\r\rYED"});
  expectEveryAnswerHandled({"element editor, delete", {"!E", "!D", "OSCAR-X", "!Y"}, "ED"});
}

TEST(TypedInput, StationEditor) {
  expectEveryAnswerHandled(
      {"station editor", {"!G", "!Y", "DL0ABC", "TESTSTATION", "100", "75", "40", "!N"}, "D"});
}

}  // namespace
}  // namespace reliability
