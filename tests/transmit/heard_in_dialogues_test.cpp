// Packets a TNC-2 monitors while the program talks to it (the beacon's
// command exchange, a path change, a prompt held open) all reach the
// tables; the TNC's replies never do.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "link/tnc2.h"
#include "stations/table.h"
#include "support/fixture.h"
#include "tnc/init.h"
#include "tnc/reader.h"
#include "transmit/cycle.h"
#include "transmit/paths.h"

namespace lork {
namespace {

// The TNC-2 interpreter as the far side of the TNC port: "cmd:" without a
// line end, "was" replies, monitor lines whenever a station is heard.
class Tnc2Port : public platform::SerialPort {
 public:
  explicit Tnc2Port(const platform::Clock& clock) : tnc(clock) {}
  std::string Name() const override { return "COM1:"; }
  bool IsOpen() const override { return true; }
  int BytesWaiting() override { return static_cast<int>(tnc.ToHostSize()); }
  std::string Read(size_t max) override { return tnc.TakeToHost(max); }
  bool Write(std::string_view bytes) override {
    tnc.FromHost(bytes);
    if (onWrite) onWrite();
    return true;
  }
  void SetDtr(bool) override {}
  void SetRts(bool) override {}
  bool Dtr() const override { return true; }
  bool Rts() const override { return true; }
  void Close() override {}

  link::Tnc2 tnc;
  std::function<void()> onWrite;
};

struct StepPresenter : platform::Presenter {
  std::function<void()> step;
  void Present(const platform::Screen&) override {
    if (step) step();
  }
};

class HeardInDialogues : public ::testing::Test {
 protected:
  HeardInDialogues() {
    core::StartDisplay(lk);
    auto port = std::make_unique<Tnc2Port>(f.pf.clock);
    tnc = port.get();
    lk.tnc.tncPort = std::move(port);
    lk.cfg.tncPortUsed = -1;
    lk.cfg.tncPortName = "COM1:";
    lk.cfg.tncBaud = "9600";
    SetCols(lk.stations.PositsTable[0], 1, "N0CALL-9 ");
    tnc::InitTnc(lk);
    tnc::DropTncReplies(lk);
    // Nothing is due unless a test says so.
    lk.tx.beaconNextTime = lk.tx.positNextTime = 1e9;
  }

  // A station heard now, each at a position of its own.
  void HearOne() {
    const int n = static_cast<int>(heard.size()) + 10;
    const std::string call = "W1A" + std::to_string(n);
    tnc->tnc.HeardLine(call + ">LORK,WIDE2-1:!38" + std::to_string(n) + ".11N/07629.22W-seen");
    heard.push_back(call);
  }

  // The receive loop until nothing is left, as the main loop would run it.
  void Receive() {
    for (int i = 0; i < 50 && tnc::TncInputReady(lk); ++i) tnc::ReceiveLoop(lk);
  }

  void ExpectAllHeardAndNoReplyDecoded() {
    for (const std::string& call : heard) {
      stations::FindPosit(lk, call);
      EXPECT_GE(lk.stations.curPosit, 1) << call << " was heard but is not in the table";
    }
    for (const std::string& line : lk.tnc.TncLineRing) {
      EXPECT_EQ(line.find(" was "), std::string::npos) << line;
      EXPECT_NE(Left(line, 4), "cmd:") << line;
    }
    EXPECT_EQ(f.Row(lk.core.textRows).find("UNPROTO"), std::string::npos) << f.Row(lk.core.textRows);
  }

  test::Fixture f;
  Lork& lk = f.lk;
  Tnc2Port* tnc = nullptr;
  std::vector<std::string> heard;
};

TEST_F(HeardInDialogues, BeaconExchange) {
  tnc->onWrite = [this] { HearOne(); };
  lk.cfg.digiPath = " VIA WIDE2-1";
  lk.tx.pendingTncCommand = "BT hello";
  lk.core.forceSend = "X";
  transmit::BeaconPass(lk);
  tnc->onWrite = nullptr;
  EXPECT_TRUE(tnc->tnc.Converse());
  EXPECT_EQ(tnc->tnc.UnprotoPath(), (std::vector<std::string>{"WIDE2-1"}));
  EXPECT_GE(heard.size(), 6u);
  Receive();
  ExpectAllHeardAndNoReplyDecoded();
}

TEST_F(HeardInDialogues, PathChange) {
  tnc->onWrite = [this] { HearOne(); };
  lk.cfg.digiPath = " VIA RELAY,WIDE";
  lk.tx.tncPath = " VIA WIDE2-1";
  transmit::PathSelect(lk, 1);
  tnc->onWrite = nullptr;
  EXPECT_EQ(tnc->tnc.UnprotoPath(), (std::vector<std::string>{"RELAY", "WIDE"}));
  Receive();
  ExpectAllHeardAndNoReplyDecoded();
}

TEST_F(HeardInDialogues, PromptHeldOpen) {
  // The path command: the TNC is asked, the operator takes a while to
  // answer, the new path is set and read back.
  auto presenter = std::make_unique<StepPresenter>();
  int presents = 0;
  presenter->step = [&] {
    if (++presents % 50 == 0 && presents <= 500) HearOne();
    if (presents == 600) f.keys.Type("WIDE1-1\r");
  };
  f.pf.presenter = std::move(presenter);
  tnc->onWrite = [this] { HearOne(); };
  transmit::DigiPathCommand(lk);
  tnc->onWrite = nullptr;
  f.pf.presenter.reset();
  EXPECT_EQ(lk.cfg.digiPath, " VIA WIDE1-1");
  EXPECT_GE(heard.size(), 12u);
  Receive();
  ExpectAllHeardAndNoReplyDecoded();
}

}  // namespace
}  // namespace lork
