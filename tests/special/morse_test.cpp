// Morse output: International timing from cwSpeed, the character table,
// and the wait while it plays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/run.h"
#include "core/text.h"
#include "special/morse.h"
#include "support/fixture.h"

namespace lork::special {
namespace {

using platform::headless::ToneRecord;

constexpr double kTicks = 18.2;

// The recorded tones as (pitch, milliseconds), silences merged as played.
std::vector<std::pair<double, long>> Played(const test::Fixture& f) {
  std::vector<std::pair<double, long>> out;
  for (const ToneRecord& t : f.speaker.tones) out.push_back({t.hz, std::lround(t.ticks / kTicks * 1000)});
  return out;
}

TEST(Morse, ParisAtTwentyWordsAMinuteHasTheStandardElements) {
  test::Fixture f;
  f.lk.cfg.cwSpeed = 20;
  const double before = f.pf.clock.Now();
  SendMorse(f.lk, "PARIS");
  // P .--.  A .-  R .-.  I ..  S ...   (dot 60 ms, dash 180, gaps 60 / 180)
  const std::vector<std::pair<double, long>> want = {
      {800, 60},  {0, 60}, {800, 180}, {0, 60}, {800, 180}, {0, 60}, {800, 60}, {0, 180},
      {800, 60},  {0, 60}, {800, 180}, {0, 180},
      {800, 60},  {0, 60}, {800, 180}, {0, 60}, {800, 60}, {0, 180},
      {800, 60},  {0, 60}, {800, 60},  {0, 180},
      {800, 60},  {0, 60}, {800, 60},  {0, 60}, {800, 60}, {0, 180}};
  EXPECT_EQ(Played(f), want);
  // The program waits the tones out: "PARIS" with its last letter space.
  EXPECT_NEAR(f.pf.clock.Now() - before, 46 * 0.06, 1e-6);
  EXPECT_EQ(f.Text(1, 60, 20), " Paused - Sending CW");
}

TEST(Morse, AWordIsFiftyUnitsWithItsSpace) {
  double units = 0;
  for (const CwTone& t : MorseTones("PARIS ")) units += t.units;
  EXPECT_EQ(units, 50);
  EXPECT_EQ(MorseTones("paris "), MorseTones("PARIS "));
}

TEST(Morse, SpeedBelowFiveIsRaisedAndKept) {
  test::Fixture f;
  f.lk.cfg.cwSpeed = 3;
  SendMorse(f.lk, "E");
  EXPECT_EQ(f.lk.cfg.cwSpeed, 5);
  ASSERT_FALSE(f.speaker.tones.empty());
  EXPECT_NEAR(f.speaker.tones[0].ticks, 0.24 * kTicks, 1e-9);  // 1.2 / 5 s
}

TEST(Morse, CharactersOutsideTheTableAreSkipped) {
  EXPECT_EQ(MorseTones("de N0CALL-1"), MorseTones("de N0CALL1"));
  EXPECT_TRUE(MorseTones("-#\x01\xff").empty());
  for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,=/?"))
    EXPECT_FALSE(MorsePattern(c).empty()) << c;
}

TEST(Morse, AnEndingRunStopsTheWait) {
  test::Fixture f;
  f.pf.exitRequested = true;
  const double before = f.pf.clock.Now();
  SendMorse(f.lk, std::string(200, '0'));
  EXPECT_LT(f.pf.clock.Now() - before, 1);
}

}  // namespace
}  // namespace lork::special
