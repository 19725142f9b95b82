// The order in which orbitdesk-elements puts a new file in place, as the kernel sees the
// tool's calls (recorded with strace): a new temporary name created exclusively beside the
// file, the whole contents written to it, synced, renamed over the file, and then the
// directory synced, so that a crash leaves the old file or the new one, never a part.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One recorded call: its name, its arguments as strace shows them, its result.
struct Call {
  std::string name, args;
  long result = 0;
};

std::vector<Call> readTrace(const std::string& path) {
  std::vector<Call> calls;
  std::ifstream in(path);
  // [pid] name(args) = result
  static const std::regex kLine(R"(^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+).*$)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, kLine)) calls.push_back({m[1], m[2], std::stol(m[3])});
  }
  return calls;
}

// The first argument of a call as a number (a file descriptor).
long firstNumber(const Call& c) {
  return std::atol(c.args.c_str());
}

// The position of the first call from `from` on that satisfies `match`, or -1.
template <typename Match>
long find(const std::vector<Call>& calls, long from, Match match) {
  for (long k = from < 0 ? 0 : from; k < static_cast<long>(calls.size()); ++k) {
    if (match(calls[static_cast<std::size_t>(k)])) return k;
  }
  return -1;
}

class FileOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "strace cannot trace here (not installed, or ptrace not allowed): the "
                      "order of the tool's file operations is not checked";
    }
    char pattern[] = "/tmp/orbitdesk-file-order-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Runs the tool under strace with `args`; the recorded calls.
  std::vector<Call> traced(const std::string& args) {
    const std::string log = dir_ + "/trace.log";
    // The leak checker of a sanitized build cannot run under a tracer; the other tests
    // check for leaks.
    const std::string command =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -qq -o '" + log +
        "' -e trace=open,openat,creat,write,pwrite64,writev,fsync,fdatasync,rename,renameat,"
        "renameat2,close '" ORBITDESK_ELEMENTS_TOOL "' " +
        args + " >'" + dir_ + "/out.txt' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream shown(dir_ + "/out.txt");
    std::stringstream text;
    text << shown.rdbuf();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << text.str();
    return readTrace(log);
  }

  // The calls that put `target` (in the test's directory) in place, `size` bytes long (-1:
  // any), in their order.
  void expectPutInPlace(const std::vector<Call>& calls, const std::string& target, long size) {
    SCOPED_TRACE(target);
    const std::string prefix = "\"" + dir_ + "/." + target + ".";

    const long create = find(calls, 0, [&](const Call& c) {
      return (c.name == "openat" || c.name == "open") && c.args.find(prefix) != std::string::npos;
    });
    ASSERT_GE(create, 0) << "no temporary file beside " << target;
    const Call& opened = calls[static_cast<std::size_t>(create)];
    EXPECT_NE(opened.args.find("O_CREAT"), std::string::npos) << opened.args;
    EXPECT_NE(opened.args.find("O_EXCL"), std::string::npos) << opened.args;
    const long fd = opened.result;
    ASSERT_GE(fd, 0);
    const std::string temporary = opened.args.substr(
        opened.args.find(prefix) + 1,
        opened.args.find('"', opened.args.find(prefix) + 1) - opened.args.find(prefix) - 1);

    // Every byte is written to it before it is synced; nothing after.
    long written = 0, lastWrite = -1;
    for (long k = create + 1; k < static_cast<long>(calls.size()); ++k) {
      const Call& c = calls[static_cast<std::size_t>(k)];
      if ((c.name == "write" || c.name == "pwrite64" || c.name == "writev") &&
          firstNumber(c) == fd) {
        written += c.result;
        lastWrite = k;
      }
      if (c.name == "close" && firstNumber(c) == fd) break;
    }
    if (size >= 0) {
      EXPECT_EQ(written, size);
    }
    const long sync = find(calls, create, [&](const Call& c) {
      return (c.name == "fsync" || c.name == "fdatasync") && firstNumber(c) == fd;
    });
    ASSERT_GE(sync, 0) << "the new file is never synced";
    EXPECT_GT(sync, lastWrite);
    EXPECT_EQ(calls[static_cast<std::size_t>(sync)].result, 0);

    const long rename = find(calls, create, [&](const Call& c) {
      return c.name.starts_with("rename") &&
             c.args.find("\"" + temporary + "\"") != std::string::npos &&
             c.args.find("\"" + dir_ + "/" + target + "\"") != std::string::npos;
    });
    ASSERT_GE(rename, 0) << "the new file is never renamed over " << target;
    EXPECT_GT(rename, sync);
    EXPECT_EQ(calls[static_cast<std::size_t>(rename)].result, 0);

    // The directory is opened and synced after the rename.
    const long directory = find(calls, rename, [&](const Call& c) {
      return (c.name == "openat" || c.name == "open") &&
             c.args.find("O_DIRECTORY") != std::string::npos && c.result >= 0;
    });
    ASSERT_GE(directory, 0) << "the directory is never opened after the rename";
    EXPECT_NE(calls[static_cast<std::size_t>(directory)].args.find("\"" + dir_ + "/\""),
              std::string::npos);
    const long directoryFd = calls[static_cast<std::size_t>(directory)].result;
    // Synced before it is closed: the number is used again for the next file.
    const long directoryEnd = find(calls, directory + 1, [&](const Call& c) {
      return (c.name == "fsync" || c.name == "close") && firstNumber(c) == directoryFd;
    });
    ASSERT_GE(directoryEnd, 0);
    EXPECT_EQ(calls[static_cast<std::size_t>(directoryEnd)].name, "fsync")
        << "the directory is closed unsynced";

    if (size >= 0) {
      EXPECT_EQ(fs::file_size(dir_ + "/" + target), static_cast<std::uintmax_t>(size));
    }
    // Readable by all, as data files are, whatever the temporary file was made with.
    EXPECT_EQ(fs::status(dir_ + "/" + target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    EXPECT_FALSE(fs::exists(temporary));
  }

  std::string dir_;
};

TEST_F(FileOrder, CreateWriteSyncRenameThenSyncTheDirectory) {
  {
    std::ofstream(dir_ + "/iss.tle")
        << "ISS\n"
           "1 25544U 98067A   26100.50000000  .00016717  00000-0  10270-3 0  9999\n"
           "2 25544  51.6400 247.4627 0006703 130.5360 325.0288 15.72125391 10009\n";
    std::ofstream(dir_ + "/station.txt")
        << "callsign: ODK1\nlocation: TESTFIELD\nlocator: IO91wm\nheight: 50\n";
  }
  // The element file, its whole sets beside it, and, once there was one, the previous
  // element file kept; the station file.
  const struct {
    std::string args;
    std::vector<std::pair<std::string, long>> targets;
  } runs[] = {
      {"import '" + dir_ + "/iss.tle' --out '" + dir_ + "/K.DAT'",
       {{"K.DAT", 20 * 56}, {"K.OMM", -1}, {"K.DAT~", 20 * 56}}},
      {"station '" + dir_ + "/station.txt' --out '" + dir_ + "/G.DAT'", {{"G.DAT", 42}}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.args);
    // Once onto no file, once over the file the first run wrote.
    for (int pass = 0; pass < 2; ++pass) {
      const std::vector<Call> calls = traced(run.args);
      for (const auto& [target, size] : run.targets) {
        if (pass == 1 || !target.ends_with("~")) expectPutInPlace(calls, target, size);
      }
    }
  }
}

}  // namespace
