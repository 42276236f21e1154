// A real soft modem as the far end of a KISSTCP port: Debian's direwolf
// decodes audio made by gen_packets and hands the frames to our port; what
// our port sends in converse mode comes out of direwolf as audio, which
// atest decodes. The reference for "right" is atest on the same audio.
//
// direwolf listens on every address and cannot be told otherwise, so the
// test moves itself into a private network namespace (root only) for its
// duration; without root, or without the tools, it is skipped.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "direwolf_support.h"
#include "link/ports.h"
#include "lork_run.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/serial.h"

namespace lork::link {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;
using e2e::AtestLines;
using e2e::Direwolf;
using e2e::PrivateNetwork;
using e2e::ReadFile;
using e2e::Sh;

// Lines heard on the air, as the test's stations send them (digipeated
// paths with the star on the last repeater used).
const char* kHeard[] = {
    "W9XYZ-1>APDW16,RELAY*,WIDE2-1:>first status",
    "K0DEF>LORK,WIDE1-1,WIDE2*:!3855.00N/07630.00W-second",
    "N0SIM-12>APZ123,K0RPT-3*,WIDE2-2:=3901.20N/07629.10W#PHG5132",
    "W9ABC>CQ:plain text, no path",
};

class DirewolfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = e2e::DirewolfSkipReason(); !why.empty()) GTEST_SKIP() << why;
    net_ = std::make_unique<PrivateNetwork>();
    if (!net_->ok()) GTEST_SKIP() << "no private network namespace here";
    char tmpl[] = "/tmp/dwXXXXXX";  // direwolf refuses long output names
    ASSERT_TRUE(::mkdtemp(tmpl));
    dir_ = tmpl;
  }
  void TearDown() override {
    dw_.reset();
    net_.reset();
    if (!dir_.empty()) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }

  std::unique_ptr<PrivateNetwork> net_;
  std::unique_ptr<Direwolf> dw_;
  fs::path dir_;
};

TEST_F(DirewolfTest, FramesBothWaysThroughARealSoftModem) {
  auto start = Steady::now();
  e2e::WritePeerConfig(dir_);
  const std::string rx = e2e::AudioOf(dir_, {std::begin(kHeard), std::end(kHeard)}, "rx");
  ASSERT_FALSE(rx.empty()) << "gen_packets or sox failed";
  std::vector<std::string> expected = AtestLines(dir_, "rx.wav");
  ASSERT_EQ(expected.size(), std::size(kHeard)) << "atest decodes its own audio";

  dw_ = std::make_unique<Direwolf>(dir_);
  platform::Clock clock;
  platform::ErrorHub errors;
  platform::Disk disk(dir_, errors);
  platform::PortFactory factory(disk, errors);
  RegisterLinkPorts(factory, clock, errors);
  // Opened before direwolf listens, the port keeps trying until it does.
  std::unique_ptr<platform::SerialPort> port = factory.Open("KISSTCP:127.0.0.1:8001", {});
  ASSERT_TRUE(port);
  while (!port->Trouble().empty() && Steady::now() - start < std::chrono::seconds(15) && dw_->running()) {
    port->BytesWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(port->Trouble(), "") << "direwolf did not serve KISS: " << dw_->Log();

  std::string got;
  auto readFor = [&](double seconds, const std::function<bool()>& done) {
    auto end = Steady::now() + std::chrono::duration<double>(seconds);
    while (Steady::now() < end && !done()) {
      if (port->BytesWaiting() > 0) {
        got += port->Read(4096);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  };
  port->Write("\x03\x03\x03");
  port->Write("ECHO OFF\rMYCALL K0ABC-9\rUNPROTO LORK VIA RELAY,WIDE2-2\rK\r");
  readFor(2, [&] { return got.find("UNPROTO  was CQ\r\ncmd:") != std::string::npos; });
  ASSERT_NE(got.find("UNPROTO  was CQ\r\ncmd:"), std::string::npos) << got;
  got.clear();

  // Heard: every frame atest finds in the audio reaches the host as the
  // same monitor line.
  ASSERT_TRUE(dw_->Feed(rx));
  std::vector<std::string> lines;
  readFor(10, [&] {
    lines.clear();
    size_t s = 0, e;
    while ((e = got.find("\r\n", s)) != std::string::npos) {
      lines.push_back(got.substr(s, e - s));
      s = e + 2;
    }
    return lines.size() >= expected.size();
  });
  EXPECT_EQ(lines, expected) << dw_->Log();

  // Sent: a converse line leaves direwolf as audio carrying our call, the
  // UNPROTO destination, the path and the text.
  const std::string text = "!3855.00N/07630.00W>LORK test via direwolf";
  port->Write(text + "\r");
  // Quiet channel for the carrier detect: silence after the last frame.
  dw_->Feed(std::string(44100 * 2, '\0'));  // one second
  size_t last = 0;
  auto stableSince = Steady::now();
  auto end = Steady::now() + std::chrono::seconds(10);
  while (Steady::now() < end) {
    port->BytesWaiting();
    std::error_code ec;
    size_t size = fs::exists(dir_ / "tx.raw", ec) ? fs::file_size(dir_ / "tx.raw", ec) : 0;
    if (size != last) {
      last = size;
      stableSince = Steady::now();
    } else if (size > 0 && Steady::now() - stableSince > std::chrono::milliseconds(1500)) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GT(last, 0u) << "direwolf sent nothing: " << dw_->Log();
  ASSERT_EQ(Sh(dir_, "sox -t raw -r 44100 -e signed -b 16 -c 1 tx.raw tx.wav"), 0);
  std::vector<std::string> sent = AtestLines(dir_, "tx.wav");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "K0ABC-9>LORK,RELAY,WIDE2-2:" + text);
  EXPECT_LT(Steady::now() - start, std::chrono::seconds(60));
}

}  // namespace
}  // namespace lork::link
