// Break (Ctrl-C) while a report is being calculated ends the program at once, as it does at
// a question: the report never looks complete anywhere, the printer's document is dropped
// and the old SATDATA.TXT stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.hpp"

namespace reliability {
namespace {

TEST(ReportBreak, BreakDuringTheCalculationEndsTheRequestAndDropsTheReport) {
  const std::string old = "\r\nORBIT DATA for   AO-10\r\n\n\n\n\n\r\n\x1a";
  const struct {
    const char* output;  // the output key and, for the file, the drive
    const char* shownAtTheStart;
  } cases[] = {
      {"F1\r\rC\r", "BEGIN OF CALCULATION AT DAY"},
      {"P1\r\r", "BEGIN OF CALCULATION AT DAY"},
      {"S1\r\r", "ORBIT DATA for   OSCAR-X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    ProgramRun program;
    program.writeGoodFiles();
    program.writeFile("SATDATA.TXT", std::vector<std::uint8_t>(old.begin(), old.end()));
    program.platform.recordingPrinter().setAdapter(0x378, 0xDF);
    // Four days at one-minute steps with every row: Ctrl-C comes some hundreds of steps
    // into the calculation (the run looks at the keyboard between steps).
    program.platform.whenShown(c.shownAtTheStart, [&] {
      program.platform.pushKeyAfterPolls(10, console::HeadlessPlatform::breakKey());
    });
    program.keys("P1987\r4\r10\r14\r19\r96\r0\r1\r-90\r");
    program.keys(c.output);
    program.keys("n");
    ASSERT_EQ(program.run(), Ending::programEnd);
    EXPECT_TRUE(program.platform.wasShown("*Break*")) << program.screenText();
    EXPECT_FALSE(program.platform.wasShown("END OF CALCULATION!"));
    EXPECT_FALSE(program.platform.wasShown("Do YOU have another REQUEST ?"));
    EXPECT_EQ(program.platform.readFile("SATDATA.TXT"),
              std::vector<std::uint8_t>(old.begin(), old.end()));
    EXPECT_EQ(program.platform.fileNames(),
              (std::vector<std::string>{"SATDATA.TXT", "SATGRD.DAT", "SATKEP.DAT", "SATMAP.DAT"}));
    if (c.output[0] == 'P') {
      // Rows had gone to the printer; the document was ended unfinished.
      EXPECT_FALSE(program.platform.recordingPrinter().printed().empty());
      EXPECT_EQ(program.platform.recordingPrinter().jobEnds(), std::vector<bool>{false});
    }
  }
}

}  // namespace
}  // namespace reliability
