/*
 * Checks what a ReportSink delivers to a file, a printer and the screen by writing through it and
 * comparing what the headless platform collected. The three kinds share the same calls, but lines,
 * page separators and endings come out differently for each. A file sink has to be closed: that
 * writes the final byte 26 and puts the new report in the place of the old one. A file sink
 * destroyed without a close leaves the old report as it was.
 */
#include "prediction/report_sink.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/console.hpp"
#include "numbers/failure.hpp"
#include "platforms/headless/headless_platform.hpp"

namespace prediction {
namespace {

using numbers::Number;

class ReportSinkTest : public ::testing::Test {
 protected:
  std::string fileText() const {
    std::vector<std::uint8_t> bytes = platform.readFile("SATDATA.TXT");
    return {bytes.begin(), bytes.end()};
  }
  std::string printed() const {
    const auto& bytes = platform.recordingPrinter().printed();
    return {bytes.begin(), bytes.end()};
  }
  ReportSink openFile() { return ReportSink::file(con, con.openOutput("C:SATDATA.TXT")); }
  ReportSink openPrinter() {
    // 0xDF is a status byte that counts as ready, so the printer is usable before the channel is
    // opened.
    platform.recordingPrinter().setAdapter(0x378, 0xDF);
    return ReportSink::printer(con, con.openOutput("LPT1:"));
  }

  // Declared before the console, which is built on it: members are constructed in this order and
  // destroyed in the reverse one.
  console::HeadlessPlatform platform;
  console::Console con{platform};
};

TEST_F(ReportSinkTest, FileLinesEndInCrLfAndTheFileInByte26) {
  ReportSink sink = openFile();
  sink.text("Parameter");
  sink.tab(20);
  sink.text("Reference");
  sink.tab(40);
  sink.text("Start");
  sink.lineEnd();
  sink.text("Mean Motion  ");
  // The 13 characters leave the column at 14, so the tab adds 6 blanks. The number then puts a
  // blank for its sign in column 20 and another blank behind its last digit; in -.25 the minus
  // takes the place of the sign blank.
  sink.tab(20);
  sink.number(Number::dbl(14.2));
  sink.tab(40);
  sink.number(Number::single(-0.25f));
  sink.lineEnd();
  sink.close();
  sink.close();  // a second close writes nothing more
  EXPECT_EQ(fileText(),
            "Parameter          Reference           Start\r\n"
            "Mean Motion         14.2               -.25 \r\n"
            "\x1a");
}

TEST_F(ReportSinkTest, TabBehindTheColumnStartsANewLine) {
  ReportSink sink = openFile();
  sink.text(std::string(25, 'x'));
  // 25 characters leave the column at 26, past 20, so the tab ends the line and pads the next one
  // with 19 blanks.
  sink.tab(20);
  sink.text("y");
  sink.tab(21);  // exactly at column 21: nothing is written
  sink.text("z");
  sink.close();
  EXPECT_EQ(fileText(), std::string(25, 'x') + "\r\n" + std::string(19, ' ') + "yz\x1a");
}

TEST_F(ReportSinkTest, ControlCharactersDoNotMoveTheColumn) {
  ReportSink sink = openFile();
  sink.text("abc");
  sink.pageSeparator();  // four line feeds: the column stays 4
  EXPECT_EQ(sink.column(), 4);
  // Counted from column 4, the tab writes 10 blanks, although the line feeds have already begun a
  // new line in the file.
  sink.tab(14);
  sink.text("d");
  sink.lineEnd();
  sink.pageSeparator();
  EXPECT_EQ(sink.column(), 1);
  sink.close();
  EXPECT_EQ(fileText(), "abc\n\n\n\n" + std::string(10, ' ') + "d\r\n\n\n\n\n\x1a");
}

TEST_F(ReportSinkTest, TheFileHasNoLineWidth) {
  ReportSink sink = openFile();
  sink.text(std::string(70, 'a'));
  // 100 characters in a row without a break; a printer line would have ended after 80.
  sink.text(std::string(30, 'b'));
  sink.number(Number::single(7.0f));
  std::array<Number, 1> v{Number::single(1.0f)};
  sink.formatted("  ###", v, console::LineEnd::end);
  sink.close();
  EXPECT_EQ(fileText(), std::string(70, 'a') + std::string(30, 'b') + " 7     1\r\n\x1a");
}

// A long report goes to a new file beside SATDATA.TXT while it is written; the old report
// is there until the new one is closed, and stays when the new one is given up.
TEST_F(ReportSinkTest, ALongFileIsWrittenUnderANewNameAndReplacesTheOldOneWhenClosed) {
  const std::vector<std::uint8_t> old{'O', 'L', 'D', '\r', '\n', 26};
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "given up");
    // Written again on each pass, because the closed pass has replaced the old report.
    platform.writeFile("SATDATA.TXT", old);
    {
      ReportSink sink = openFile();
      // 1000 lines of 65 bytes are 65000 bytes, enough for part of the report to reach the disk
      // before the close.
      for (int i = 0; i < 1000; ++i) {
        sink.text(std::string(63, 'r'));
        sink.lineEnd();
      }
      std::vector<std::string> names = platform.fileNames();
      ASSERT_EQ(names.size(), 2u);
      EXPECT_EQ(names[0], "SATDATA.TXT");
      EXPECT_TRUE(names[1].starts_with("SATDATA.TXT.") && names[1].ends_with(".new")) << names[1];
      EXPECT_GE(platform.readFile(names[1]).size(), 16384u);
      EXPECT_EQ(platform.readFile("SATDATA.TXT"), old);
      // Without the close, the end of the block destroys the sink, and the new file disappears
      // with it.
      if (closed) sink.close();
    }
    EXPECT_EQ(platform.fileNames(), std::vector<std::string>{"SATDATA.TXT"});
    if (closed) {
      // 63 characters and CR LF make 65 bytes a line; the one byte more is the closing 26.
      EXPECT_EQ(platform.readFile("SATDATA.TXT").size(), 65u * 1000 + 1);
    } else {
      EXPECT_EQ(platform.readFile("SATDATA.TXT"), old);
    }
  }
}

