// The lork program itself on a KISSTCP port to Debian's direwolf, on the
// real clock: what it puts on the air is what atest decodes from
// direwolf's transmit audio. Every expected information field is written
// out here from the configured records, not built by the program's code.
//
// Skipped without direwolf, gen_packets, atest, sox or root (the soft
// modem runs in a private network namespace).
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "direwolf_support.h"
#include "lork_run.h"

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// The frame header of every own packet: own call, the UNPROTO destination
// of the normal mode, the configured path.
constexpr const char* kHeader = "K0ABC-9>LORK,RELAY,WIDE2-2:";
constexpr const char* kPath = " VIA RELAY,WIDE2-2";
// Columns 26-80 of the own record: position, symbol, PHG extension, comment.
constexpr const char* kOwnPosition = "3854.00N/07630.00W-PHG2360/Lork on a soft modem";
constexpr const char* kBeacon = ">Lork beacon through direwolf";

// "DDHHMM" of the local clock at `t`.
std::string DayHourMinute(std::time_t t) {
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%d%H%M", &tm);
  return buf;
}

// Every "DDHHMM" the clock shows from `from` to now.
std::set<std::string> StampsSince(std::time_t from) {
  std::set<std::string> stamps;
  for (std::time_t t = from; t <= std::time(nullptr) + 1; t += 20) stamps.insert(DayHourMinute(t));
  stamps.insert(DayHourMinute(std::time(nullptr)));
  return stamps;
}

class DirewolfTx : public DirewolfStationTest {
 protected:
  void SetUp() override {
    // The older packet forms: without the demo's "modern formats" line.
    StartPeer(kOwnPosition, kBeacon, kPath, true);
  }

  // Starts lork on the station for `seconds` with a key script. Program
  // time runs at the pace of the real clock, from the time of day.
  void Start(const std::string& keys, double seconds) {
    WriteFile(dir_ / "keys", keys);
    RunSpec run;
    run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", std::to_string(seconds),
                "--time-scale", "1"};
    run.cwd = dir_;
    run.timeLimitSeconds = seconds + 30;
    started_ = std::time(nullptr);
    program_ = std::thread([this, run] { result_ = RunLork(run); });
  }
  // Waits for the end of the run and of direwolf's last transmission.
  void Finish() {
    if (program_.joinable()) program_.join();
    WaitTransmitQuiet(dir_, 1.5, 10);
  }

  // Frames seen so far, once direwolf has finished what it is sending.
  std::vector<std::string> Sent() {
    WaitTransmitQuiet(dir_, 0.5, 5);
    return SentFrames(dir_);
  }
  bool WaitSent(const std::string& frame, double seconds) {
    const auto end = Steady::now() + std::chrono::duration<double>(seconds);
    while (Steady::now() < end) {
      for (const auto& f : Sent())
        if (f == frame) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return false;
  }

  std::time_t started_ = 0;
};

// Expected own position frames: the record from column 18 with a fresh
// local-time stamp (stationary, no GPS), for any minute of the run.
std::set<std::string> PositionFrames(std::time_t since) {
  std::set<std::string> frames;
  for (const auto& s : StampsSince(since)) frames.insert(std::string(kHeader) + "@" + s + "/" + kOwnPosition);
  return frames;
}

TEST_F(DirewolfTx, OwnPositionAndBeaconFromTheStartUpSchedule) {
  // Position due 2 s after the port opens, the beacon 8 s after it.
  Start("wait 20\nquit\n", 30);
  const std::string beacon = std::string(kHeader) + kBeacon;
  const bool beaconOut = WaitSent(beacon, 30);
  Finish();
  ASSERT_EQ(result_.exitCode, 0) << result_.err;
  const std::vector<std::string> sent = SentFrames(dir_);
  EXPECT_TRUE(beaconOut) << Listed(sent) << dw_->Log();
  const std::set<std::string> positions = PositionFrames(started_);
  int positionCount = 0;
  for (const auto& f : sent) {
    if (positions.count(f)) {
      ++positionCount;
    } else {
      EXPECT_EQ(f, beacon) << "unexpected frame on the air";
    }
  }
  EXPECT_GE(positionCount, 1) << "no own position packet:\n" << Listed(sent);
}

