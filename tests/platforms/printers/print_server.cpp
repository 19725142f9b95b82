/*
 * Runs a private CUPS server in a temporary directory and lets tests drive queues on it and read
 * back what was printed. The start step exports the server's socket through the environment, so
 * the administration commands spawned later inherit it and talk to this server. Queues write their
 * output below the jobs directory, and the job readers find it there by file name instead of
 * asking the server. The held queues trade marker files with the test in that same directory. The
 * stored process id decides whether signals are sent, and the directory lives as long as the
 * object.
 */
#include "print_server.hpp"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace printing::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts argv[0] (looked up in PATH) with argv; its process id.
pid_t spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  // The current environment is handed on, so settings made with setenv before this call reach the
  // child.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

bool canConnect(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed and one byte is kept back, so the copied path stays terminated; a path
  // too long for the field is cut.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Looks in four fixed directories and ignores PATH, which start() extends only after this check.
bool onPath(const char* program) {
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
    if (::access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A file that cannot be opened gives an empty string, so a log that was never written adds nothing
// to the failure message.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::unique_ptr<PrintServer> PrintServer::start(std::string& whyNot) {
  if (::geteuid() != 0) {
    whyNot = "the test print server runs its backend as root; run the tests as root";
    return nullptr;
  }
  if (!onPath("cupsd") || !onPath("lpadmin")) {
    whyNot = "cupsd or lpadmin is not installed (cups-daemon, cups-client)";
    return nullptr;
  }
  std::string dir = (fs::temp_directory_path() / "orbitdesk-cups-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) {
    ADD_FAILURE() << "no temporary directory";
    return nullptr;
  }
  std::string socket = dir + "/cups.sock";
  ::setenv("CUPS_SERVER", socket.c_str(), 1);
  // This process's print-system calls too, also after an earlier server in the same run.
  cupsSetServer(socket.c_str());
  // The default destination is the server's own, not one the caller's environment names.
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");
  // The administration commands live in the system directories.
  const char* path = std::getenv("PATH");
  ::setenv("PATH",
           (std::string(path != nullptr ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin").c_str(), 1);
  pid_t pid = spawn({"bash", PRINT_SERVER_SCRIPT, dir});
  std::unique_ptr<PrintServer> server(new PrintServer(dir, pid));
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child runs; any other result means there is nothing
    // left to wait for.
    if (pid < 0 || ::waitpid(pid, &status, WNOHANG) != 0) break;  // it ended
    if (canConnect(socket)) return server;
    std::this_thread::sleep_for(50ms);
  }
  ADD_FAILURE() << "cupsd did not start; its log:\n"
                << readAll(dir + "/log/cupsd.out") << readAll(dir + "/log/error_log");
  server->pid_ = -1;
  return nullptr;
}

PrintServer::~PrintServer() {
  stop();
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

void PrintServer::stop() {
  // After a stop the id is -1, so the destructor can call this again. The test also matters
  // because kill() with 0 or -1 would signal a whole group of processes.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGCONT);  // a frozen server would never act on the SIGTERM
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

void PrintServer::freeze() const {
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void PrintServer::thaw() const {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

void PrintServer::command(const std::vector<std::string>& argv) const {
  pid_t pid = spawn(argv);
  // The value -1 does not count as a normal exit, so a command that could not be spawned fails the
  // check below.
  int status = -1;
  if (pid > 0) ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << argv[0] << " failed";
}

void PrintServer::addQueue(const std::string& name) const {
  fs::create_directories(dir_ + "/jobs");
  command({"lpadmin", "-p", name, "-E", "-v", "capture:" + dir_ + "/jobs/" + name});
}

std::vector<std::string> PrintServer::jobFiles(const std::string& name) const {
  std::vector<std::pair<int, fs::path>> found;
  std::error_code error;
  for (const fs::directory_entry& e : fs::directory_iterator(dir_ + "/jobs", error)) {
    std::string file = e.path().filename().string();
    std::string prefix = name + "-";
    // The hyphen in the prefix keeps queue desk from taking the files of desktop.
    if (!file.starts_with(prefix) || file.ends_with(".part") || file.ends_with(".held") ||
        file.ends_with(".release"))
      continue;
    // The number after the prefix is the sort key: desk-2 comes before desk-10, which sorting by
    // name would reverse.
    found.emplace_back(std::atoi(file.c_str() + prefix.size()), e.path());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> jobs;
  for (const auto& f : found) jobs.push_back(readAll(f.second));
  return jobs;
}

std::vector<std::string> PrintServer::waitForJobs(const std::string& name,
                                                  std::size_t count) const {
  for (int i = 0; i < 600; ++i) {
    std::vector<std::string> jobs = jobFiles(name);
    if (jobs.size() >= count) return jobs;
    std::this_thread::sleep_for(50ms);
  }
  // After 600 waits of 50 ms the result may hold fewer jobs than asked for, so callers check its
  // size.
  return jobFiles(name);
}

int PrintServer::jobCount(const std::string& name) const {
  cups_job_t* jobs = nullptr;
  // Finished jobs are counted too, and those of all users. A failed request gives -1, so 0 means
  // that the server answered.
  int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(n, jobs);
  return n;
}

void PrintServer::addHeldQueue(const std::string& name) const {
  fs::create_directories(dir_ + "/jobs");
  command({"lpadmin", "-p", name, "-E", "-v", "hold:" + dir_ + "/jobs/" + name});
}

bool PrintServer::waitUntilHeld(const std::string& name, int job) const {
  const std::string held = dir_ + "/jobs/" + name + "-" + std::to_string(job) + ".held";
  for (int i = 0; i < 600; ++i) {
    if (fs::exists(held)) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

void PrintServer::release(const std::string& name, int job) const {
  // The unnamed stream creates an empty file and closes it at once; for job 3 of desk that is
  // desk-3.release.
  std::ofstream(dir_ + "/jobs/" + name + "-" + std::to_string(job) + ".release");
}

}  // namespace printing::testing
