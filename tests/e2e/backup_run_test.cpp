// The program on the simulated TNC ended by SIGTERM leaves a backup, and a
// start with "/B" reloads it: the stations of the first run are still there
// when the second run is ended the same way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/settings.h"
#include "lork_run.h"

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;

// Starts lork, lets it run `seconds` of real time, sends SIGTERM and waits
// for it. Gives the exit status, -1 when it had to be killed.
int RunThenTerm(const fs::path& cwd, const std::vector<std::string>& args, double seconds) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::vector<char*> argv;
    std::string exe = LORK_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 300; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

std::set<std::string> Stations(const std::string& backup) {
  std::set<std::string> calls;
  std::istringstream in(backup);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("p,", 0) == 0) calls.insert(line.substr(2, 9));
  return calls;
}

TEST(BackupRun, TerminatedRunLeavesABackupThatReloads) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  ASSERT_TRUE(files::WriteDemoConfig(t.path() / "station"));
  const fs::path backup = t.path() / "station" / "BAKS" / "BACKUP.BK";

  const std::vector<std::string> args = {"--headless", "--dir", "station", "--time-scale", "30"};
  ASSERT_EQ(RunThenTerm(t.path(), args, 4), 0);
  const std::string first = ReadFile(backup);
  ASSERT_EQ(first.rfind("c,", 0), 0u) << first.substr(0, 200);
  EXPECT_NE(first.find("\r\nl,"), std::string::npos);
  EXPECT_FALSE(Stations(first).empty()) << "the simulated stations were heard";

  std::vector<std::string> reload = args;
  reload.push_back("/B");
  ASSERT_EQ(RunThenTerm(t.path(), reload, 2), 0);
  const std::string second = ReadFile(backup);
  for (const std::string& call : Stations(first)) EXPECT_TRUE(Stations(second).count(call)) << call;
  EXPECT_GE(Stations(second).size(), Stations(first).size());
}

}  // namespace
}  // namespace lork::e2e
