// The lork binary as an operator runs it: station directory set-up,
// headless runs with their end-of-run files, and the refusals.
#include <gtest/gtest.h>

#include "files/settings.h"
#include "lork_run.h"

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;


int LineCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class LorkBinary : public ::testing::Test {
 protected:
  fs::path Station() const { return t_.path() / "station"; }

  RunResult Run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    RunSpec how;
    how.args = std::move(args);
    how.cwd = t_.path();
    how.env = std::move(env);
    return RunLork(how);
  }

  void Init() {
    RunResult r = Run({"--init", "station"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(LineCount(r.out), 1) << r.out;
    ASSERT_TRUE(fs::is_directory(Station() / "MAPS"));
  }

  TempDir t_;
};

TEST_F(LorkBinary, InitThenHeadlessRunWritesTheScreen) {
  Init();
  RunResult r = Run({"--headless", "--dir", "station", "--exit-after", "5", "--snapshot", "out.png",
                     "--screen-text", "out.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto size = PngSize(t_.path() / "out.png");
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, std::make_pair(640, 350));
  std::vector<std::string> rows = TextLines(ReadFile(t_.path() / "out.txt"));
  ASSERT_EQ(rows.size(), 25u);
  for (const auto& row : rows) EXPECT_EQ(row.size(), 80u);
}

TEST_F(LorkBinary, CgaAdapterGivesTheLowResolutionScreen) {
  Init();
  RunResult r = Run({"--headless", "--dir", "station", "--adapter", "cga", "--exit-after", "5",
                     "--snapshot", "cga.png"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto size = PngSize(t_.path() / "cga.png");
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, std::make_pair(640, 200));
}

TEST_F(LorkBinary, InitKeepsWhatTheStationChanged) {
  Init();
  WriteFile(Station() / "MAPS" / "README.TXT", "mine");
  RunResult r = Run({"--init", "station"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadFile(Station() / "MAPS" / "README.TXT"), "mine");
}

TEST_F(LorkBinary, LorkHomeNamesTheStationDirectory) {
  Init();
  RunResult r = Run({"--headless", "--exit-after", "1", "--snapshot", "home.png"},
                    {{"LORK_HOME", Station().string()}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(PngSize(t_.path() / "home.png"));
}

TEST_F(LorkBinary, KeyScriptQuitEndsTheRun) {
  Init();
  WriteFile(t_.path() / "keys", "# look, then leave\nwait 2\nquit\n");
  RunResult r = Run({"--headless", "--dir", "station", "--keys", "keys"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(LorkBinary, KeyScriptWithUnknownStepIsRefusedByLine) {
  Init();
  WriteFile(t_.path() / "keys", "# comment\nenter\nfrobnicate 3\nquit\n");
  RunResult r = Run({"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "5"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("keys:3"), std::string::npos) << r.err;
  EXPECT_EQ(LineCount(r.err), 1) << r.err;
}

TEST_F(LorkBinary, DemoRunsHeadlessAndCleansUp) {
  TempDir tmp;
  RunResult r = Run({"--demo", "--headless", "--exit-after", "5", "--snapshot", "demo.png",
                     "--screen-text", "demo.txt"},
                    {{"TMPDIR", tmp.path().string()}});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(PngSize(t_.path() / "demo.png"));
  EXPECT_EQ(TextLines(ReadFile(t_.path() / "demo.txt")).size(), 25u);
  EXPECT_TRUE(fs::is_empty(tmp.path())) << "the demo directory was left behind";
}

TEST_F(LorkBinary, RefusalsAreOneLineWithExitCode2) {
  Init();
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      // No display and no --headless.
      {{"--dir", "station"}, {}, {"no display", "--headless", "xvfb-run"}},
      {{"--headless", "--dir", "nowhere"}, {}, {"does not exist", "lork --init "}},
      // A missing default station directory is made; one that is a file is refused.
      {{"--headless"}, {{"LORK_HOME", (t_.path() / "station" / "MAPLISTS" / "MAPLIST.USA").string()}}, {"not a directory"}},
      {{"--headless", "--dir", "station", "--adapter", "vga"}, {}, {"vga", "lork --help"}},
      {{"--headless", "--dir", "station", "--clock", "25:00:00"}, {}, {"--clock", "lork --help"}},
      {{"--headless", "--dir", "station", "--exit-after", "soon"}, {}, {"--exit-after"}},
      // A limit of nothing would be no limit at all.
      {{"--headless", "--dir", "station", "--exit-after", "0"}, {}, {"--exit-after", "must be above 0"}},
      {{"--headless", "--dir", "station", "--keys", "missing-keys"}, {}, {"missing-keys"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    RunResult r = Run(c.args, c.env);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
    for (const auto& text : c.said) EXPECT_NE(r.err.find(text), std::string::npos) << r.err;
  }
}

// A first start without a TNC, the second port on COM3: the warning about
// its interrupts holds whatever the TNC is on, so no ACARS device is set up.
TEST_F(LorkBinary, FirstRunRefusesCom3ForTheSecondPortWithoutATnc) {
  Init();
  WriteFile(t_.path() / "keys",
            "text N0ABC\nenter\n"
            "text n\nenter\n"   // no TNC
            "enter\nenter\n"    // clock and time zone
            "text 3\nenter\n"   // the other port
            "enter\nenter\nenter\n"  // its device, speed and POSrate, were they asked
            "wait 2\nquit\n");
  RunResult r = Run({"--headless", "--dir", "station", "--keys", "keys"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> cfg = TextLines(ReadFile(Station() / "CFIGacar.LRK"));
  ASSERT_GE(cfg.size(), 14u);
  EXPECT_EQ(cfg[3].rfind("\"NONE\"", 0), 0u) << cfg[3];
  EXPECT_EQ(cfg[13].rfind("0,", 0), 0u) << "an ACARS device was set up: " << cfg[13];
}

// Idle on a fast clock, the program still gives the processor back: the
// longer of two runs costs hardly more than the shorter.
TEST_F(LorkBinary, IdleRunOnAFastClockSleeps) {
  Init();
  ASSERT_TRUE(files::WriteDemoConfig(Station()));
  std::string cfg = ReadFile(Station() / "CFIGacar.LRK");
  const size_t at = cfg.find("\"SIM:\"");
  ASSERT_NE(at, std::string::npos);
  cfg.replace(at, 6, "\"NONE\"");  // no TNC: nothing to do but wait
  WriteFile(Station() / "CFIGacar.LRK", cfg);
  auto run = [&](const char* seconds) {
    RunResult r = Run({"--headless", "--dir", "station", "--time-scale", "100", "--exit-after", seconds});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.cpuSeconds;
  };
  const double shortRun = run("100");  // 1 s of real time
  const double longRun = run("500");   // 5 s
  EXPECT_LT(longRun - shortRun, 0.4) << "4 s more of idling took " << longRun - shortRun << " s of CPU";
}

TEST_F(LorkBinary, HelpAndVersion) {
  RunResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: lork"), std::string::npos);
  RunResult version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("lork ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace lork::e2e
