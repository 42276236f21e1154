// A Lork whose TNC port is a memory port with a small TNC behind it: it
// answers every command line with "cmd:" (or stays silent, or babbles), and
// every byte the program writes is recorded with its program time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "support/fixture.h"

namespace lork::test {

enum class TncReply { Prompt, Silent, Garbage };

class TxFixture : public ::testing::Test {
 protected:
  explicit TxFixture(FixtureOptions options = {}) : fx(options), lk(fx.lk), pf(fx.pf) {
    core::StartDisplay(lk);
    start = pf.clock.Now();
    auto port = std::make_unique<platform::MemoryPort>("COM1:");
    tnc = port.get();
    tnc->onWrite = [this](std::string_view bytes) {
      writes.push_back({Elapsed(), std::string(bytes)});
      if (bytes.empty() || (bytes.back() != '\r' && bytes.back() != '\x03')) return;
      if (reply == TncReply::Prompt) tnc->Inject("cmd:\r");
      if (reply == TncReply::Garbage) tnc->Inject("\x03\x7f~~zz\xff no");
    };
    lk.tnc.tncPort = std::move(port);
    lk.cfg.tncPortUsed = -1;
    lk.cfg.tncPortName = "COM1:";
    lk.cfg.tncBaud = "9600";
    lk.tnc.unprotoCommand = "UN LORK";
    auto& own = lk.stations.PositsTable[0];
    own = PadTo("", 80);
    SetCols(own, 1, "N0CALL-9 ");
    SetCols(own, 18, "@141200z3859.11N/07629.22W-Home station");
    auto& latest = lk.stations.LatestTable[0];
    latest = PadTo("", 120);
    SetCols(latest, 1, "N0CALL-9 141200 ");
    SetCols(latest, 18, ">Beacon text here");
    // Nothing is due unless a test says so.
    lk.tx.beaconNextTime = lk.tx.positNextTime = 1e9;
    lk.tx.lastCycleTime = start;
  }

  double Elapsed() const {
    double d = pf.clock.Now() - start;
    if (d < 0) d += platform::Clock::kSecondsPerDay;
    return d;
  }
  // Everything written since the last call.
  std::string Take() {
    std::string all;
    for (size_t i = taken; i < writes.size(); ++i) all += writes[i].bytes;
    taken = writes.size();
    return all;
  }
  // Program times (since start) of the writes equal to `bytes`.
  std::vector<double> TimesOf(const std::string& bytes) const {
    std::vector<double> t;
    for (const auto& w : writes)
      if (w.bytes == bytes) t.push_back(w.at);
    return t;
  }
  int Count(const std::string& bytes) const { return static_cast<int>(TimesOf(bytes).size()); }
  // Periodic passes every `step` seconds for `seconds`.
  void RunCycles(double seconds, double step);

  struct Write {
    double at;
    std::string bytes;
  };
  Fixture fx;
  Lork& lk;
  platform::Platform& pf;
  platform::MemoryPort* tnc = nullptr;
  TncReply reply = TncReply::Prompt;
  std::vector<Write> writes;
  size_t taken = 0;
  double start = 0;
};

}  // namespace lork::test
