/*
 * Runs the whole program, or single main-loop passes, and reads the outcome from the shared state.
 * Some tests call Run, which starts up and loops by itself; the others call StartDisplay first and
 * then MainLoopPass, so that the effect of one pass can be seen. The fixture supplies the clock,
 * so a test can step it and compare times closely.
 */
#include <gtest/gtest.h>

#include "core/run.h"
#include "core/text.h"
#include "stations/table.h"
#include "support/fixture.h"

namespace lork {
namespace {

using test::Fixture;
using test::FixtureOptions;

// The start is 4 s before midnight and the limit 10 s, so the clock restarts at 0 on the way and
// should read 6 at the end. A limit kept as a plain time of day, 86396 + 10 = 86406, would never
// be reached.
TEST(Run, EndsAfterItsProgramTimeAlsoAcrossMidnight) {
  FixtureOptions o;
  o.startSeconds = 86400 - 4;
  Fixture f(o);
  f.UseShippedData();
  EXPECT_EQ(core::Run(f.lk, {"", 10}), 0);
  const double now = f.pf.clock.Now();
  EXPECT_GE(now, 6);
  EXPECT_LT(now, 6.5);
  EXPECT_FALSE(f.lk.core.endProgram);  // ended by the limit, not the quit
}

TEST(Run, EndsWhenThePlatformAsks) {
  Fixture f;
  f.pf.exitRequested = true;
  f.UseShippedData();
  EXPECT_EQ(core::Run(f.lk, {}), 0);
}

TEST(Run, ClosingTheWindowQuits) {
  struct Closing : platform::Presenter {
    void Present(const platform::Screen&) override { ++shown; }
    bool CloseRequested() const override { return shown > 3; }
    int shown = 0;
  };
  Fixture f;
  f.pf.presenter = std::make_unique<Closing>();
  f.UseShippedData();
  EXPECT_EQ(core::Run(f.lk, {}), 0);
  EXPECT_TRUE(f.lk.core.endProgram);  // through the quit command
}

TEST(Run, QuitAtTheRedPanelEndsTheRunNormally) {
  Fixture f;
  f.lk.cfg.tncPortUsed = -1;
  struct Broken : platform::MemoryPort {
    int BytesWaiting() override { throw std::runtime_error("broken"); }
  };
  core::StartDisplay(f.lk);
  // The port goes in after StartDisplay, so its exception is thrown during a main-loop pass. The
  // keys that answer it are queued before the loop starts.
  f.lk.tnc.tncPort = std::make_unique<Broken>();
  f.lk.cfg.tncPortUsed = -1;
  f.keys.Type("Q");
  f.keys.Push("\r");
  while (!core::RunEnding(f.lk)) core::MainLoopPass(f.lk);
  EXPECT_TRUE(f.lk.core.endProgram);
  EXPECT_EQ(f.lk.core.exitCode, 0);
}

TEST(MainLoop, IdlesOnlyWhenNothingHappened) {
  Fixture f;
  core::StartDisplay(f.lk);
  core::MainLoopPass(f.lk);  // the first periodic pass
  double before = f.pf.clock.Now();
  core::MainLoopPass(f.lk);
  // A quiet pass costs one idle step, and the tolerance covers rounding in the difference of two
  // clock readings. With a key waiting, below, the clock must not move at all.
  EXPECT_NEAR(f.pf.clock.Now() - before, platform::Platform::kIdleSeconds, 1e-6);
  f.keys.Push("a");
  before = f.pf.clock.Now();
  core::MainLoopPass(f.lk);
  EXPECT_DOUBLE_EQ(f.pf.clock.Now(), before);
}

TEST(MainLoop, QueuedCommandLeavesTheTypedKeyForTheNextPass) {
  Fixture f;
  core::StartDisplay(f.lk);
  f.keys.Push("a");
  f.lk.core.pendingKey = "Z";  // a command that reads no keys of its own
  // The queued command uses up this pass, so the typed letter is still waiting after it. The
  // second pass reads it.
  core::MainLoopPass(f.lk);
  EXPECT_EQ(f.lk.core.pendingKey, "");
  EXPECT_EQ(f.keys.Waiting(), 1u);
  core::MainLoopPass(f.lk);
  EXPECT_EQ(f.keys.Waiting(), 0u);
}

struct TncCase {
  const char* name;
  std::string bytes;
  double used;
  std::string device;
  bool handled;
};

class TncInput : public ::testing::TestWithParam<TncCase> {};

TEST_P(TncInput, IsHandledWhenALineIsWaitingOrLikely) {
  const TncCase& tc = GetParam();
  Fixture f;
  core::StartDisplay(f.lk);
  auto port = std::make_unique<platform::MemoryPort>();
  auto* p = port.get();
  f.lk.tnc.tncPort = std::move(port);
  f.lk.cfg.tncPortUsed = tc.used;
  f.lk.cfg.portDevice = tc.device;
  p->Inject(tc.bytes);
  // No periodic pass this time: its beacon dialogue would read the TNC too.
  f.lk.core.nextPeriodicTime = f.pf.clock.Now();
  core::MainLoopPass(f.lk);
  EXPECT_EQ(f.lk.core.packetsHeard > 0, tc.handled);
}

// Ten waiting bytes are enough, and so is a carriage return: A>B:12345 has 9 bytes and stays
// unread, one more digit makes 10, and A>B:1 with its return is handled at 6. The last two cases
// hold whole lines but stay unread, as the port is unused (0 for no, -1 for yes) or serves the
// GPS.
INSTANTIATE_TEST_SUITE_P(Rule, TncInput,
                         ::testing::Values(TncCase{"NineBytesOfALine", "A>B:12345", -1, "TNC", false},
                                           TncCase{"TenBytes", "A>B:123456", -1, "TNC", true},
                                           TncCase{"ShortWholeLine", "A>B:1\r", -1, "TNC", true},
                                           TncCase{"PortNotUsed", "A>B:1\rA>B:1234567\r", 0, "TNC", false},
                                           TncCase{"PortSharedWithGps", "A>B:1\rA>B:1234567\r", -1, "GPS", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainLoop, MissingOrClosedSecondPortIsSkippedSilently) {
  Fixture f;
  core::StartDisplay(f.lk);
  f.lk.cfg.transmitEnabled = 0;  // no sending notices on the status line
  for (int i = 0; i < 3; ++i) core::MainLoopPass(f.lk);
  auto closed = std::make_unique<platform::MemoryPort>();
  // The literal is split because a hex escape takes in every hex digit that follows: in one piece,
  // \x012 would be a single character.
  closed->Inject("\x01" "2.ABC");
  closed->Close();
  f.lk.tnc.port2 = std::move(closed);
  for (int i = 0; i < 3; ++i) core::MainLoopPass(f.lk);
  EXPECT_EQ(f.lk.core.lastError, 0);
  EXPECT_EQ(f.pf.errors.last, 0);
  EXPECT_TRUE(f.speaker.tones.empty());
  EXPECT_EQ(f.Text(1, 52, 29), Spaces(29));
}

TEST(MainLoop, HeldGpsUpdateIsStoredAfterItsHoldTime) {
  Fixture f;
  core::StartDisplay(f.lk);
  f.lk.cfg.transmitEnabled = 0;  // the beacon dialogue would let time go by
  auto& c = f.lk.core;
  auto& st = f.lk.stations;
  st.positCount = 1;
  // The two records differ only in the latitude. It fills columns 26 to 33, after 10 for the name
  // and 15 up to the slash, so those columns show which record the table holds.
  st.PositsTable[1] = PadTo("N0CALL-9  " "000000 @000000/3859.00N/07630.00W>", 80);
  c.gpsHoldIndex = 1;
  c.gpsHoldRecord = PadTo("N0CALL-9  " "000000 @000000/3900.00N/07630.00W>", 80);
  c.gpsHoldTime = f.pf.clock.Now();
  f.lk.gps.gpsPosTaken = true;

  f.Advance(2);
  core::MainLoopPass(f.lk);
  // Two seconds are too short. The pass at 2.5 s stores the record in slot 1 and sets the index to
  // -1, meaning nothing is held.
  EXPECT_EQ(c.gpsHoldIndex, 1);

  f.Advance(0.5);
  core::MainLoopPass(f.lk);
  EXPECT_EQ(c.gpsHoldIndex, -1);
  EXPECT_EQ(c.gpsHoldTime, 0);
  EXPECT_FALSE(f.lk.gps.gpsPosTaken);
  EXPECT_EQ(st.curPosit, 1);
  EXPECT_EQ(Cols(st.PositsTable[1], 26, 33), "3900.00N");
}

}  // namespace
}  // namespace lork
