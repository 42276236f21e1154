// Random keys on a busy station: the demo station with the shipped maps, a
// table of every kind of record and the map up, then a few thousand keys of
// a fixed seed. Whatever the keys do, the tables keep their shapes, the
// screen name stays sane and nothing escapes the main loop.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <random>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "core/views.h"
#include "files/settings.h"
#include "receive/dispatch.h"
#include "stations/table.h"
#include "support/busy_station.h"
#include "support/fixture.h"
#include "support/table_checks.h"

namespace lork {
namespace {

// The keys of a seed, handed out as the program polls, with pauses of
// program time between some of them. Q is always answered with Enter, so
// the quit question sends the program back to work.
class MonkeyKeys : public platform::Keyboard {
 public:
  MonkeyKeys(platform::Clock& clock, uint32_t seed, int count, volatile std::sig_atomic_t* over)
      : clock_(clock), rng_(seed), left_(count), over_(over) {}

  std::string Poll() override {
    if (clock_.Now() < pauseUntil_ && !AcrossMidnight()) {
      // A loop that polls without letting time go by would never end.
      if (clock_.Now() == lastEmptyPoll_) {
        if (++emptyPolls_ > 200000) ADD_FAILURE() << "keyboard polled without the clock moving";
        if (emptyPolls_ > 200000) throw std::runtime_error("stuck");
      } else {
        emptyPolls_ = 0;
      }
      lastEmptyPoll_ = clock_.Now();
      return {};
    }
    if (!queued_.empty()) return Take();
    if (left_ <= 0) {
      *over_ = 1;  // out of keys: every wait still open gives up
      return {};
    }
    --left_;
    ++driven;
    // Enter and Esc come often, as they end most questions.
    const size_t roll = Pick(100);
    const std::string k = roll < 15 ? "\r" : roll < 20 ? "\x1b" : keys_[Pick(keys_.size())];
    queued_.push_back(k);
    if (k == "Q" || k == "q") queued_.push_back("\r");
    // Now and then a pause: some prompts wait for the 20 s timeout.
    const size_t pause = Pick(100);
    if (pause < 8) pauseUntil_ = clock_.Now() + 0.2 + Pick(30);
    else if (pause < 30) pauseUntil_ = clock_.Now() + 0.05;
    return Take();
  }

  bool Done() const { return left_ <= 0 && queued_.empty(); }
  bool Paused() const { return clock_.Now() < pauseUntil_ && !AcrossMidnight(); }
  double PauseLeft() const { return pauseUntil_ - clock_.Now(); }
  size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  int driven = 0;

 private:
  bool AcrossMidnight() const { return pauseUntil_ - clock_.Now() > 3600; }
  std::string Take() {
    std::string k = queued_.front();
    queued_.erase(queued_.begin());
    return k;
  }

  platform::Clock& clock_;
  std::mt19937 rng_;
  int left_;
  volatile std::sig_atomic_t* over_;
  std::vector<std::string> keys_ = test::AllKeys();
  std::vector<std::string> queued_;
  double pauseUntil_ = 0, lastEmptyPoll_ = -1;
  int emptyPolls_ = 0;
};

void ExpectSane(const Lork& lk) {
  ASSERT_EQ(test::TableFault(lk), "");
  const std::string& name = lk.core.screenName;
  ASSERT_FALSE(name.empty());
  ASSERT_LE(name.size(), 12u) << name;
  for (char c : name) ASSERT_TRUE(c > ' ' && c < 127) << name;
}

// Starts the demo station, fills it, puts the map up, then presses `count`
// keys of `seed` between main-loop passes and clock steps.
int RunMonkey(uint32_t seed, int count) {
  test::Fixture f;
  f.UseShippedData();
  EXPECT_TRUE(files::WriteDemoConfig(f.pf.disk));
  core::StartUp(f.lk, {"", 0});
  test::FillBusyStation(f.lk);
  core::ShowMap(f.lk);
  f.lk.core.runLimit = 0;  // the monkey ends the run itself
  volatile std::sig_atomic_t over = 0;
  f.lk.core.endSignal = &over;

  auto keys = std::make_unique<MonkeyKeys>(f.pf.clock, seed, count, &over);
  MonkeyKeys& monkey = *keys;
  f.pf.keyboard = std::move(keys);
  int passes = 0;
  while (!monkey.Done() && !f.lk.core.endProgram) {
    core::MainLoopPass(f.lk);
    ++passes;
    ExpectSane(f.lk);
    if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) break;
    if (monkey.Paused()) f.Advance(monkey.PauseLeft());
    if (monkey.Pick(10) == 0) f.Advance(0.1 * static_cast<double>(monkey.Pick(60)));
    EXPECT_LT(passes, 50 * count) << "keys are not being read";
    if (passes >= 50 * count) break;
  }
  over = 1;  // every wait still open gives up
  core::MainLoopPass(f.lk);
  ExpectSane(f.lk);
  EXPECT_FALSE(f.lk.core.endProgram) << "the quit question was answered with Enter";
  return monkey.driven;
}

class Monkey : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Monkey, KeepsTheStationSane) {
  const int driven = RunMonkey(GetParam(), 3000);
  EXPECT_GE(driven, 3000);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, ::testing::Values(1u, 7u, 42u, 1999u, 20261214u));

}  // namespace
}  // namespace lork
