#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/run.h"
#include "core/text.h"
#include "support/fixture.h"

namespace lork {
namespace {

using test::Fixture;
using test::FixtureOptions;

// Times of day at which the periodic pass ran during `seconds` of loop
// passes (it is the only writer of nextPeriodicTime).
std::vector<double> PeriodicTimes(Fixture& f, double seconds) {
  std::vector<double> at;
  double last = f.lk.core.nextPeriodicTime, gone = 0, prev = f.pf.clock.Now();
  while (gone < seconds) {
    core::MainLoopPass(f.lk);
    const double now = f.pf.clock.Now();
    gone += now >= prev ? now - prev : now + 86400 - prev;
    prev = now;
    if (f.lk.core.nextPeriodicTime != last) {
      last = f.lk.core.nextPeriodicTime;
      at.push_back(now);
    }
  }
  return at;
}

double Gap(double from, double to) { return to >= from ? to - from : to + 86400 - from; }

TEST(PeriodicPass, RunsEveryFourAndAHalfToFiveAndAHalfSeconds) {
  Fixture f;
  core::StartDisplay(f.lk);
  f.lk.cfg.transmitEnabled = 0;  // the TNC dialogue of a beacon takes time of its own
  const auto at = PeriodicTimes(f, 120);
  ASSERT_GE(at.size(), 21u);
  bool varied = false;
  for (size_t i = 1; i < at.size(); ++i) {
    const double gap = Gap(at[i - 1], at[i]);
    EXPECT_GE(gap, 4.5) << i;
    EXPECT_LE(gap, 5.51) << i;
    if (std::fabs(gap - Gap(at[0], at[1])) > 0.05) varied = true;
  }
  EXPECT_TRUE(varied) << "the random offset should move the passes";
}

TEST(PeriodicPass, KeepsItsPaceAcrossMidnight) {
  FixtureOptions o;
  o.startSeconds = 86400 - 20;
  Fixture f(o);
  core::StartDisplay(f.lk);
  const auto at = PeriodicTimes(f, 60);
  ASSERT_GE(at.size(), 11u);
  bool sawMorning = false;
  for (size_t i = 1; i < at.size(); ++i) {
    const double gap = Gap(at[i - 1], at[i]);
    EXPECT_LE(gap, 5.51) << i;
    // The first pass after the clock restarts may come early; from then on
    // the usual pace holds.
    if (at[i - 1] < 43200) {
      EXPECT_GE(gap, 4.5) << i;
      sawMorning = true;
    }
  }
  EXPECT_TRUE(sawMorning);
  EXPECT_LT(f.lk.core.nextPeriodicTime, 86400 / 2);
}

struct LoadCase {
  double elapsed;
  int packets;
  bool dozing;
  std::string text;  // at row 25 from column 56; empty: hidden
  int colour;
};

class ChannelLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ChannelLoad, ShowsAndHidesByLoad) {
  const LoadCase& lc = GetParam();
  Fixture f;
  core::StartDisplay(f.lk);
  auto& c = f.lk.core;
  c.dozing = lc.dozing;
  const double now = f.pf.clock.Now();
  c.channelLoadTime = now - lc.elapsed;
  c.packetsHeard = lc.packets;
  core::ChannelLoadReport(f.lk);

  EXPECT_EQ(f.Text(25, 56, 25), PadTo(lc.text, 25));
  EXPECT_EQ(f.Pixel(440, 345), lc.text.empty() ? 0 : lc.colour);
  EXPECT_EQ(f.Pixel(639, 340), lc.text.empty() ? 0 : lc.colour);
  EXPECT_EQ(c.channelLoadTime, now);
  EXPECT_EQ(c.packetsHeard, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Loads, ChannelLoad,
    ::testing::Values(LoadCase{100, 20, false, " Channel Load is at 40%", 10},
                      LoadCase{100, 35, false, " Channel Load is at 70%", 14},
                      LoadCase{100, 46, false, " Channel Load is at 92%", 12},
                      LoadCase{60, 45, false, " Channel Load is at 150%", 12},
                      LoadCase{100, 15, false, "", 0},    // exactly 30 %: hidden
                      LoadCase{100, 40, true, "", 0},     // dozing
                      LoadCase{600, 900, false, "", 0},   // the last report is too old
                      LoadCase{-500, 40, false, "", 0}),  // the clock restarted
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(PeriodicPass, ScreenSaverAfterFiveQuietMinutes) {
  Fixture f;
  core::StartDisplay(f.lk);
  auto& c = f.lk.core;
  f.lk.cfg.screenSaver = -1;
  c.lastKeyTime = f.pf.clock.Now() - 299;
  core::PeriodicPass(f.lk);
  EXPECT_NE(f.Text(1, 1, 12), "ScrnSaved...");
  c.lastKeyTime = f.pf.clock.Now() - 301;
  core::PeriodicPass(f.lk);
  EXPECT_EQ(f.Text(1, 1, 12), "ScrnSaved...");
}

TEST(PeriodicPass, TimedSteps) {
  Fixture f;
  core::StartDisplay(f.lk);
  auto& lk = f.lk;
  lk.cfg.transmitEnabled = 0;  // only the alarm sounds
  const double now = f.pf.clock.Now();
  lk.stations.alarmPosit = 4;
  lk.cfg.hfBand = -1;
  lk.cfg.fadeGray = 0;
  lk.tx.fadeStartTime = now - 10000;
  lk.cfg.netDataPath = "\\NET\\";
  lk.cfg.netPeriod = 60;
  lk.files.netLastSave = now - 61;
  lk.gps.gpsPosTaken = true;
  lk.core.lastTncLineTime = now - 10;
  core::PeriodicPass(lk);

  // The alarm sounds on every pass and centres once.
  EXPECT_EQ(f.speaker.tones.size(), 16u);
  EXPECT_TRUE(lk.stations.alarmShown);
  EXPECT_EQ(lk.stations.curPosit, 4);
  EXPECT_EQ(lk.core.bandFactor, 2);
  EXPECT_EQ(lk.cfg.fadeGray, -1);
  EXPECT_EQ(lk.files.netLastSave, now);
  EXPECT_EQ(lk.core.errorContext, "\\NET\\LORK.DAT");
  EXPECT_FALSE(lk.gps.gpsPosTaken);

  // A fresh TNC line keeps the GPS position; the shared file waits its period.
  lk.gps.gpsPosTaken = true;
  lk.core.lastTncLineTime = now;
  lk.core.errorContext = "COMM";
  lk.stations.curPosit = 7;
  core::PeriodicPass(lk);
  EXPECT_TRUE(lk.gps.gpsPosTaken);
  EXPECT_EQ(lk.core.errorContext, "COMM");
  EXPECT_EQ(lk.stations.curPosit, 7);
  EXPECT_EQ(f.speaker.tones.size(), 32u);
}

// The MASTER's shared file goes where the operator's path says, inside
// the station directory or not.
TEST(PeriodicPass, MasterWritesTheSharedFileToTheTypedDirectory) {
  Fixture f;
  core::StartDisplay(f.lk);
  auto& lk = f.lk;
  lk.cfg.transmitEnabled = 0;
  test::TempDir outside;
  const std::filesystem::path net = outside.path() / "net";
  std::filesystem::create_directories(net);
  lk.cfg.masterSlaveRole = 1;
  lk.cfg.netDataPath = net.string();  // typed without a closing "/"
  lk.cfg.netPeriod = 60;
  lk.files.netLastSave = f.pf.clock.Now() - 61;
  core::PeriodicPass(lk);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(net)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"LORK.DAT"});
}

}  // namespace
}  // namespace lork
