// The start-up refusal of a network device where a daemon does answer: the library's own
// reason, not the hint to start one; a daemon of the right kind is opened.

#include "station_control/daemon_hint.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "station_control/daemons.hpp"

namespace station_control {
namespace {

using testing::Daemon;

// The program's exit status and standard error when started in `dir` with `options`,
// standard input and output not a terminal.
std::pair<int, std::string> startProgram(const std::string& dir, const std::string& options) {
  const std::string command =
      "cd '" + dir + "' && " + ORBITDESK_BINARY + " " + options + " </dev/null >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  std::ifstream err(dir + "/err.txt");
  return {WEXITSTATUS(status),
          std::string(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>())};
}

// The address in the hint is the device's, in each form the library reads; a model that is
// not the network one gets none.
TEST(DaemonHint, TheHintNamesTheAddressAsTheDeviceGivesIt) {
  const std::string port = std::to_string(testing::freePort());
  const struct {
    DaemonKind kind;
    Device device;
    std::string startsWith;
  } cases[] = {
      {DaemonKind::rotator,
       {2, "127.0.0.1:" + port, ""},
       "nothing answers at 127.0.0.1 port " + port + "; start rotctld there"},
      {DaemonKind::radio,
       {2, "[::1]:" + port, ""},
       "nothing answers at ::1 port " + port + "; start rigctld there"},
      {DaemonKind::rotator, {1, "127.0.0.1:" + port, ""}, ""},
      {DaemonKind::radio, {202, "/dev/ttyUSB0", ""}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device.device);
    const std::string hint = nothingAnswers(c.kind, c.device);
    EXPECT_EQ(hint.substr(0, c.startsWith.size()), c.startsWith);
    EXPECT_EQ(hint.empty(), c.startsWith.empty()) << hint;
  }
}

TEST(DaemonHint, ADaemonThatAnswersGetsNoHintToStartOne) {
  std::string pattern = (std::filesystem::temp_directory_path() / "hint-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string dir = pattern;
  std::optional<Daemon> radio = Daemon::start("rigctld", dir, {"-m", "1"});
  if (!radio) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "rigctld is not installed or does not start: skipped";
  }
  const std::string device = "2:" + radio->address();
  // The radio daemon does not speak the rotator's language.
  const auto [status, err] = startProgram(dir, "--rotator " + device);
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(err.starts_with("orbitdesk: cannot open the rotator " + device + ": ")) << err;
  EXPECT_EQ(err.find("nothing answers"), std::string::npos) << err;
  radio->stop();
  // A daemon of its own for the radio, so nothing of the refused rotator's talk is left in
  // it: the radio is opened, and the program goes on to its terminal, which is missing here.
  radio = Daemon::start("rigctld", dir, {"-m", "1"});
  ASSERT_TRUE(radio.has_value()) << "rigctld started once but not twice";
  EXPECT_EQ(startProgram(dir, "--rig 2:" + radio->address()),
            std::make_pair(1, std::string("orbitdesk: standard input and output must be a "
                                          "terminal\n")));
  radio->stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace station_control