TEST_F(DirewolfTx, ManualTransmitSendsPositionThenBeacon) {
  // XMT P at 14 s; XMT B 3 s later is refused (within 8 s of the last
  // one), 10 s later it goes out.
  Start("wait 14\nkey X\nkey P\nwait 3\nkey X\nkey B\nwait 7\nkey X\nkey B\nwait 6\nquit\n", 40);
  Finish();
  ASSERT_EQ(result_.exitCode, 0) << result_.err;
  const std::vector<std::string> sent = SentFrames(dir_);
  const std::set<std::string> positions = PositionFrames(started_);
  const std::string beacon = std::string(kHeader) + kBeacon;
  int positionCount = 0, beaconCount = 0;
  for (const auto& f : sent) {
    if (positions.count(f)) ++positionCount;
    else if (f == beacon) ++beaconCount;
    else ADD_FAILURE() << "unexpected frame on the air: " << f;
  }
  // Unforced, in these 30 s the position goes out at about 4 and 12 s (the
  // next one 18 s later) and the beacon once at about 10 s: the manual
  // ones are the extra copies.
  EXPECT_GE(positionCount, 3) << Listed(sent);
  EXPECT_EQ(beaconCount, 2) << Listed(sent);
}

TEST_F(DirewolfTx, MessageLinesAndTheAcknowledgementOfAHeardMessage) {
  // A line composed with S, and a message from W1ABC heard over the air
  // (to a destination the program listens to).
  Start("wait 3\nkey S\ntext w2xyz\nenter\ntext hello through a soft modem\nenter\nwait 26\nquit\n", 36);
  const std::string line = std::string(kHeader) + "W2XYZ    :hello through a soft modem{1";
  const std::string ack = std::string(kHeader) + "W1ABC    :ack7";
  // Heard once the start-up dialogue with the TNC is over (after the
  // beacon), while nothing flushes the TNC's input.
  ASSERT_TRUE(WaitSent(std::string(kHeader) + kBeacon, 30)) << Listed(SentFrames(dir_)) << dw_->Log();
  const std::string heard = AudioOf(dir_, {"W1ABC>LORK,WIDE2-1:K0ABC-9  :are you there?{7"}, "rx");
  ASSERT_FALSE(heard.empty()) << "gen_packets or sox failed";
  bool acked = false;
  for (int tries = 0; tries < 3 && !acked; ++tries) {
    ASSERT_TRUE(dw_->Feed(heard + Silence(0.5)));
    acked = WaitSent(ack, 5);
  }
  Finish();
  ASSERT_EQ(result_.exitCode, 0) << result_.err;
  const std::vector<std::string> sent = SentFrames(dir_);
  EXPECT_TRUE(acked) << Listed(sent) << dw_->Log();
  int lines = 0;
  for (const auto& f : sent) lines += f == line;
  EXPECT_GE(lines, 1) << Listed(sent);
  const std::set<std::string> positions = PositionFrames(started_);
  for (const auto& f : sent)
    EXPECT_TRUE(f == line || f == ack || f == std::string(kHeader) + kBeacon || positions.count(f))
        << "unexpected frame on the air: " << f;
}

TEST_F(DirewolfTx, ObjectAddedLiveThenKilled) {
  // INPUTS AddOBJ at the map cursor (the map centre): position and name
  // answered, symbol, course, speed, comment and time kept, confirmed; the
  // new object stays hooked, and K kills it.
  Start("wait 3\nkey I\nkey A\nenter\nenter\ntext OBJ1\nenter\nenter\nenter\nenter\nenter\nenter\nkey Y\n"
        "wait 15\nkey K\nwait 12\nquit\n",
        40);
  Finish();
  ASSERT_EQ(result_.exitCode, 0) << result_.err;
  const std::vector<std::string> sent = SentFrames(dir_);
  // Name padded to 9, "*" live or "_" killed, the creation stamp with "/"
  // (local clock), the position, symbol code "/" and the comment "object".
  std::set<std::string> live, killed;
  for (const auto& s : StampsSince(started_)) {
    live.insert(std::string(kHeader) + "OBJ1     *" + s + "/3854.00N/07630.00W/object");
    killed.insert(std::string(kHeader) + "OBJ1     _" + s + "/3854.00N/07630.00W/object");
  }
  const std::set<std::string> positions = PositionFrames(started_);
  int liveCount = 0, killedCount = 0;
  bool killedSeen = false, liveAfterKill = false;
  for (const auto& f : sent) {
    if (live.count(f)) {
      ++liveCount;
      liveAfterKill = liveAfterKill || killedSeen;
    } else if (killed.count(f)) {
      ++killedCount;
      killedSeen = true;
    } else if (!positions.count(f) && f != std::string(kHeader) + kBeacon) {
      ADD_FAILURE() << "unexpected frame on the air: " << f;
    }
  }
  // Due at once when added, and again at once when killed; never live
  // after the kill.
  EXPECT_GE(liveCount, 1) << Listed(sent);
  EXPECT_GE(killedCount, 1) << Listed(sent);
  EXPECT_FALSE(liveAfterKill) << Listed(sent);
}

}  // namespace
}  // namespace lork::e2e
