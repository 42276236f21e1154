// Reception end to end: the program on a FILE: capture as its TNC port.
// Every line of the file is decoded once, whatever its size and pace: the
// head (what arrives while the TNC would be initialised) and the tail (a
// last line too short to look like more input) included.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "files/settings.h"
#include "lork_run.h"

namespace lork::e2e {
namespace {

// A capture of `lines` lines: stations of their own in the first and the
// last lines, one station repeating in between.
struct Capture {
  std::string text;
  std::set<std::string> calls;
};

Capture MakeCapture(int lines) {
  Capture c;
  const int edge = std::min(20, lines / 2);
  for (int i = 0; i < lines; ++i) {
    const bool own = i < edge || i >= lines - edge;
    const std::string call = own ? "K" + std::to_string(i % 10) + "E" + std::string(1, static_cast<char>('A' + i / 10 % 26)) +
                                       std::string(1, static_cast<char>('A' + i / 260 % 26)) + "X"
                                 : std::string("W1FILL");
    if (own) c.calls.insert(call);
    const int minute = 10 + i % 50;
    c.text += call + ">LORK,WIDE2-1:!38" + std::to_string(minute) + ".11N/07629.22W-line " + std::to_string(i) + "\n";
  }
  return c;
}

std::set<std::string> BackupStations(const std::string& backup) {
  std::set<std::string> calls;
  std::istringstream in(backup);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("p,", 0) == 0) {
      std::string call = line.substr(2, 9);
      call.erase(call.find_last_not_of(' ') + 1);
      calls.insert(call);
    }
  return calls;
}

struct ReplayCase {
  const char* name;
  int lines;
  const char* rate;  // "" unpaced, else ":R"
  int waitSeconds;   // program time before the quit
};

class CaptureReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(CaptureReplay, EveryStationOfTheFileIsListed) {
  const ReplayCase& rc = GetParam();
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  const auto station = t.path() / "station";
  ASSERT_TRUE(WriteDemoConfigOn(station, std::string("FILE:cap.txt") + rc.rate));
  const Capture cap = MakeCapture(rc.lines);
  WriteFile(station / "cap.txt", cap.text);
  // Quit with its default answers: the backup lists the stations.
  WriteFile(t.path() / "keys", "wait " + std::to_string(rc.waitSeconds) +
                                   "\nkey Q\nwait 1\nkey Q\nwait 1\nenter\nwait 1\nenter\nwait 5\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "5000"};
  run.cwd = t.path();
  run.timeLimitSeconds = 120;
  const RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::set<std::string> listed = BackupStations(ReadFile(station / "BAKS" / "BACKUP.BK"));
  EXPECT_GE(listed.size(), cap.calls.size());
  for (const std::string& call : cap.calls) EXPECT_TRUE(listed.count(call)) << call << " missing";
}

INSTANTIATE_TEST_SUITE_P(Captures, CaptureReplay,
                         ::testing::Values(ReplayCase{"LongUnpaced", 2000, "", 30},
                                           ReplayCase{"ShortUnpaced", 7, "", 10},
                                           ReplayCase{"LongAtTenLinesASecond", 2000, ":10", 220},
                                           ReplayCase{"LongAtOneLineASecond", 2000, ":1", 2030},
                                           ReplayCase{"ShortAtOneLineASecond", 7, ":1", 20}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lork::e2e
