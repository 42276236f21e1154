// tncsim as a client meets it: on a pseudo-terminal opened like a serial
// device, and on a TCP port; started, initialised, heard, stopped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "lork_run.h"
#include "platform/errors.h"
#include "platform/serial.h"

extern char** environ;

namespace lork::e2e {
namespace {

using Seconds = std::chrono::duration<double>;

double Since(std::chrono::steady_clock::time_point t) {
  return Seconds(std::chrono::steady_clock::now() - t).count();
}

// A running tncsim with its standard input and output on pipes.
class Tncsim {
 public:
  // `quiet`: its complaints go to /dev/null.
  explicit Tncsim(const std::vector<std::string>& args, bool quiet = false) {
#ifdef TNCSIM_EXE
    if (::pipe2(in_, O_CLOEXEC) != 0 || ::pipe2(out_, O_CLOEXEC) != 0) return;
    std::vector<std::string> text = {TNCSIM_EXE};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : text) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_[1], 1);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in_[0]);
    ::close(out_[1]);
#else
    (void)args;
    (void)quiet;
#endif
  }
  ~Tncsim() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (in_[1] >= 0) ::close(in_[1]);
    if (out_[0] >= 0) ::close(out_[0]);
  }
  bool Running() const { return pid_ > 0; }

  // The line it prints when it is ready.
  std::string FirstLine(double timeout = 10) {
    std::string line;
    auto start = std::chrono::steady_clock::now();
    while (Since(start) < timeout) {
      pollfd p{out_[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(out_[0], &c, 1) != 1) break;
      if (c == '\n') return line;
      line.push_back(c);
    }
    return "";
  }

  // Closes its standard input (or signals it) and gives its exit code,
  // -1 when it did not end within the time.
  int Stop(int signal = 0, double timeout = 10) {
    if (signal) {
      ::kill(pid_, signal);
    } else {
      ::close(in_[1]);
      in_[1] = -1;
    }
    auto start = std::chrono::steady_clock::now();
    while (Since(start) < timeout) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int in_[2] = {-1, -1}, out_[2] = {-1, -1};
};

// Initialises the TNC as a client does, sends one packet, and waits for
// a station's monitor line and for the packet digipeated back.
void TalkToTheTnc(platform::SerialPort& port) {
  port.Write("\x03\rECHO OFF\rMYCALL N0TEST\rMONITOR ON\rUN LORK VIA RELAY\rCONV\r");
  port.Write("!3854.00N/07630.00W-Hello sim\r");
  std::string text, heard, own;
  auto start = std::chrono::steady_clock::now();
  while (Since(start) < 30 && (heard.empty() || own.empty())) {
    if (port.BytesWaiting() > 0) {
      text += port.Read(4096);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    size_t cr;
    while ((cr = text.find('\r')) != std::string::npos) {
      std::string line = text.substr(0, cr);
      text.erase(0, cr + 1);
      if (!line.empty() && line[0] == '\n') line.erase(0, 1);
      if (line.starts_with("cmd:")) line.erase(0, 4);
      size_t gt = line.find('>'), colon = line.find(':');
      if (gt == std::string::npos || colon == std::string::npos || gt > colon) continue;
      if (line.starts_with("N0TEST>")) {
        own = line;
      } else {
        heard = line;
      }
    }
  }
  EXPECT_FALSE(heard.empty()) << "no monitor line within 30 s";
  ASSERT_FALSE(own.empty()) << "own packet not repeated within 30 s";
  EXPECT_TRUE(own.starts_with("N0TEST>LORK,")) << own;
  EXPECT_TRUE(own.ends_with("*:!3854.00N/07630.00W-Hello sim")) << own;
}

class TncsimProgram : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef TNCSIM_EXE
    GTEST_SKIP() << "tncsim is not built";
#endif
  }
};

TEST_F(TncsimProgram, ServesAPseudoTerminalUntilItsInputCloses) {
  Tncsim sim({"--pty", "--seed", "2", "--rate", "600"});
  ASSERT_TRUE(sim.Running());
  std::string path = sim.FirstLine();
  ASSERT_TRUE(path.starts_with("/dev/")) << path;
  platform::ErrorHub errors;
  auto port = platform::OpenTermios(path, {9600}, errors);
  ASSERT_NE(port, nullptr) << "error " << errors.last;
  TalkToTheTnc(*port);
  port->Close();
  EXPECT_EQ(sim.Stop(), 0);
}

TEST_F(TncsimProgram, ServesTcpClientsOneAfterAnotherUntilSignalled) {
  Tncsim sim({"--tcp", "0", "--seed", "3", "--rate", "600", "--lat", "-33.9", "--lon", "-151.2"});
  ASSERT_TRUE(sim.Running());
  std::string port = sim.FirstLine();
  ASSERT_FALSE(port.empty());
  ASSERT_GT(std::stoi(port), 0);
  platform::ErrorHub errors;
  for (int client = 0; client < 2; ++client) {
    auto p = platform::OpenTcp("127.0.0.1:" + port, errors);
    ASSERT_NE(p, nullptr) << "error " << errors.last;
    TalkToTheTnc(*p);
    p->Close();
  }
  EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

TEST_F(TncsimProgram, RefusesBadOptions) {
  for (std::vector<std::string> args : {std::vector<std::string>{"--rate", "0"}, {"--tcp"}, {"--lat", "40"}, {"--what"}}) {
    Tncsim sim(args, true);
    ASSERT_TRUE(sim.Running());
    EXPECT_EQ(sim.Stop(0), 2);
  }
}

// The program itself on the simulator's pseudo-terminal, as on a serial TNC:
// first-run answers name the device, the stations heard fill the POSITS
// list, and the COMM terminal shows the TNC and hands it back on Escape.
TEST_F(TncsimProgram, LorkOnItsPseudoTerminalListsTheStationsHeard) {
  Tncsim sim({"--pty", "--seed", "4", "--rate", "300"});
  ASSERT_TRUE(sim.Running());
  const std::string device = sim.FirstLine();
  ASSERT_TRUE(device.starts_with("/dev/")) << device;

  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  WriteFile(t.path() / "keys",
            "wait 1\ntext n0test\nenter\ntext " + device +
                "\nenter\ntext 9600\nenter\nenter\nenter\nenter\nenter\nenter\nenter\n"
                "wait 20\nkey P\nwait 1\nscreen-text posits.txt\n"
                "key O\nkey C\nenter\nwait 2\nscreen-text comm.txt\nesc\nwait 3\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--time-scale", "1",
              "--exit-after", "60"};
  run.cwd = t.path();
  RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const std::string posits = ReadFile(t.path() / "posits.txt");
  int stations = 0;
  for (size_t at = 0, row = 1; at < posits.size(); ++row) {
    size_t end = posits.find('\n', at);
    if (end == std::string::npos) end = posits.size();
    const std::string line = posits.substr(at, end - at);
    // Entries from row 6; the own station is the first of them.
    if (row >= 7 && row <= 22 && line.size() > 43 && line[25 + 7] >= 'N' && line.substr(0, 9) != "N0TEST   ")
      ++stations;
    at = end + 1;
  }
  EXPECT_GE(stations, 3) << posits;
  const std::string comm = ReadFile(t.path() / "comm.txt");
  // The terminal: what the TNC prints, under the terminal's own notice.
  EXPECT_NE(comm.find("LORK is suspended."), std::string::npos) << comm;
  EXPECT_NE(comm.find(">LORK"), std::string::npos) << comm;
  EXPECT_EQ(sim.Stop(), 0);
}

}  // namespace
}  // namespace lork::e2e
