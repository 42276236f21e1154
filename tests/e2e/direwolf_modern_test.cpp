// A station made today (the demo configuration: modern formats on, the
// destination-type filter off, the WIDE1-1,WIDE2-1 path) on a KISSTCP port
// to Debian's direwolf: stations in today's forms reach the map and the
// POSITS list, a ":" message to the operator is shown and acknowledged in
// its form, and what the station sends is read as valid by direwolf's own
// frame decoder.
//
// Skipped without direwolf and its tools, sox or root.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../receive/modern_reference.h"
#include "direwolf_support.h"
#include "lork_run.h"

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

constexpr const char* kHeader = "K0ABC-9>APLORK,WIDE1-1,WIDE2-1:";

// Today's forms as stations send them: destination-encoded, compressed,
// "=" with altitude, an object, and a message for the operator.
const std::vector<std::string> kHeard = {
    "N1MIC-9>S8PW4T,WIDE1-1:`h@\"l+\\>/]Mobile",
    "N2CMP>APDW16,WIDE2-1:=/:qYB;`3Fk7P[",
    "N3EQU>APDW16:=3852.00N/07632.00W-Fixed /A=000400",
    "N4OBJ>APDW16:;FLOOD    *251200z3851.00N/07631.00Ww Water over road",
    "W1ABC>APDW16,WIDE2-1::K0ABC-9  :are you there?{7",
};

class DirewolfModern : public DirewolfStationTest {
 protected:
  void SetUp() override {
    StartPeer("3854.00N/07630.00W-Lork today", "Lork beacon today", "", false);
  }

  bool WaitSentStarting(const std::string& head, double seconds) {
    const auto end = Steady::now() + std::chrono::duration<double>(seconds);
    while (Steady::now() < end) {
      WaitTransmitQuiet(dir_, 0.5, 5);
      for (const auto& f : SentFrames(dir_))
        if (f.rfind(head, 0) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return false;
  }

};

TEST_F(DirewolfModern, TodaysStationsAreHeardAndHearUs) {
  // A message composed with S, an object added at the map cursor, then
  // the POSITS list and the messages page.
  WriteFile(dir_ / "keys",
            "wait 3\nkey I\nkey A\nenter\nenter\ntext OBJ1\nenter\nenter\nenter\nenter\nenter\nenter\nkey Y\n"
            "wait 3\nkey S\ntext w2xyz\nenter\ntext hello in todays form\nenter\n"
            "wait 30\nkey P\nwait 1\nscreen-text posits.txt\nesc\nwait 1\nkey R\nwait 1\nscreen-text msgs.txt\n"
            "wait 1\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "50", "--time-scale", "1"};
  run.cwd = dir_;
  run.timeLimitSeconds = 80;
  program_ = std::thread([this, run] { result_ = RunLork(run); });

  // Heard once the start-up dialogue with the TNC is over.
  ASSERT_TRUE(WaitSentStarting(std::string(kHeader) + ">", 30)) << Listed(SentFrames(dir_)) << dw_->Log();
  const std::string heard = AudioOf(dir_, kHeard, "rx");
  ASSERT_FALSE(heard.empty()) << "gen_packets or sox failed";
  const std::string ack = std::string(kHeader) + ":W1ABC    :ack7";
  bool acked = false;
  for (int tries = 0; tries < 3 && !acked; ++tries) {
    ASSERT_TRUE(dw_->Feed(heard + Silence(0.5)));
    acked = WaitSentStarting(ack, 6);
  }
  program_.join();
  WaitTransmitQuiet(dir_, 1.5, 10);
  ASSERT_EQ(result_.exitCode, 0) << result_.err;
  const std::vector<std::string> sent = SentFrames(dir_);
  EXPECT_TRUE(acked) << Listed(sent) << dw_->Log();

  const std::string posits = ReadFile(dir_ / "posits.txt");
  for (const char* call : {"N1MIC-9", "N2CMP", "N3EQU", "FLOOD"})
    EXPECT_NE(posits.find(call), std::string::npos) << call << " not listed:\n" << posits;
  const std::string msgs = ReadFile(dir_ / "msgs.txt");
  EXPECT_NE(msgs.find("are you there?"), std::string::npos) << msgs;

  // What went out, read by direwolf's decoder: status, message, object.
  bool status = false, message = false, object = false;
  for (const auto& f : sent) {
    if (f.rfind(kHeader, 0) != 0) continue;
    const std::string info = f.substr(std::string(kHeader).size());
    if (info == ">Lork beacon today") status = true;
    if (info == ":W2XYZ    :hello in todays form{1") message = true;
    if (info.rfind(";OBJ1     *", 0) == 0) object = true;
  }
  EXPECT_TRUE(status && message && object) << Listed(sent);
  if (!receive::testing::HaveReferenceDecoder()) GTEST_SKIP() << "decode_aprs is not installed";
  for (const auto& f : sent) {
    if (f.rfind(kHeader, 0) != 0) continue;
    const auto ref = receive::testing::ReferenceDecode(f);
    ASSERT_GE(ref.lines.size(), 2u) << f;
    const std::string& kind = ref.lines[1];
    for (const char* bad : {"ERROR", "Unknown", "Invalid", "invalid"})
      EXPECT_EQ(kind.find(bad), std::string::npos) << f << "\n" << kind;
    if (f.find(":W2XYZ") != std::string::npos) {
      EXPECT_EQ(ref.msgNumber, "1");
      EXPECT_EQ(ref.msgText, "hello in todays form{1");
    }
    if (f.find(";OBJ1") != std::string::npos) {
      EXPECT_EQ(ref.name, "OBJ1");
    }
  }
}

}  // namespace
}  // namespace lork::e2e
