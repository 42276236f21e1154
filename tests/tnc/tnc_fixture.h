// A Lork with a memory TNC on its TNC port: every write is recorded with
// the program time it was made at, and bytes can be scheduled to arrive at
// given program times (the clock is stepped, so the times are exact).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/run.h"
#include "core/text.h"
#include "support/fixture.h"

namespace lork::test {

struct Write {
  double at;  // program seconds after the test's start
  std::string bytes;
};

// A memory port whose far side can hold bytes back until a program time.
class ScheduledPort : public platform::MemoryPort {
 public:
  ScheduledPort(platform::Clock& clock, std::string name) : MemoryPort(std::move(name)), clock_(clock) {}
  // `bytes` arrive once the clock has reached `at` (time of day).
  void InjectAt(double at, std::string bytes) { pending_.push_back({at, std::move(bytes)}); }
  int BytesWaiting() override {
    while (!pending_.empty() && clock_.Now() >= pending_.front().at - 1e-9) {
      Inject(pending_.front().bytes);
      pending_.pop_front();
    }
    return MemoryPort::BytesWaiting();
  }
  int linkChange = 0;  // handed out once by TakeLinkChange
  int TakeLinkChange() override { return std::exchange(linkChange, 0); }
  std::string trouble;  // what Trouble says: "" while up
  std::string Trouble() const override { return trouble; }

 private:
  struct Due {
    double at;
    std::string bytes;
  };
  platform::Clock& clock_;
  std::deque<Due> pending_;
};

// A presenter that runs a test's step every time the program shows the
// screen (each poll of its waits): lets a test act in the middle of a
// dialogue, at a program time of its choosing.
struct StepPresenter : platform::Presenter {
  std::function<void()> step;
  void Present(const platform::Screen&) override {
    if (step) step();
  }
};

class TncFixture : public ::testing::Test {
 protected:
  explicit TncFixture(FixtureOptions options = {}) : fx(options), lk(fx.lk), pf(fx.pf) {
    core::StartDisplay(lk);
    start = pf.clock.Now();
    auto port = std::make_unique<ScheduledPort>(pf.clock, "COM1:");
    tnc = port.get();
    tnc->onWrite = [this](std::string_view bytes) { writes.push_back({Elapsed(), std::string(bytes)}); };
    lk.tnc.tncPort = std::move(port);
    lk.cfg.tncPortUsed = -1;
    lk.cfg.tncPortName = "COM1:";
    SetCols(lk.stations.PositsTable[0], 1, "N0CALL-9 ");
  }

  // Program seconds since the test started (across midnight).
  double Elapsed() const {
    double d = pf.clock.Now() - start;
    if (d < 0) d += platform::Clock::kSecondsPerDay;
    return d;
  }

  void SystemFile(const std::string& name, const std::string& text) const {
    const auto dir = fx.dir.path() / "SYSTEM";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << text;
  }

  void OnEachPresent(std::function<void()> step) {
    auto p = std::make_unique<StepPresenter>();
    p->step = std::move(step);
    pf.presenter = std::move(p);
  }

  // The bytes written, one entry per write.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const auto& w : writes) out.push_back(w.bytes);
    return out;
  }
  // Index of the first write equal to `bytes`, -1 when none.
  int IndexOf(const std::string& bytes) const {
    for (size_t i = 0; i < writes.size(); ++i)
      if (writes[i].bytes == bytes) return static_cast<int>(i);
    return -1;
  }

  Fixture fx;
  Lork& lk;
  platform::Platform& pf;
  ScheduledPort* tnc = nullptr;
  std::vector<Write> writes;
  double start = 0;
};

}  // namespace lork::test
