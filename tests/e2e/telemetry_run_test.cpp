// The telemetry page end to end: a capture with definitions and packets of
// a telemetry station, Alt-T from a key script, the page as its text.
#include <gtest/gtest.h>

#include "lork_run.h"

namespace lork::e2e {
namespace {

TEST(TelemetryRun, PageShowsTheCapturedPacketsScaledAndLabelled) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  // Repeated, since what arrives while the TNC is initialised is not decoded.
  std::string capture;
  for (int i = 0; i < 5; ++i)
    capture +=
        "N0TLM>LORK:N0TLM    :PARM.Batt,Solar,Temp,Wind,Rain,Door,Pump\r\n"
        "N0TLM>LORK:N0TLM    :UNIT.Volts,Amps,degF,mph,in,open,on\r\n"
        "N0TLM>LORK:N0TLM    :EQNS.0,0.1,0,0,1,-5,0.01,0,-10,0,0,0,1,1,1\r\n"
        "N0TLM>LORK:N0TLM    :BITS.11000000,Hilltop site{3\r\n"
        "N0TLM>LORK:T#00" + std::to_string(i + 1) + ",120,010,150,033,000,11110000\r\n";
  WriteFile(t.path() / "station" / "cap.txt", capture);
  WriteFile(t.path() / "keys",
            "wait 1\ntext n0test\nenter\ntext FILE:cap.txt:0.5\nenter\n"
            "enter\nenter\nenter\nenter\nenter\nenter\nenter\n"
            // CONTROLS FILTERS Other/BCNS: packets other than positions listed.
            "key C\nkey F\nkey O\n"
            "wait 60\nalt-t\nwait 1\nscreen-text tlm.txt\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "120"};
  run.cwd = t.path();
  RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const std::vector<std::string> rows = TextLines(ReadFile(t.path() / "tlm.txt"));
  ASSERT_GE(rows.size(), 8u);
  auto trimmed = [&](size_t row) {
    std::string s = rows[row - 1];
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  EXPECT_EQ(trimmed(2), "   LORK TELEMETRY FOR Hilltop site");
  EXPECT_EQ(trimmed(4), "SER TIME Batt     Solar   Temp  Wind  Rain  Door Pump Pump PumpPumpPumpPumpPump");
  EXPECT_EQ(trimmed(5), "         Volts    Amps    degF  mph   in    open on   on   on  on  on  on  on");
  EXPECT_EQ(trimmed(6), "--- ---- -------- ------- ----- ----- ----- ---- ---- ---- --- --- --- --- ---");
  // Short lists repeat their last field; the stamp is the time of receipt.
  EXPECT_EQ(rows[6].substr(0, 4), "005 ");
  EXPECT_EQ(rows[6].substr(8), "  12       5       215   0     1    Door Pump ...  ... PumpPumpPumpPump ");
  EXPECT_EQ(rows[7].substr(0, 4), "004 ");
}

}  // namespace
}  // namespace lork::e2e
