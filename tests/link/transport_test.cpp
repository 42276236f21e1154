// The stay-up logic over a scripted transport: when attempts happen, what
// is re-sent, what is reported.
#include "link/transport.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/errors.h"

namespace lork::link {
namespace {

// The tests run a real StayUpLink over a fake pipe whose behaviour sits in a Script. The fixture
// owns the Script and the virtual clock, and the fake only holds references to both, so a test can
// change the peer between calls and then read back the bytes that arrived and the times of the
// open attempts.
struct Script {
  bool peerUp = true;       // opening succeeds
  bool drop = false;        // the next read or write says the pipe dropped
  size_t takePerWrite = SIZE_MAX;
  long budget = -1;         // bytes taken before the pipe drops; -1 no limit
  std::string wire;         // what reached the peer
  std::string toRead;
  std::vector<double> attempts;
};

class FakeTransport : public Transport {
 public:
  FakeTransport(Script& s, platform::Clock& c) : s_(s), c_(c) {}
  std::string Name() const override { return "fake"; }
  Status Open(double) override {
    // Recorded before the outcome is known, so refused attempts count too.
    s_.attempts.push_back(c_.Epoch());
    open_ = s_.peerUp;
    errorNumber_ = platform::kErrDeviceIO;
    why_ = open_ ? "" : "refused";
    return open_ ? Status::kUp : Status::kDown;
  }
  Status Progress() override { return open_ ? Status::kUp : Status::kDown; }
  ssize_t Read(char* buf, size_t n) override {
    if (!open_ || s_.drop) return -1;
    // With nothing to read this gives 0, which means an idle pipe; only -1 means a drop.
    size_t k = std::min(n, s_.toRead.size());
    s_.toRead.copy(buf, k);
    s_.toRead.erase(0, k);
    return static_cast<ssize_t>(k);
  }
  ssize_t Write(const char* buf, size_t n) override {
    if (!open_ || s_.drop) return -1;
    // The spent budget fails one write and then lifts itself, so the pipe works without limit once
    // reopened.
    if (s_.budget == 0) {
      s_.budget = -1;
      return -1;
    }
    // A takePerWrite of 0 makes the write return 0: a full pipe, not a broken one.
    size_t k = std::min(n, s_.takePerWrite);
    if (s_.budget > 0) {
      k = std::min(k, static_cast<size_t>(s_.budget));
      s_.budget -= static_cast<long>(k);
    }
    s_.wire.append(buf, k);
    return static_cast<ssize_t>(k);
  }
  void Close() override { open_ = false; }

