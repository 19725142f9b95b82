// A print queue busy printing another job reads as a ready printer: the report waits in
// the queue behind it and is printed whole. A queue that prints but rejects new jobs does
// not. The queue is held in the printing state by a backend that waits for the test.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platforms/printers/cups_port.hpp"
#include "prediction/prediction_fixture.hpp"
#include "print_server.hpp"

namespace printing::testing {
namespace {

// What lpstat says about a queue, as a person would ask the print system.
std::string lpstat(const std::string& queue) {
  std::string text;
  FILE* out = ::popen(("lpstat -p '" + queue + "' 2>&1").c_str(), "r");
  if (out == nullptr) return text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
  ::pclose(out);
  return text;
}

class QueueState : public prediction::testing::PredictionTest {
 protected:
  void SetUp() override {
    std::string whyNot;
    server = PrintServer::start(whyNot);
    if (!server && !whyNot.empty()) GTEST_SKIP() << "no print server: " << whyNot;
    ASSERT_TRUE(server);
    PredictionTest::SetUp();
  }
  void TearDown() override {
    platform.usePrinter(nullptr);
    // Let every held job end before the server stops.
    if (server)
      for (int job = 1; job <= 4; ++job) server->release("busy", job);
  }

  // A dialog up to the output question with P: true when it goes on to the satellite
  // question (the printer is ready), false when it says the printer is not ready.
  bool printerAccepted() {
    for (const char* s : {"1987", "4", "10", "14", "19", "0", "3", "1", ""}) line(s);
    keys("P");
    try {
      prediction::runPredictionRequest(con);
      ADD_FAILURE() << "the request ended";
    } catch (const console::HeadlessPlatform::OutOfKeys&) {
    }
    if (screenText().find("ENTER  No. :  1  for OSCAR-X") != std::string::npos) return true;
    EXPECT_EQ(row(12).substr(19, 20), "PRINTER NOT READY ! ") << screenText();
    return false;
  }

  // Another user's job, printing and held there.
  void holdAJob(int job) {
    const std::string file = platform.directory() + "other.txt";
    std::ofstream(file) << "another user's page\n";
    server->command({"lp", "-d", "busy", file});
    ASSERT_TRUE(server->waitUntilHeld("busy", job)) << "the queue never started job " << job;
  }

  std::unique_ptr<PrintServer> server;
};

TEST_F(QueueState, AQueueBusyPrintingIsReadyUnlessItRejectsJobs) {
  server->addHeldQueue("busy");
  holdAJob(1);
  ASSERT_NE(lpstat("busy").find("now printing busy-1"), std::string::npos) << lpstat("busy");

  console::CupsPort port("busy");
  EXPECT_EQ(port.address(), 0x378);
  EXPECT_EQ(port.status(), 0xDF);  // not busy, acknowledge idle, selected, no error
  platform.usePrinter(&port);
  EXPECT_TRUE(printerAccepted());

  // Still printing, but no longer taking jobs: not ready.
  server->command({"cupsreject", "busy"});
  ASSERT_NE(lpstat("busy").find("now printing busy-1"), std::string::npos) << lpstat("busy");
  EXPECT_EQ(port.status(), 0x5F);
  EXPECT_FALSE(printerAccepted());
}

TEST_F(QueueState, AReportSentWhileTheQueuePrintsIsPrintedWholeAfterTheJobBeforeIt) {
  prediction::testing::Answers a;
  a.output = "p";
  platform.recordingPrinter().setAdapter(0x378, 0xDF);
  request(a);
  const std::string printerBytes(platform.recordingPrinter().printed().begin(),
                                 platform.recordingPrinter().printed().end());
  ASSERT_GT(printerBytes.size(), 1000u);

  server->addHeldQueue("busy");
  holdAJob(1);
  console::CupsPort port("busy");
  platform.usePrinter(&port);
  request(a);
  EXPECT_EQ(row(18).substr(59, 19), "END OF CALCULATION!") << screenText();
  ASSERT_EQ(server->jobCount("busy"), 2);

  server->release("busy", 1);
  ASSERT_TRUE(server->waitUntilHeld("busy", 2));
  server->release("busy", 2);
  const std::vector<std::string> jobs = server->waitForJobs("busy", 2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0], "another user's page\n");
  EXPECT_TRUE(jobs[1] == printerBytes)
      << "the job has " << jobs[1].size() << " bytes, the printer " << printerBytes.size();
}

}  // namespace
}  // namespace printing::testing
