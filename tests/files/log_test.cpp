// Packet logs: every line of the ALL list reaches exactly one log, however
// the saves fall between the lines, and a name already taken is not
// overwritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/error_trap.h"
#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "files/backup.h"
#include "stations/table.h"
#include "support/fixture.h"
#include "transmit/cycle.h"

namespace lork::files {
namespace {

namespace fs = std::filesystem;

// The logs in LOGS by name, and all their lines in that order.
struct Logs {
  std::vector<std::string> names, lines;
};

Logs ReadLogs(const fs::path& dir) {
  Logs logs;
  for (const auto& e : fs::directory_iterator(dir)) logs.names.push_back(e.path().filename().string());
  std::sort(logs.names.begin(), logs.names.end());
  for (const std::string& name : logs.names) {
    std::ifstream in(dir / name, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) logs.lines.push_back(line.substr(0, line.find('\r')));
  }
  return logs;
}

class LogTest : public ::testing::Test {
 protected:
  LogTest() {
    fs::create_directories(f.dir.path() / "LOGS");
    f.lk.cfg.logEnabled = -1;
    f.lk.stations.stampDDHHMM = "252359";
  }
  std::string Line(int i) { return "W1AW      252359 >line " + std::to_string(i); }

  test::Fixture f;
};

TEST_F(LogTest, EveryLineReachesExactlyOneLogWhereverTheSavesFall) {
  // Saves come late (lines keep arriving between the request and the
  // periodic pass), all in one minute, and once at the end (the quit).
  std::vector<std::string> sent;
  for (int i = 1; i <= 700; ++i) {
    sent.push_back(Line(i));
    stations::AddAllLine(f.lk, Line(i));
    if (i % 23 == 0 && f.lk.files.logSaveRequest) {
      f.lk.files.logSaveRequest = false;
      SaveLog(f.lk);
    }
  }
  SaveLog(f.lk);
  const Logs logs = ReadLogs(f.dir.path() / "LOGS");
  EXPECT_EQ(logs.lines, sent);
  ASSERT_GE(logs.names.size(), 3u);
  // Taken names move on a minute, across the day's end.
  EXPECT_EQ(logs.names[0], "BL252359.LOG");
  EXPECT_EQ(logs.names[1], "BL260000.LOG");
  EXPECT_EQ(logs.names[2], "BL260001.LOG");
  // Nothing new: no empty log.
  SaveLog(f.lk);
  EXPECT_EQ(ReadLogs(f.dir.path() / "LOGS").names.size(), logs.names.size());
}

// A LOGS folder that cannot take the log stops the logging, not the
// station: no red panel, logging off with the reason on the status line,
// and the lines wait for the operator to turn logging on again.
TEST_F(LogTest, AFailedWriteTurnsLoggingOffAndKeepsTheLines) {
  core::InstallErrorTrap(f.lk);
  core::StartDisplay(f.lk);
  for (int i = 1; i <= 100; ++i) stations::AddAllLine(f.lk, Line(i));
  fs::remove_all(f.dir.path() / "LOGS");
  EXPECT_NO_THROW(SaveLog(f.lk));
  EXPECT_FALSE(core::On(f.lk.cfg.logEnabled));
  EXPECT_TRUE(f.lk.files.logFailed);
  EXPECT_EQ(f.Text(1, 60, 20), " LOG FAILED: log off");
  f.lk.core.screenName = "MAP";
  transmit::StatusLine(f.lk);
  EXPECT_NE(f.Row(2).find("LOG FAILED, logging off"), std::string::npos) << f.Row(2);

  fs::create_directories(f.dir.path() / "LOGS");
  f.lk.cfg.logEnabled = -1;
  SaveLog(f.lk);
  EXPECT_EQ(ReadLogs(f.dir.path() / "LOGS").lines.size(), 100u);
  EXPECT_FALSE(f.lk.files.logFailed);
}

}  // namespace
}  // namespace lork::files
