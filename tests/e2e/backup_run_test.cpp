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

// A backup saved with a full day of hours (23 columns, 13h to 11h, the
// newest counting 77) reloaded at 12:30: the log keeps its newest hours,
// and the new hour 12 starts empty.
TEST(BackupRun, ReloadedHeardLogOpensTheNextHourEmpty) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  const fs::path station = t.path() / "station";
  ASSERT_TRUE(WriteDemoConfigOn(station, "NONE"));

  std::string labels = "h,TIME      ,", counts = "h,K1ABC     ,";
  for (int c = 1; c <= 23; ++c) {
    labels += " " + std::to_string((12 + c) % 24) + " ,";
    counts += " " + std::to_string(c == 23 ? 77 : c) + " ,";
  }
  WriteFile(station / "BAKS" / "BACKUP.BK",
            "c, 38.9 , 76.5 , 64 \r\n"
            "l,N0CALL    141000 LORK demo station\r\n"
            "l,K1ABC     141100 >on the air\r\n"
            "p,K1ABC     141100 @141100z3855.00N/07631.00W-on the air\r\n" +
                labels + " 999\r\n" + counts + " 999\r\n");
  WriteFile(t.path() / "keys", "wait 10\nkey H\nwait 1\nscreen-text heard.txt\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--clock", "12:30:00", "--exit-after", "60", "/B"};
  run.cwd = t.path();
  const RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  std::string hours = "Time(Hrs) ", row = "K1ABC      . 77 ";
  for (int h = 12; h != 13; h = (h + 23) % 24) hours += (h < 10 ? " " : "") + std::to_string(h) + " ";
  for (int c = 22; c >= 2; --c) row += (c < 10 ? " " : "") + std::to_string(c) + " ";
  const std::string heard = ReadFile(t.path() / "heard.txt");
  EXPECT_NE(heard.find(hours), std::string::npos) << heard;
  EXPECT_NE(heard.find(row), std::string::npos) << row << "\n" << heard;
}

// The operator types a shared-data directory outside the station's and
// turns MASTER on: the shared file appears there, whole.
TEST(BackupRun, MasterWritesTheSharedFileWhereTheOperatorSaid) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  const fs::path station = t.path() / "station", shared = t.path() / "shared";
  ASSERT_TRUE(files::WriteDemoConfig(station));
  fs::create_directories(shared);
  WriteFile(t.path() / "keys", "wait 5\nkey F\nkey N\ntext " + shared.string() +
                                   "\nenter\ntext 10\nenter\nalt-s\nkey M\nkey M\nwait 30\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "120"};
  run.cwd = t.path();
  const RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(shared)) names.push_back(e.path().filename().string());
  ASSERT_EQ(names, std::vector<std::string>{"LORK.DAT"});
  const std::string dat = ReadFile(shared / "LORK.DAT");
  EXPECT_EQ(dat.rfind("c,", 0), 0u) << dat.substr(0, 200);
  EXPECT_NE(dat.find("\r\nh,TIME"), std::string::npos);
}

}  // namespace
}  // namespace lork::e2e
