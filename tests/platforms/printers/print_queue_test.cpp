// Printing through a print queue: the choice of the printer, and whole prediction
// requests printed by a real print server of the test's own.
#include <cups/cups.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/printer_port.hpp"
#include "platforms/printers/cups_port.hpp"
#include "platforms/printers/printer_choice.hpp"
#include "platforms/printers/printer_failure.hpp"
#include "prediction/output_channels.hpp"
#include "prediction/prediction_fixture.hpp"
#include "print_server.hpp"

namespace printing::testing {
namespace {

using console::PrinterChoice;
using prediction::testing::Answers;

TEST(PrinterChoice, ANamedQueueWinsThenTheParallelPortThenTheDefaultQueue) {
  const struct {
    const char* named;
    bool parallel;
    PrinterChoice choice;
  } rows[] = {
      {"", true, {PrinterChoice::Kind::parallel, ""}},
      {"", false, {PrinterChoice::Kind::queue, ""}},
      {"desk", true, {PrinterChoice::Kind::queue, "desk"}},
      {"desk/draft", false, {PrinterChoice::Kind::queue, "desk/draft"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.named);
    EXPECT_EQ(console::choosePrinter(row.named, row.parallel), row.choice);
  }
}

TEST(PrinterFailure, DeviceErrorsAreThePrinterFailureCodes) {
  EXPECT_EQ(console::printerFailureCode(ENOSPC), 27);
  EXPECT_EQ(console::printerFailureCode(EIO), 25);
  EXPECT_EQ(console::printerFailureCode(EAGAIN), 24);
  EXPECT_EQ(console::printerFailureCode(ENODEV), 24);
  EXPECT_EQ(console::printerFailureCode(EPERM), 57);
}

class PrintQueueTest : public prediction::testing::PredictionTest {
 protected:
  void SetUp() override {
    std::string whyNot;
    server = PrintServer::start(whyNot);
    if (!server && !whyNot.empty()) GTEST_SKIP() << "no print server: " << whyNot;
    ASSERT_TRUE(server);
    PredictionTest::SetUp();
  }

  // A dialog up to the output question with P; the output question again after a printer
  // that is not ready.
  void askForThePrinter() {
    for (const char* s : {"1987", "4", "10", "14", "19", "0", "3", "1", ""}) line(s);
    keys("P");
    try {
      prediction::runPredictionRequest(con);
      ADD_FAILURE() << "the request ended";
    } catch (const console::HeadlessPlatform::OutOfKeys&) {
    }
  }

  std::unique_ptr<PrintServer> server;
};

// Half a day with every step written: a report of about 50 kB, sent in several pieces.
Answers longReportToThePrinter() {
  Answers a;
  a.spanHours = "12";
  a.minElevation = "-90";
  a.output = "p";
  return a;
}

TEST_F(PrintQueueTest, AReportIsOneJobHoldingThePrinterBytes) {
  platform.recordingPrinter().setAdapter(0x378, 0xDF);
  request(longReportToThePrinter());
  const std::vector<std::uint8_t>& bytes = platform.recordingPrinter().printed();
  const std::string printerBytes(bytes.begin(), bytes.end());
  ASSERT_GT(printerBytes.size(), 40000u);

  server->addQueue("desk");
  console::CupsPort port("desk");
  platform.usePrinter(&port);
  request(longReportToThePrinter());
  EXPECT_EQ(row(18).substr(59, 19), "END OF CALCULATION!");
  std::vector<std::string> jobs = server->waitForJobs("desk", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0] == printerBytes)
      << "the job has " << jobs[0].size() << " bytes, the printer " << printerBytes.size();
  EXPECT_EQ(server->jobCount("desk"), 1);
}

// A queue the server lacks is refused before the program starts, with the queues it has.
TEST_F(PrintQueueTest, ANamedQueueIsCheckedAgainstTheServersQueues) {
  const std::string server = std::getenv("CUPS_SERVER");
  EXPECT_EQ(console::checkPrintQueue("desk"),
            "the print server " + server + " has no print queue desk; it has no queues at all");
  this->server->addQueue("office");
  this->server->addQueue("desk");
  EXPECT_EQ(console::checkPrintQueue("desk"), std::nullopt);
  EXPECT_EQ(console::checkPrintQueue("nosuchq"),
            "the print server " + server +
                " has no print queue nosuchq; its queues are desk, "
                "office");
  // No server at all.
  const std::string nowhere = ::testing::TempDir() + "no-such-server.sock";
  cupsSetServer(nowhere.c_str());
  EXPECT_EQ(console::checkPrintQueue("desk"),
            "no print server answers at " + nowhere + ", so the print queue desk cannot be used");
  cupsSetServer(nullptr);
  EXPECT_EQ(console::checkPrintQueue("office"), std::nullopt);
}

// A queue found not ready keeps the server's own reason for the line after the end.
TEST_F(PrintQueueTest, ANotReadyQueueKeepsTheServersReason) {
  server->addQueue("toner");
  server->command({"cupsdisable", "-r", "out of toner", "toner"});
  server->addQueue("lunch");
  server->command({"cupsreject", "-r", "closed for lunch", "lunch"});
  server->addQueue("desk");
  const struct {
    const char* queue;
    const char* seen;
  } rows[] = {
      {"toner",
       "print queue toner was not ready: stopped; the server's reason: out of toner "
       "(paused)"},
      {"lunch",
       "print queue lunch was not ready: rejecting jobs; the server's reason: closed "
       "for lunch"},
      {"desk", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.queue);
    console::CupsPort port(r.queue);
    platform.usePrinter(&port);
    askForThePrinter();
    EXPECT_EQ(port.notReadySeen(), r.seen);
  }
  platform.usePrinter(nullptr);
}

TEST_F(PrintQueueTest, TheQueueStateIsThePrinterReadiness) {
  server->addQueue("stopped");
  server->command({"cupsdisable", "stopped"});
  server->addQueue("rejecting");
  server->command({"cupsreject", "rejecting"});
  server->addQueue("desk");
  const struct {
    const char* queue;
    const char* message;  // empty: ready
  } rows[] = {
      {"stopped", "PRINTER NOT READY ! "},
      {"rejecting", "PRINTER NOT READY ! "},
      {"nowhere", "THERE IS NO PRINTER ADAPTER INSTALLED."},
      {"", "THERE IS NO PRINTER ADAPTER INSTALLED."},  // no default queue
      {"desk", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.queue);
    console::CupsPort port(r.queue);
    platform.usePrinter(&port);
    askForThePrinter();
    if (*r.message == '\0') {
      EXPECT_NE(screenText().find("ENTER  No. :  1  for OSCAR-X"), std::string::npos)
          << screenText();
      continue;
    }
    EXPECT_EQ(row(12).substr(19, std::string(r.message).size()), r.message) << screenText();
    EXPECT_EQ(row(14).substr(19, 29), "CORRECT SITUATION AND REENTER");
  }
  platform.usePrinter(nullptr);
  // The default queue, once there is one.
  server->command({"lpadmin", "-d", "desk"});
  console::CupsPort port("");
  EXPECT_EQ(port.address(), 0x378);
  EXPECT_EQ(port.status(), 0xDF);
  EXPECT_EQ(server->jobCount("desk"), 0);
}

// Breaks down at the report's third write: with a printer failure, or with the end of the
// program that a signal brings (the terminal's next call throws ProgramEnd). How each job
// ended goes to `ends`.
class FailingPort : public console::PrinterPort {
 public:
  FailingPort(console::PrinterPort& inner, bool signal, std::vector<bool>& ends)
      : inner_(inner), signal_(signal), ends_(ends) {}
  std::uint16_t address() override { return inner_.address(); }
  std::uint8_t status() override { return inner_.status(); }
  int write(std::span<const std::uint8_t> bytes) override {
    if (++writes_ != 3) return inner_.write(bytes);
    if (signal_) throw console::ProgramEnd{128 + 15};
    return 25;
  }
  int endJob(bool complete) override {
    ends_.push_back(complete);
    return inner_.endJob(complete);
  }