 private:
  Script& s_;
  platform::Clock& c_;
  bool open_ = false;
};

class StayUpTest : public ::testing::Test {
 protected:
  platform::Clock clock = platform::Clock::Virtual(3600, {2024, 5, 1}, 0);
  platform::ErrorHub errors;
  Script s;
  std::string in;
  std::unique_ptr<StayUpLink> Make(bool whole) {
    auto l = std::make_unique<StayUpLink>(std::make_unique<FakeTransport>(s, clock), clock, whole);
    // Needs peerUp still true, and leaves one entry in attempts.
    EXPECT_TRUE(l->OpenFirst());
    return l;
  }
  // Steps the clock a second at a time, pumping each step.
  void Run(StayUpLink& l, int seconds) {
    for (int i = 0; i < seconds; ++i) {
      clock.Advance(1);
      l.Pump(in, 4096);
    }
  }
};

TEST_F(StayUpTest, ReopensOnAGrowingDelayAndReportsBothChanges) {
  auto l = Make(true);
  EXPECT_EQ(l->TakeLinkChange(), 0);  // up from the start
  double t0 = clock.Epoch();
  s.drop = true;
  s.peerUp = false;
  l->Pump(in, 4096);
  EXPECT_EQ(l->TakeLinkChange(), -1);
  // Taking the change clears it, so a second call reports nothing.
  EXPECT_EQ(l->TakeLinkChange(), 0);
  // Open ignores drop, but a reopened pipe would fail its first read if this stayed set.
  s.drop = false;
  s.attempts.clear();
  Run(*l, 200);
  std::vector<double> gaps;
  double last = t0;
  for (double a : s.attempts) {
    gaps.push_back(a - last);
    last = a;
  }
  // The delay doubles up to 30 s. These ten gaps add up to 181 s, so they fit in the 200 s run.
  std::vector<double> expect = {1, 2, 4, 8, 16, 30, 30, 30, 30, 30};
  ASSERT_GE(gaps.size(), expect.size());
  gaps.resize(expect.size());
  EXPECT_EQ(gaps, expect);
  // Back: reported, and the delay starts from 1 s again after the next drop.
  s.peerUp = true;
  // The last refusal came at 181 s and the next attempt is due at 211 s, inside these 30 s.
  Run(*l, 30);
  EXPECT_EQ(l->TakeLinkChange(), +1);
  EXPECT_TRUE(l->Up());
  s.drop = true;
  l->Pump(in, 4096);
  EXPECT_EQ(l->TakeLinkChange(), -1);
  EXPECT_EQ(l->RetryDelay(), 1);
}

TEST_F(StayUpTest, WritesWhileDownGoOutInOrderOnceBack) {
  auto l = Make(true);
  s.drop = true;
  s.peerUp = false;
  l->Pump(in, 4096);
  s.drop = false;
  EXPECT_TRUE(l->Send("one,"));
  EXPECT_TRUE(l->Send("two,"));
  l->SendFirst("first,");
  // Attempts fall 1, 3 and 7 s after the drop, all refused; the one at 15 s finds the peer back.
  Run(*l, 10);
  EXPECT_EQ(s.wire, "");
  EXPECT_TRUE(l->Send("three"));
  s.peerUp = true;
  Run(*l, 30);
  EXPECT_EQ(s.wire, "first,one,two,three");
  EXPECT_EQ(l->Queued(), 0u);
}

TEST_F(StayUpTest, PartlyWrittenMessageGoesAgainWholeOrContinues) {
  for (bool whole : {true, false}) {
    s = Script{};
    auto l = Make(whole);
    s.budget = 2;  // two bytes reach the peer, then the pipe drops
    // The drop happens inside Send, which still returns true because the message stays queued.
    EXPECT_TRUE(l->Send("ABCDEF"));
    EXPECT_EQ(s.wire, "AB");
    EXPECT_EQ(l->TakeLinkChange(), -1);
    Run(*l, 2);
    EXPECT_EQ(l->TakeLinkChange(), +1);
    // A whole resend repeats AB before the full message; otherwise only CDEF follows.
    EXPECT_EQ(s.wire, whole ? "ABABCDEF" : "ABCDEF") << whole;
  }
}

TEST_F(StayUpTest, SlowPeerTakesTheRestLater) {
  auto l = Make(true);
  s.takePerWrite = 0;
  EXPECT_TRUE(l->Send("GHIJKL"));
  EXPECT_EQ(l->Queued(), 6u);
  s.takePerWrite = 4;
  l->Pump(in, 4096);
  // One Pump keeps writing until the queue is empty, here 4 bytes and then 2.
  EXPECT_EQ(s.wire, "GHIJKL");
  EXPECT_EQ(l->Queued(), 0u);
}

TEST_F(StayUpTest, QueueIsBoundedAndSaysSo) {
  auto l = Make(false);
  s.drop = true;
  s.peerUp = false;
  l->Pump(in, 4096);
  std::string chunk(1000, 'x');
  size_t accepted = 0;
  while (l->Send(chunk)) accepted += chunk.size();
  EXPECT_LE(accepted, StayUpLink::kMaxQueue);
  // A chunk is refused as a whole, so the total may stop up to one chunk short of the limit.
  EXPECT_GT(accepted, StayUpLink::kMaxQueue - chunk.size() - 1);
}

// A TNC that is off at start is found once it is switched on, and what
// was written meanwhile reaches it.
TEST_F(StayUpTest, FirstOpenFailureIsRetriedLikeADrop) {
  s.peerUp = false;
  // Built by hand because Make expects the first open to succeed.
  StayUpLink l(std::make_unique<FakeTransport>(s, clock), clock, true);
  const double t0 = clock.Epoch();
  EXPECT_FALSE(l.OpenFirst());
  EXPECT_FALSE(l.Closed());
  EXPECT_EQ(l.Trouble(), "refused, retrying every 1 s");
  EXPECT_TRUE(l.Send("early"));
  Run(l, 3);
  EXPECT_EQ(l.Trouble(), "refused, retrying every 4 s");
  s.peerUp = true;
  Run(l, 4);
  EXPECT_TRUE(l.Up());
  EXPECT_EQ(l.Trouble(), "");
  // Unlike a link that is up from the start, a late first open is reported as a change.
  EXPECT_EQ(l.TakeLinkChange(), +1);
  EXPECT_EQ(s.wire, "early");
  EXPECT_EQ(s.attempts, (std::vector<double>{t0, t0 + 1, t0 + 3, t0 + 7}));
}

TEST_F(StayUpTest, ReadsUpToTheLimitAndKeepsTheRest) {
  auto l = Make(false);
  s.toRead = std::string(10000, 'r');
  l->Pump(in, 6000);
  // The limit cuts the read short, and the other 4000 bytes stay in the transport.
  EXPECT_EQ(in.size(), 6000u);
  EXPECT_EQ(s.toRead.size(), 4000u);
}

}  // namespace
}  // namespace lork::link
