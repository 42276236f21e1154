// The CONTROLS menu: every switch, the key it hands back, and the side
// effects of the BANDS, FILTERS and CW COMMANDS sub-menus.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/run.h"
#include "core/text.h"
#include "special/controls.h"
#include "special/morse.h"
#include "support/fixture.h"

namespace lork::special {
namespace {

// Feeds scripted keystrokes to the CONTROLS menu and checks what it leaves behind: the key handed
// back, the changed settings and their effects on the TNC, the transmit timers and the speaker.
// The tests queue their keys first, because the menu reads its answers from that queue as it runs.
// Settings use 0 for off and -1 for on. State lives in one fixture per test, so successive runs
// within a test build on each other.
class Controls : public ::testing::Test {
 protected:
  Controls() {
    core::StartDisplay(lk);
    lk.cfg.tncPortUsed = -1;  // transmission stays switchable
    lk.stations.PositsTable[0] = PadTo("N0CALL-9  141200 @141200z3900.00N/07700.00W-", 80);
  }
  // The menu answered with `keys`; gives the key handed back.
  std::string Run(const std::string& keys) {
    f.keys.Type(keys);
    // A value the menu does not return in these tests, so an answer left untouched shows up as a
    // mismatch.
    std::string answer = "?";
    ControlsMenu(lk, answer);
    return answer;
  }
  test::Fixture f;
  Lork& lk = f.lk;
};

// The flag is reached through a function returning a reference, so one entry reads the live
// setting both before and after the menu runs.
struct Switch {
  const char* keys;
  std::function<double&(Lork&)> flag;
};

TEST_F(Controls, EverySwitchTogglesItsSettingAndHandsBackItsKey) {
  const Switch switches[] = {
      {"D", [](Lork& l) -> double& { return l.cfg.deadReckoning; }},
      {"K", [](Lork& l) -> double& { return l.map.kmUnits; }},
      {"L", [](Lork& l) -> double& { return l.cfg.logEnabled; }},
      {"U", [](Lork& l) -> double& { return l.cfg.uplinksEnabled; }},
      {"X", [](Lork& l) -> double& { return l.cfg.transmitEnabled; }},
      {"B2", [](Lork& l) -> double& { return l.cfg.twoPortMode; }},
      {"FD", [](Lork& l) -> double& { return l.cfg.directOnly; }},
      {"FF", [](Lork& l) -> double& { return l.cfg.fadeGray; }},
      {"FG", [](Lork& l) -> double& { return l.cfg.gdinto; }},
      {"FH", [](Lork& l) -> double& { return l.cfg.gateFilter; }},
      {"FJ", [](Lork& l) -> double& { return l.cfg.junkFilter; }},
      {"FP", [](Lork& l) -> double& { return l.cfg.posFilterFine; }},
  };
  for (const Switch& s : switches) {
    const double before = s.flag(lk);
    // The key handed back is the last one typed: "FD" goes through FILTERS and answers "D".
    EXPECT_EQ(Run(s.keys), std::string(1, s.keys[std::string(s.keys).size() - 1])) << s.keys;
    EXPECT_EQ(s.flag(lk), before == 0 ? -1 : 0) << s.keys;
    // A second run must restore the starting value, which also leaves the setting as it was for
    // later entries.
    Run(s.keys);
    EXPECT_EQ(s.flag(lk), before) << s.keys;
  }
  EXPECT_EQ(Run("Z"), "Z");  // any other key: nothing switched
}

TEST_F(Controls, TheCommandKeyOpensTheMenuAndFollowsItsAnswer) {
  lk.cfg.posFilterFine = 0;
  f.keys.Type("CFP");  // FILTERS PosFltr: the POSITS list follows
  // The passes are capped at three so that a menu which does not lead to POSITS fails the test
  // instead of looping forever.
  for (int i = 0; i < 3 && lk.core.screenName != "POSITS"; ++i) core::MainLoopPass(lk);
  EXPECT_EQ(lk.cfg.posFilterFine, -1);
  EXPECT_EQ(lk.core.screenName, "POSITS");
}

TEST_F(Controls, ModernFormatsReaddressTheTnc) {
  lk.cfg.modernFormats = 0;
  Run("M");
  EXPECT_EQ(lk.cfg.modernFormats, -1);
  const std::string modern = lk.tnc.unprotoCommand;
  Run("M");
  EXPECT_EQ(lk.cfg.modernFormats, 0);
  EXPECT_EQ(lk.tnc.unprotoCommand, "UN LORK");
  EXPECT_NE(modern, lk.tnc.unprotoCommand);
}

TEST_F(Controls, SwitchesWithSideEffects) {
  lk.tx.netMinimizedTime = 500;
  lk.cfg.transmitEnabled = 0;
  Run("X");
  EXPECT_EQ(lk.tx.netMinimizedTime, 0);  // on by hand ends the NET-minimize hold

  lk.cfg.fadeGray = -1;
  // Moving the clock on keeps a start time left over from the set-up from passing as the new one.
  f.Advance(100);
  Run("FF");
  EXPECT_EQ(lk.tx.fadeStartTime, f.pf.clock.Now());

  lk.cfg.junkFilter = 0;
  Run("FJ");
  EXPECT_EQ(RTrim(f.Text(lk.core.textRows, 2, 79)),
            "The JUNK filter will slow packet processing.  May be a problem on slow PC's...");

  lk.cfg.showOthers = -1;
  lk.cfg.logEnabled = -1;
  Run("FO");
  EXPECT_EQ(lk.cfg.logEnabled, 0);  // other beacons off: logging off too
  lk.cfg.dxClusterMode = -1;
  Run("FO");
  EXPECT_EQ(lk.cfg.showOthers, -1);
  EXPECT_EQ(lk.cfg.dxClusterMode, 0);
}

TEST_F(Controls, BandsMoveTheRelayPath) {
  struct Case {
    const char* keys;
    std::string pathBefore, pathAfter;
    double hf;
  } cases[] = {
      {"BH", " VIA RELAY", "", -1},
      {"BV", "", " VIA RELAY", 0},
      {"BV", " VIA WIDE2-2", " VIA WIDE2-2", 0},
      {"BH", " VIA WIDE2-2", " VIA WIDE2-2", -1},
  };
  // The path is set afresh for each case but hfBand carries over, so the order matters: the third
  // case finds the band already at 0. Only the plain RELAY path is dropped or added; WIDE2-2
  // survives both keys.
  for (const Case& c : cases) {
    lk.cfg.digiPath = c.pathBefore;
    EXPECT_EQ(Run(c.keys), std::string(1, c.keys[1]));
    EXPECT_EQ(lk.cfg.digiPath, c.pathAfter) << c.keys << " from '" << c.pathBefore << "'";
    EXPECT_EQ(lk.cfg.hfBand, c.hf) << c.keys;
  }
}

TEST_F(Controls, CwCommands) {
  Run("WE");
  EXPECT_EQ(lk.cfg.cwEnabled, -1);
  Run("WD");
  EXPECT_EQ(lk.cfg.cwEnabled, 0);

  lk.cfg.dxClusterMode = 0;
  Run("WF");
  EXPECT_EQ(lk.cfg.cwFreqDx, 0);  // only in DX cluster mode
  lk.cfg.dxClusterMode = -1;
  Run("WF");
  EXPECT_EQ(lk.cfg.cwFreqDx, -1);

  Run("WS20\r");
  EXPECT_EQ(lk.cfg.cwSpeed, 20);

  // The test call without its SSID's "-", at the speed just set.
  Run("WT");
  std::vector<platform::headless::ToneRecord> want;
  // At 20 words a minute one Morse unit lasts 1.2 / 20 = 0.06 seconds, and the PC timer runs at
  // 18.2 ticks a second, so one unit is about 1.09 ticks.
  for (const CwTone& t : MorseTones("test de N0CALL9")) want.push_back({t.hz, t.units * 0.06 * 18.2});
  // The speaker has recorded since the test began, so equal counts also show that the earlier CW
  // commands made no sound.
  ASSERT_EQ(f.speaker.tones.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(f.speaker.tones[i].hz, want[i].hz) << i;
    EXPECT_NEAR(f.speaker.tones[i].ticks, want[i].ticks, 1e-9) << i;
  }
}

}  // namespace
}  // namespace lork::special
