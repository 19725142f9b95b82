// The prediction dialog on the screen, the printer and the drive question.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "activity/years_note.hpp"
#include "prediction/output_channels.hpp"
#include "prediction_fixture.hpp"
#include "support/end_notes.hpp"

namespace prediction::testing {
namespace {

// The frequencies of the tones played so far, in order. Entries with a frequency of 0 or below are
// left out, so tunes can be compared note by note.
std::vector<double> sounded(const console::HeadlessPlatform& platform) {
  std::vector<double> hz;
  for (const auto& t : platform.tones()) {
    if (t.hz > 0) hz.push_back(t.hz);
  }
  return hz;
}

// Runs the dialog on the keys given until it waits for a key that is not there.
void runUntilOutOfKeys(console::Console& con) {
  // Running out of keys is the expected end: the exception leaves the dialog at the question it
  // was asking, and the screen can be examined as it stands there. A normal return or a Failure is
  // reported as an error of the test, but does not stop it.
  try {
    runPredictionRequest(con);
    ADD_FAILURE() << "the request ended";
  } catch (const console::HeadlessPlatform::OutOfKeys&) {
  } catch (const console::Failure& f) {
    ADD_FAILURE() << "failure " << numbers::codeNumber(f.code) << " at " << f.location;
  }
}

// 12 May 1987, 14:20 UTC, for 2 hours 30 minutes at 5-minute steps.
const Answers kWorkedStart{
    .month = "5", .day = "12", .minute = "20", .spanHours = "2", .spanMinutes = "30", .step = "5"};

TEST_F(PredictionTest, DialogRowsForTheWorkedStart) {
  // Only the nine answers before the output question are typed, so the dialog stops there with all
  // its rows on the screen.
  questions(kWorkedStart);
  runUntilOutOfKeys(con);
  // 31 + 28 + 31 + 30 days up to the end of April and 12 in May give day 132.
  EXPECT_EQ(row(13).substr(0, 72),
            "Start  Year (19YY) = 1987  Month  (1-12) = 5   Day = 12    Day No.  132 ");
  EXPECT_EQ(row(14), std::string(80, ' '));
  EXPECT_EQ(row(15).substr(0, 38), "Start  UTC Time (HH) = 14    Min. = 20");
  EXPECT_EQ(row(16).substr(0, 37), "Timespan in Hours    = 2  + Min. = 30");
  // 14:20 is 860 of 1440 minutes, or 0.5972222 of a day; 150 minutes more are 0.1041667, which
  // gives 132.7013889.
  EXPECT_EQ(row(17).substr(0, 59), "Timestep    in Min.  = 5   from 132.5972222  to 132.7013889");
  EXPECT_EQ(row(19).substr(0, 40), "MINIMUM ELEVATION ? (Default  0) dgr. = ");
  EXPECT_EQ(row(20).substr(0, 60), "OUTPUT to Printer (P), to the SCREEN (S) or to FILE (F) ?-->");
  EXPECT_EQ(cell(20, 1).foreground, 14);
  EXPECT_EQ(cell(20, 1).background, 1);
}

TEST_F(PredictionTest, AYearBefore1987IsAskedAgain) {
  // The refused year uses up one line; the full set of answers then starts again with the year.
  line("1986");
  questions(kWorkedStart);
  runUntilOutOfKeys(con);
  EXPECT_EQ(row(12).substr(0, 33), " Enter 1987 or a later YEAR     !");
  EXPECT_EQ(cell(12, 2).foreground, 12);
  EXPECT_EQ(row(13).substr(0, 25), "Start  Year (19YY) = 1987");
  EXPECT_EQ(cell(13, 1).foreground, 14);
  EXPECT_FALSE(sounded(platform).empty());  // the beep
  EXPECT_NEAR(sounded(platform)[0], 800, 1);
}

TEST_F(PredictionTest, AStepThatNeverReachesTheEndIsAskedAgainWithTheSpan) {
  // Has to be switched on before the dialog runs: the refusal is wiped from the screen later, and
  // wasShownAt finds it in the recording.
  platform.recording = true;
  // A step of 0, then a year at one-second steps (too many), then a year at one minute.
  for (const char* s : {"1987", "5", "12", "14", "20", "2", "30", "0", "8760", "0", "0.0166",
                        "8760", "0", "1", ""}) {
    // After each refusal the answers go on with the hours of the timespan, not with the step
    // alone. 8760 hours are 525600 minutes: at 0.0166 minutes that is over 31 million steps, above
    // the limit of 1000000, while at 1 minute it is 525600 and accepted. The last, empty line
    // answers the minimum elevation.
    line(s);
  }
  runUntilOutOfKeys(con);
  EXPECT_TRUE(platform.wasShownAt(" Enter a TIMESTEP above 0 (at most 1000000 steps)     !", 1));
  EXPECT_EQ(row(16).substr(0, 30), "Timespan in Hours    = 8760  +");
  // 8760 hours are 365 days, so the end is 132.5972222 + 365.
  EXPECT_EQ(row(17).substr(0, 59), "Timestep    in Min.  = 1   from 132.5972222  to 497.5972222");
  EXPECT_EQ(row(18), std::string(80, ' '));
  EXPECT_EQ(row(19).substr(0, 40), "MINIMUM ELEVATION ? (Default  0) dgr. = ");
  EXPECT_EQ(row(20).substr(0, 6), "OUTPUT");
}

TEST_F(PredictionTest, TheStepRefusalStandsBelowTheClearedQuestions) {
  // The keys end with the refused step of 0, so the dialog waits at the hours with the refusal
  // still showing.
  for (const char* s : {"1987", "5", "12", "14", "20", "2", "30", "0"}) line(s);
  runUntilOutOfKeys(con);
  EXPECT_EQ(row(18).substr(0, 55), " Enter a TIMESTEP above 0 (at most 1000000 steps)     !");
  EXPECT_EQ(cell(18, 2).foreground, 12);
  EXPECT_EQ(row(16).substr(0, 23), "Timespan in Hours    = ");
  // The first answer, 2, has been wiped together with the minutes: 23 columns of question, 57
  // blank ones.
  EXPECT_EQ(row(16).substr(23), std::string(57, ' '));
  EXPECT_EQ(row(17), std::string(80, ' '));
}

TEST_F(PredictionTest, AWrongKeyAtTheOutputQuestionWritesItTwoRowsHigher) {
  questions(kWorkedStart);
  keys("x");
  runUntilOutOfKeys(con);
  EXPECT_EQ(row(18).substr(0, 60), "OUTPUT to Printer (P), to the SCREEN (S) or to FILE (F) ?-->");
  EXPECT_EQ(cell(18, 1).foreground, 28);
  // The first question is left standing on row 20.
  EXPECT_EQ(row(20).substr(0, 6), "OUTPUT");
}

TEST_F(PredictionTest, ManyWrongKeysAtTheOutputQuestionStopAtTheTopRow) {
  questions(kWorkedStart);
  // Each wrong key moves the question up two rows from row 20, so nine of them lead to row 2. The
  // remaining four must not carry it off the screen; it stays on row 1.
  keys("1234567890xyz");
  runUntilOutOfKeys(con);
  EXPECT_EQ(row(1).substr(0, 6), "OUTPUT");
  EXPECT_EQ(cell(1, 1).foreground, 28);
}

TEST_F(PredictionTest, AYearOutsideTheSiderealTableReturnsToTheMenu) {
  Answers a;
  a.year = "2000";
  // Types a whole dialog, though the year is refused before all of it is used; the keys left over
  // do no harm. No settings are passed, so the extended years are off and 2000 is outside the
  // table.
  type(a);
  EXPECT_EQ(runPredictionRequest(con), activity::Next::mainMenu);
  EXPECT_EQ(row(1).substr(0, 62), "CURRENT AND/OR PRECEEDING YEAR NOT IN SIEDERAL TIMETABLES     ");
  // After the end, standard error names the way to today's satellites.
  EXPECT_EQ(support::notesAtEnd(con),
            std::vector<std::string>{std::string(activity::kClassicYearsNote)});
}

TEST_F(PredictionTest, AnEmptyElementFileOffersTheWayBackToTheMenu) {
  writeElements({});
  questions(Answers{});
  keys("S");
  // With no satellite in the file the list still takes a number: 3 is refused, and 0 leads back to
  // the menu.
  line("3");  // not listed: the list again
  line("0");
  EXPECT_EQ(runPredictionRequest(con), activity::Next::mainMenu);
  EXPECT_EQ(row(1).substr(0, 30), " SELECT ONE OF THE FOLLOWING: ");
  EXPECT_EQ(row(3).substr(0, 60), "NO SATELLITE IN THE ELEMENT FILE - ENTER 0 FOR THE MAIN MENU");
}

TEST_F(PredictionTest, TheSatelliteListAndTheFrequency) {
  orbit::ElementSet second = workedElementSet();
  second.name = "SECOND";
  writeElements({workedElementSet(), second});
  questions(Answers{});
  keys("S");
  // Only two sets are listed, so 3 is not taken and the question waits for the 2.
  line("3");
  line("2");
  runUntilOutOfKeys(con);  // waits at the frequency question
  EXPECT_EQ(row(1).substr(0, 30), " SELECT ONE OF THE FOLLOWING: ");
  EXPECT_EQ(row(3).substr(0, 29), "ENTER  No. :  1  for OSCAR-X ");
  EXPECT_EQ(row(4).substr(0, 28), "ENTER  No. :  2  for SECOND ");
  EXPECT_EQ(row(6).substr(0, 15), "SATELLITE No.2 ");
  EXPECT_EQ(row(8).substr(0, 44), "Doppler Frequency calculated for 145.8  MHz ");
  EXPECT_EQ(row(9).substr(0, 38), "Enter changed Frequ. or 0 for Default ");
}

TEST_F(PredictionTest, AChangedFrequencyGoesIntoTheReport) {
  Answers a;
  a.frequency = "435.5";
  request(a);
  // The blank before CR LF belongs to the number, which is written with one behind its last digit.
  EXPECT_NE(fileText().find("Freq.,MHz           435.5 \r\n"), std::string::npos);
}

TEST_F(PredictionTest, AReportToTheScreenHasNoProgressLines) {
  Answers a;
  a.output = "s";
  // Two keys for the question after the report: the first is refused, the second asks for another
  // request, so the result is Next::prediction instead of the main menu.
  a.last = "?y";
  EXPECT_EQ(request(a), activity::Next::prediction);
  EXPECT_TRUE(platform.readFile("SATDATA.TXT").empty());
  // The report scrolled up; its last row stands above the closing separator.
  bool rowSeen = false;
  // Looks through a range of rows, because scrolling decides where the last line of the report
  // ends up.
  for (int r = 1; r <= 20; ++r)
    rowSeen = rowSeen || row(r).starts_with("1423:00   201    37  -2234");
  EXPECT_TRUE(rowSeen);
  // The fragment is part of the progress text, such as the END OF CALCULATION! shown when the
  // report goes to the printer; on the screen it would stand among the report's own lines.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r).find("CALCULAT"), std::string::npos) << r;
  EXPECT_EQ(row(22).substr(1, 37), "Do YOU have another REQUEST ?  (Y/N) ");
  // The wrong key "?" beeped before "y" was taken.
  EXPECT_NEAR(sounded(platform).back(), 800, 1);
}

TEST_F(PredictionTest, AReadyPrinterGetsTheReportWithFormFeeds) {
  platform.recordingPrinter().setAdapter(0x378, 0xDF);
  Answers a;
  a.output = "p";
  request(a);
  const auto& bytes = platform.recordingPrinter().printed();
  std::string printed(bytes.begin(), bytes.end());
  EXPECT_TRUE(printed.starts_with("\r\nORBIT DATA for   OSCAR-X\r\n"));
  EXPECT_NE(printed.find("145.8 \r\n\f\aDL0ABC TESTSTATION"), std::string::npos);
  // The last row is for 14:23, one step beyond the 14:19 start plus 3 minutes.
  EXPECT_TRUE(
      printed.ends_with("1423:00   201    37  -2234     1263      822   32.2   78.4   48\r\n"
                        "\f\a\r\n"));
  // The report itself goes to the printer, so the screen is free for the progress lines.
  EXPECT_EQ(row(18).substr(59, 19), "END OF CALCULATION!");
  EXPECT_EQ(row(20), std::string(80, ' '));
}

TEST_F(PredictionTest, APrinterFailureDuringTheReportEndsTheRequest) {
  platform.recordingPrinter().setAdapter(0x378, 0xDF);
  // The status byte still says ready, so the output question accepts the printer, and the error
  // comes up only when something is written.
  platform.recordingPrinter().failWith(27);
  Answers a;
  a.output = "P";
  type(a);
  try {
    runPredictionRequest(con);
    FAIL() << "the request ended without the failure";
  } catch (const console::Failure& f) {
    EXPECT_EQ(numbers::codeNumber(f.code), 27);
    // The failure must not leave a handler set in the console, where it would apply to whatever
    // runs next.
    EXPECT_EQ(con.failureHandler(), console::FailureHandler::none);
  }
}

TEST_F(PredictionTest, APrinterThatIsNotReadyShowsWhy) {
  struct Row {
    std::uint16_t address;
    std::uint8_t status;
    const char* message;
  };
  // In the last row the status byte is a ready one, but 0x300 is not accepted as a printer
  // address, so the missing adapter is reported whatever the byte says.
  for (Row r : {Row{0x378, 0x7F, "NO PAPER ! "}, Row{0x378, 0xFF, "PRINTER IS NOT SWITCHED ON ! "},
                Row{0x378, 0x5F, "PRINTER NOT READY ! "}, Row{0x378, 0x1F, "PRINTER NOT READY ! "},
                Row{0x300, 0xDF, "THERE IS NO PRINTER ADAPTER INSTALLED."}}) {
    SCOPED_TRACE(r.message);
    platform.recordingPrinter().setAdapter(r.address, r.status);
    // All passes share one platform; without this the tones of earlier passes would be counted in
    // the four expected below.
    platform.clearTones();
    questions(Answers{});
    keys("P");
    runUntilOutOfKeys(con);
    std::string message = r.message;
    EXPECT_EQ(row(12).substr(19, message.size()), message);
    EXPECT_EQ(cell(12, 20).foreground, 12);
    EXPECT_EQ(row(14).substr(19, 29), "CORRECT SITUATION AND REENTER");
    // The question comes back on row 15, below the message and the request to correct the
    // situation, and waits for a new key.
    EXPECT_EQ(row(15).substr(0, 60),
              "OUTPUT to Printer (P), to the SCREEN (S) or to FILE (F) ?-->");
    EXPECT_EQ(cell(15, 1).foreground, 12);
    std::vector<double> hz = sounded(platform);
    ASSERT_EQ(hz.size(), 4u);
    EXPECT_NEAR(hz[0], 440, 1);
    EXPECT_NEAR(hz[1], 294, 1);
    EXPECT_NEAR(hz[2], 392, 1);
    EXPECT_NEAR(hz[3], 440, 1);
  }
}

// Counts the reads of the printer's status port.
class CountingPrinter : public console::RecordingPrinter {
 public:
  std::uint8_t status() override {
    // Counted before the base class answers, so each read shows up in the number.
    ++reads;
    return RecordingPrinter::status();
  }
  int reads = 0;
};

TEST(PredictionPrinter, NoAdapterReadsNoPort) {
  CountingPrinter printer;
  console::HeadlessPlatform platform;
  platform.usePrinter(&printer);
  console::Console con(platform);
  // Address 0 means no adapter. The status byte is a ready one, so a port that was read all the
  // same would give Ready here instead of NoAdapter.
  printer.setAdapter(0, 0xDF);
  EXPECT_EQ(printerStatus(con), PrinterStatus::NoAdapter);
  EXPECT_EQ(printer.reads, 0);
  printer.setAdapter(0x3BC, 0xDF);
  EXPECT_EQ(printerStatus(con), PrinterStatus::Ready);
  // A valid address leads to exactly one read of the port for each status asked.
  EXPECT_EQ(printer.reads, 1);
}

TEST_F(PredictionTest, TheDriveLetterStaysAsTyped) {
  platform.recording = true;
  Answers a;
  a.drive = "a";
  request(a);
  EXPECT_FALSE(fileText().empty());
  // The small letter is accepted and shown unchanged, here and in the closing message.
  EXPECT_TRUE(platform.wasShownAt("SAVING DATA ON DRIVE a: AS FILE: SATDATA.TXT", 12));
  EXPECT_EQ(row(20).substr(3, 57), "*** NOW DATA is SAVED AS FILE SATDATA.TXT ON DRIVE a: ***");
}

TEST_F(PredictionTest, RefusedDriveLettersAreAskedAgain) {
  platform.recording = true;
  // Drive D leads to a subdirectory of its own, so the place of the file shows which letter was
  // taken. The directory has to exist before the report is opened in it.
  platform.setDrive('D', platform.directory() + "/d/");
  std::filesystem::create_directory(platform.directory() + "/d");
  questions(Answers{});
  keys("F");
  line("1");
  line("");
  // A letter with a colon, a letter that is not accepted and an empty line are refused one after
  // the other; D is then taken.
  for (const char* s : {"A:", "G", "", "D"}) line(s);
  keys("n");
  EXPECT_EQ(runPredictionRequest(con), activity::Next::mainMenu);
  EXPECT_TRUE(platform.wasShownAt("*** INVALID DRIVE IDENTIFIER ***  ", 1));
  // "AFCEG" three times, then the closing tune.
  std::vector<double> hz = sounded(platform);
  std::vector<double> invalid = {1760, 1397, 1047, 1319, 1568};
  int tunes = 0;
  // Slides a window of five tones over everything sounded, since other tunes may stand before or
  // after the refusals. A tone matches when it is less than 1 Hz away.
  for (std::size_t i = 0; i + 5 <= hz.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < 5; ++k) match = match && std::abs(hz[i + k] - invalid[k]) < 1;
    tunes += match ? 1 : 0;
  }
  EXPECT_EQ(tunes, 3);
  // Nothing may be written to the default place, neither by a refused answer nor beside the report
  // on D.
  EXPECT_TRUE(platform.readFile("SATDATA.TXT").empty());
  EXPECT_FALSE(platform.readFile("d/SATDATA.TXT").empty());
}

TEST_F(PredictionTest, AFileThatCannotBeOpenedAsksForTheDriveAgain) {
  platform.recording = true;
  // B is a valid letter, so it passes the check that refuses G; the failure comes from opening the
  // file, which has a message and a tune of its own.
  platform.setDrive('B', std::nullopt);  // a drive that is not ready
  questions(Answers{});
  keys("F");
  line("1");
  line("");
  line("B");
  line("C");
  keys("n");
  EXPECT_EQ(runPredictionRequest(con), activity::Next::mainMenu);
  EXPECT_TRUE(platform.wasShownAt("*** CAN'T OPEN FILE - CHECK DRIVE B:   *** ", 1));
  std::vector<double> hz = sounded(platform);
  // Stops the test here if there are fewer tones, because the loop reads the first six: 1047 and
  // 1568 Hz in turn, three times.
  ASSERT_GE(hz.size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(hz[k], k % 2 == 0 ? 1047 : 1568, 1) << k;
  EXPECT_TRUE(platform.wasShownAt("SAVING DATA ON DRIVE C: AS FILE: SATDATA.TXT", 12));
  // The failed attempt on B has used up nothing of the report: the file on C starts with its first
  // line.
  EXPECT_TRUE(fileText().starts_with("\r\nORBIT DATA for   OSCAR-X\r\n"));
}

}  // namespace
}  // namespace prediction::testing