 private:
  console::PrinterPort& inner_;
  bool signal_;
  std::vector<bool>& ends_;
  int writes_ = 0;
};

TEST_F(PrintQueueTest, AReportCutShortLeavesNoJob) {
  server->addQueue("desk");
  std::vector<bool> ends;
  for (bool signal : {false, true}) {
    SCOPED_TRACE(signal ? "a signal" : "a printer failure");
    con.resetProgramState();
    {
      console::CupsPort port("desk");
      FailingPort failing(port, signal, ends);
      platform.usePrinter(&failing);
      Answers a = longReportToThePrinter();
      a.last = "";  // the report never asks for it
      type(a);
      try {
        prediction::runPredictionRequest(con);
        ADD_FAILURE() << "the report ended whole";
      } catch (const console::Failure& f) {
        EXPECT_EQ(numbers::codeNumber(f.code), 25);
        // As the program loop does: the failure ends the program.
        EXPECT_THROW(con.endWithFailure(f), console::ProgramEnd);
      } catch (const console::ProgramEnd&) {
        EXPECT_TRUE(signal);
      }
      platform.usePrinter(nullptr);
    }
  }
  // The failure closed the report unfinished; after the signal nothing closed it at all.
  EXPECT_EQ(ends, std::vector<bool>{false});
  EXPECT_EQ(server->jobCount("desk"), 0);
  EXPECT_TRUE(server->jobFiles("desk").empty());
}

// Changes the print server at the report's third write, while the report is being
// written: the server goes away or freezes, or the queue starts refusing jobs. It keeps
// how each job ended.
class ServerChangingPort : public console::PrinterPort {
 public:
  ServerChangingPort(console::PrinterPort& inner, std::function<void()> change)
      : inner_(inner), change_(std::move(change)) {}
  std::uint16_t address() override { return inner_.address(); }
  std::uint8_t status() override { return inner_.status(); }
  int write(std::span<const std::uint8_t> bytes) override {
    if (++writes_ == 3) change_();
    return inner_.write(bytes);
  }
  int endJob(bool complete) override {
    ends.push_back(complete);
    return inner_.endJob(complete);
  }
  std::vector<bool> ends;