TEST_F(ReportSinkTest, PrinterBreaksAfterThe80thCharacter) {
  ReportSink sink = openPrinter();
  sink.text(std::string(85, 'a'));
  sink.lineEnd();
  EXPECT_EQ(printed(), std::string(80, 'a') + "\r\n" + std::string(5, 'a') + "\r\n");
}

TEST_F(ReportSinkTest, PrinterStartsANewLineForAnItemThatDoesNotFit) {
  ReportSink sink = openPrinter();
  sink.text(std::string(70, 'a'));
  sink.text(std::string(11, 'b'));  // 11 characters, 10 left: a new line first
  sink.text(std::string(69, 'c'));  // exactly fills the rest of the line: breaks after it
  sink.number(Number::single(123.0f));
  sink.pageSeparator();
  sink.close();
  // The number stands alone on the third line. For the printer the page separator is a form feed
  // and a bell, and the close adds no byte 26.
  EXPECT_EQ(printed(), std::string(70, 'a') + "\r\n" + std::string(11, 'b') + std::string(69, 'c') +
                           "\r\n" + " 123 " + "\f\a");
}

TEST_F(ReportSinkTest, ScreenSinkWritesThroughTheConsole) {
  ReportSink sink = ReportSink::screen(con);
  con.setCursor(5, 1);
  sink.text("ORBIT DATA for   ");
  sink.text("OSCAR-X");
  sink.lineEnd();
  sink.tab(20);
  sink.text("- - - ORBIT  No.");
  sink.number(Number::single(4021.0f));
  sink.text("- - -");
  // The tab and the texts stay on row 6; the line end then leads to row 7 and the page separator
  // four rows further, to 11.
  EXPECT_EQ(con.cursorRow(), 6);
  sink.lineEnd();
  sink.pageSeparator();
  EXPECT_EQ(con.cursorRow(), 11);
  EXPECT_EQ(sink.column(), 1);
  EXPECT_EQ(platform.row(5).substr(0, 24), "ORBIT DATA for   OSCAR-X");
  EXPECT_EQ(platform.row(6).substr(0, 46), std::string(19, ' ') + "- - - ORBIT  No. 4021 - - -");
}

// A disk that fills up: every write fails with "Disk full".
class FullDiskFiles : public console::PosixFiles {
 public:
  // An error is returned as its negated code, so -61 arrives at the caller as a Failure with code
  // 61.
  long writeAt(int, std::int64_t, std::span<const std::uint8_t>) override { return -61; }
};

TEST(ReportSinkFailure, AWriteFailureIsThrownAndTheOldReportKept) {
  // Declared first so that it outlives the platform, which keeps a pointer to it.
  FullDiskFiles files;
  console::HeadlessPlatform platform;
  platform.useFiles(&files);
  console::Console con(platform);
  const std::vector<std::uint8_t> old{'O', 'L', 'D', 26};
  platform.writeFile("SATDATA.TXT", old);
  {
    ReportSink sink = ReportSink::file(con, con.openOutput("C:SATDATA.TXT"));
    sink.text("ORBIT DATA");
    sink.lineEnd();
    try {
      // The short text raises no failure when it is written; the failure appears here, when the
      // report has to go to the disk.
      sink.close();
      FAIL() << "no failure";
    } catch (const numbers::Failure& f) {
      EXPECT_EQ(numbers::codeNumber(f.code), 61);
    }
  }
  // Compared after the block, once the sink is gone, so that the list of names also shows that no
  // unfinished new file stays behind.
  EXPECT_EQ(platform.readFile("SATDATA.TXT"), old);
  EXPECT_EQ(platform.fileNames(), std::vector<std::string>{"SATDATA.TXT"});
}

}  // namespace
}  // namespace prediction
