/*
 * Pins down how a program run fails, ends and resets, using a Console that draws on a
 * HeadlessPlatform. Ending is signalled by a thrown ProgramEnd, so each ending is caught first and
 * its effects are then read from the platform's rows, last screen and silence count.
 */
#include <gtest/gtest.h>

#include "console/console.hpp"
#include "platforms/headless/headless_platform.hpp"

namespace console {
namespace {

TEST(Program, FailureMessages) {
  struct Row {
    int code;
    const char* message;
  };
  const Row rows[] = {
      {5, "Illegal function call"}, {6, "Overflow"},
      {11, "Division by zero"},     {24, "Device Timeout"},
      {25, "Device Fault"},         {27, "Out of Paper"},
      {52, "Bad file number"},      {53, "File not found"},
      {54, "Bad file mode"},        {55, "File already open"},
      {57, "Device I/O Error"},     {61, "Disk full"},
      {62, "Input past end"},       {63, "Bad record number"},
      {64, "Bad file name"},        {67, "Too many files"},
      {68, "Device Unavailable"},   {70, "Disk Write Protect"},
      {71, "Disk not Ready"},       {72, "Disk Media Error"},
      {99, "Unprintable error"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(numbers::failureMessage(static_cast<numbers::FailureCode>(r.code)), r.message);
  }
}

TEST(Program, EndWithFailureWritesMessageAndLocationOnANewLine) {
  HeadlessPlatform platform;
  Console con(platform);
  con.setCursor(3, 10);
  con.print("WORKING");
  con.step(6120);
  // Location 0 means the failure brings none of its own, so the message takes 6120 from the last
  // step. The second failure carries 7350, and that wins over the step.
  EXPECT_THROW(con.endWithFailure(Failure{numbers::FailureCode::diskFull, 0}), ProgramEnd);
  EXPECT_EQ(platform.row(4).substr(0, 26), "Disk full in line 6120    ");
  // At column 1 the message starts on the cursor's own row 10; above, WORKING had left the cursor
  // in mid-row, so the message moved on to row 4.
  con.setCursor(10, 1);
  EXPECT_THROW(con.endWithFailure(Failure{numbers::FailureCode::illegalFunctionCall, 7350}),
               ProgramEnd);
  EXPECT_EQ(platform.row(10).substr(0, 35), "Illegal function call in line 7350 ");
}

TEST(Program, EndProgramRestoresTextModeAndTheCursor) {
  HeadlessPlatform platform;
  Console con(platform);
  platform.writeFile("K.DAT", std::vector<std::uint8_t>{1, 2});
  con.openRecordFile("K.DAT", 2);
  con.setGraphicsMode();
  con.setCursor(1, 1, false);
  // MB plays in the background, so the tune is still sounding when the program ends and has to be
  // silenced.
  con.playTune("MB CDEFG");
  EXPECT_THROW(con.endProgram(), ProgramEnd);
  const Screen& s = platform.lastScreen();
  EXPECT_EQ(s.mode, ScreenMode::text);
  EXPECT_TRUE(s.cursorVisible);
  EXPECT_EQ(platform.silences(), 1);
}

TEST(Program, ResetKeepsScreenKeysAndLocationButDropsTheHandler) {
  HeadlessPlatform platform;
  Console con(platform);
  con.setColors(14, 1, 0);
  con.print("MENU");
  con.setFailureHandler(FailureHandler::report);
  con.keyOn(FunctionKey::f9);
  con.resetProgramState();
  EXPECT_EQ(con.failureHandler(), FailureHandler::none);
  EXPECT_EQ(platform.row(1).substr(0, 4), "MENU");
  platform.pushKey(HeadlessPlatform::f9());
  EXPECT_EQ(con.pollKey(), "");  // F9 is still trapped
  con.step(1010);
  EXPECT_EQ(con.currentLocation(), 1010);
}

}  // namespace
}  // namespace console