 private:
  console::PrinterPort& inner_;
  std::function<void()> change_;
  int writes_ = 0;
};

// The whole request from the dialog on: a report the server does not take ends the program
// with the printer's failure, never with the notice that the calculation is done. A frozen
// server is given up after the port's answer timeout (one second here).
TEST_F(PrintQueueTest, AReportTheServerDoesNotTakeEndsWithThePrinterFailure) {
  server->addQueue("desk");
  const struct {
    const char* what;
    std::function<void()> change;
    int code;
    const char* message;
  } cases[] = {
      {"the queue rejects jobs",
       [&] {
         server->command({"cupsreject", "desk"});
       },
       25, "Device Fault in line 6140"},
      {"the server is frozen", [&] { server->freeze(); }, 24, "Device Timeout in line 6140"},
      {"the server is stopped", [&] { server->stop(); }, 25, "Device Fault in line 6140"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    con.resetProgramState();
    con.clearScreen();
    platform.forgetRows();
    platform.recording = true;
    console::CupsPort port("desk", std::chrono::seconds(1));
    ServerChangingPort changing(port, c.change);
    platform.usePrinter(&changing);
    Answers a = longReportToThePrinter();
    a.last = "";  // the report never asks for it
    type(a);
    try {
      prediction::runPredictionRequest(con);
      ADD_FAILURE() << "the report was taken as printed";
    } catch (const console::Failure& f) {
      EXPECT_EQ(numbers::codeNumber(f.code), c.code);
      EXPECT_THROW(con.endWithFailure(f), console::ProgramEnd);
    }
    platform.usePrinter(nullptr);
    EXPECT_NE(screenText().find(c.message), std::string::npos) << screenText();
    EXPECT_FALSE(platform.wasShownAt("END OF CALCULATION!", 60)) << screenText();
    server->thaw();
    if (std::string(c.what) != "the server is stopped") {
      EXPECT_EQ(server->jobCount("desk"), 0);
      server->command({"cupsaccept", "desk"});
    }
    EXPECT_TRUE(server->jobFiles("desk").empty());
  }
}

// Ctrl-C while the report is calculated: the program ends at once, and nothing of the
// report reaches the queue.
TEST_F(PrintQueueTest, BreakDuringTheReportLeavesNoJob) {
  server->addQueue("desk");
  console::CupsPort port("desk");
  ServerChangingPort typing(port, [&] { platform.pushKey(console::HeadlessPlatform::breakKey()); });
  platform.usePrinter(&typing);
  Answers a = longReportToThePrinter();
  a.last = "";
  type(a);
  EXPECT_THROW(prediction::runPredictionRequest(con), console::ProgramEnd);
  platform.usePrinter(nullptr);
  EXPECT_NE(screenText().find("*Break*"), std::string::npos) << screenText();
  EXPECT_EQ(typing.ends, std::vector<bool>{false});
  EXPECT_EQ(server->jobCount("desk"), 0);
  EXPECT_TRUE(server->jobFiles("desk").empty());
}

TEST_F(PrintQueueTest, AQueueThatGoesAwayBeforeTheEndFailsTheReportAndPrintsNothing) {
  server->addQueue("desk");
  console::CupsPort port("desk");
  const std::string page = "\r\nPAGE\r\n";
  EXPECT_EQ(port.endJob(true), 0);  // nothing written: no job
  EXPECT_EQ(port.write({reinterpret_cast<const std::uint8_t*>(page.data()), page.size()}), 0);
  server->command({"lpadmin", "-x", "desk"});
  EXPECT_EQ(port.endJob(true), 25);
  EXPECT_EQ(port.address(), 0);
  EXPECT_TRUE(server->jobFiles("desk").empty());
}

}  // namespace
}  // namespace printing::testing
