// The first-run questions, answered from the key queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/lork.h"
#include "core/text.h"
#include "files/settings.h"
#include "support/fixture.h"

namespace lork::files {
namespace {

std::string ReadFileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Types each answer followed by Enter, then runs the questions. Spare
// Enters keep a question too many from waiting for ever; all of them must
// be left over.
void Answer(test::Fixture& f, const std::vector<std::string>& answers) {
  constexpr size_t kSpare = 20;
  for (const std::string& a : answers) f.keys.Type(a + "\r");
  for (size_t i = 0; i < kSpare; ++i) f.keys.Push("\r");
  ApplyDefaults(f.lk);
  FirstRunSetup(f.lk);
  EXPECT_EQ(f.keys.Waiting(), kSpare) << "the questions asked were not the ones answered";
}

TEST(FirstRunSetup, AllQuestionsInOrder) {
  test::Fixture f;
  // call, port, baud, band, TNC type, dual band, clock, zone, other port
  Answer(f, {"w1aw-5", "2", "9600", "hf", "aea", "k", "z", "-8", "n"});
  const auto& c = f.lk.cfg;
  EXPECT_EQ(Cols(f.lk.stations.PositsTable[0], 1, 9), "W1AW-5   ");
  EXPECT_EQ(c.tncPortName, "COM2:");
  EXPECT_EQ(c.tncPortUsed, -1);
  EXPECT_EQ(c.transmitEnabled, -1);
  EXPECT_EQ(c.tncBaud, "9600");
  EXPECT_EQ(c.hfBand, -1);
  EXPECT_EQ(c.digiPath, "");
  EXPECT_EQ(c.tncType, -1);
  EXPECT_EQ(c.dualBandType, 1);
  EXPECT_EQ(c.zuluClock, -1);
  EXPECT_EQ(c.utcOffsetHours, -8);
  EXPECT_EQ(c.otherPortName, "NONE");
  EXPECT_EQ(c.portDevice, "TNC");
  EXPECT_EQ(c.mapCentreLat, 0);
  EXPECT_EQ(c.viewRange, 8192);
  EXPECT_EQ(f.lk.core.screenName, "MAP");
  EXPECT_EQ(f.lk.tx.queryRepeats, 2);
  EXPECT_TRUE(f.lk.map.defaultMapNotice);
  EXPECT_EQ(f.lk.map.qthUnset, -1);
  const std::string head = Left(f.lk.stations.PositsTable[0], 25);
  EXPECT_EQ(Cols(f.lk.stations.PositsTable[0], 26, 51), "0000.00N/00000.00W/NewUser");
  EXPECT_EQ(Left(f.lk.stations.LatestTable[0], 25), head);
  EXPECT_EQ(RTrim(Mid(f.lk.stations.LatestTable[0], 26)), "LORK ACARS on line.");
  EXPECT_EQ(f.lk.stations.PositsTable[0].size(), 80u);
  EXPECT_EQ(f.lk.stations.LatestTable[0].size(), 120u);
}

// The answers are on disk when the questions end: a later start reads
// them back instead of asking again.
TEST(FirstRunSetup, EndsByWritingTheConfigurationFile) {
  test::Fixture f;
  Answer(f, {"w1aw-5", "2", "9600", "", "", "", "", "", "n"});
  const std::string text = ReadFileText(f.dir.path() / "CFIGacar.LRK");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(f.Text(1, 17, 34), PadTo(" Set-up saved in CFIGacar.LRK", 34));

  test::Fixture again;
  std::filesystem::copy_file(f.dir.path() / "CFIGacar.LRK", again.dir.path() / "CFIGacar.LRK");
  LoadSettings(again.lk);
  EXPECT_EQ(again.lk.core.lastError, 0);
  EXPECT_EQ(again.lk.cfg.tncPortName, "COM2:");
  EXPECT_EQ(again.lk.cfg.tncBaud, "9600");
  EXPECT_EQ(Cols(again.lk.stations.PositsTable[0], 1, 9), "W1AW-5   ");
}

TEST(FirstRunSetup, ShortCallsignAndNoTnc) {
  test::Fixture f;
  // "N" skips the TNC questions.
  Answer(f, {"ab", "n", "", "", ""});
  const auto& c = f.lk.cfg;
  EXPECT_EQ(Cols(f.lk.stations.PositsTable[0], 1, 9), "NOCALL   ");
  EXPECT_EQ(c.tncPortName, "NONE");
  EXPECT_EQ(c.tncPortUsed, 0);
  EXPECT_EQ(c.transmitEnabled, 0);
  EXPECT_EQ(c.digiPath, " VIA WIDE1-1,WIDE2-1");
  EXPECT_EQ(c.tncBaud, "4800");
  EXPECT_EQ(c.utcOffsetHours, -5);
  EXPECT_EQ(c.zuluClock, 0);
}

TEST(FirstRunSetup, PortAnswers) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "COM1:"},
      {"3", "COM3:"},
      {"com4", "COM4:"},
      {"Com2:", "COM2:"},
      {"none", "NONE"},
      {"KISSTCP:127.0.0.1:8001", "KISSTCP:127.0.0.1:8001"},
      {"kisstcp:localhost:8001", "kisstcp:localhost:8001"},
      {"TCP:host:4001", "TCP:host:4001"},
      {"KISS:/dev/ttyACM0", "KISS:/dev/ttyACM0"},
      {"SIM:", "SIM:"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},
      {" 2 ", "COM2:"},
      {"5", ""},
      {"COM7:", ""},
      {"fred", ""},
  };
  for (const auto& [answer, port] : cases) {
    const std::string got = PortFromAnswer(answer.empty() ? "1" : answer);
    EXPECT_EQ(got, port) << answer;
  }

  test::Fixture f;
  // A port the program cannot use is asked again.
  Answer(f, {"n0abc", "9", "/dev/ttyUSB0", "", "", "", "", "", "", ""});
  EXPECT_EQ(f.lk.cfg.tncPortName, "/dev/ttyUSB0");
  EXPECT_EQ(f.lk.cfg.tncPortUsed, -1);
}

TEST(FirstRunSetup, TimeZoneOutOfRangeKeepsTheDefault) {
  for (const std::string zone : {"12", "-12", "13", "x", ""}) {
    test::Fixture f;
    Answer(f, {"n0abc", "n", "", zone, ""});
    EXPECT_EQ(f.lk.cfg.utcOffsetHours, -5) << zone;
  }
  test::Fixture f;
  Answer(f, {"n0abc", "n", "", "11.5", ""});
  EXPECT_EQ(f.lk.cfg.utcOffsetHours, 11.5);
}

TEST(FirstRunSetup, SecondPortWithAcarsTnc) {
  test::Fixture f;
  // ... other port 2, device (Enter = ACARS), its speed, then the POSrate
  // question (transmit period; no refresh question without a GPS).
  Answer(f, {"n0abc", "1", "", "", "", "", "", "", "2", "", "1200", ""});
  const auto& c = f.lk.cfg;
  EXPECT_EQ(c.otherPortName, "COM2:");
  EXPECT_EQ(c.acarsDevice, -1);
  EXPECT_EQ(c.refreshPeriod, 60);
  EXPECT_EQ(c.sensorPeriod, 180);
  EXPECT_EQ(c.otherBaud, "1200");
  EXPECT_TRUE(f.speaker.tones.empty());

  test::Fixture g;
  Answer(g, {"n0abc", "1", "", "", "", "", "", "", "2", "gps"});
  EXPECT_EQ(g.lk.cfg.otherPortName, "NONE");
  EXPECT_EQ(g.lk.cfg.acarsDevice, 0);
}

TEST(FirstRunSetup, PortConflicts) {
  struct Case {
    std::string tnc, other;
    bool conflict, warning;
  };
  const std::vector<Case> cases = {
      {"1", "1", true, false},  {"1", "3", true, true},  {"4", "2", true, true},
      {"2", "4", true, true},   {"3", "4", true, true},  {"SIM:", "sim:", true, false},
      // The COM names the answers stand for count, whatever the TNC is on.
      {"SIM:", "3", true, true},  {"n", "4", true, true},    {"n", "2", false, false},
      // A device is the COM port that PORTS.TXT gives it.
      {"/dev/ttyUSB0", "3", true, true}, {"/dev/ttyUSB3", "1", true, true},
      {"/dev/ttyUSB2", "2", true, false}, {"KISS:/dev/ttyUSB2", "4", true, true},
      {"/dev/ttyUSB2", "1", false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tnc + " / " + k.other);
    test::Fixture f;
    std::ofstream(f.dir.path() / "PORTS.TXT", std::ios::binary)
        << "COM1: NONE\r\nCOM2: /dev/ttyUSB2\r\nCOM3: /dev/ttyUSB3\r\nCOM4: NONE\r\n";
    std::vector<std::string> answers = {"n0abc", k.tnc};
    if (k.tnc != "n") answers.insert(answers.end(), {"", "", "", ""});
    answers.insert(answers.end(), {"", "", k.other});
    if (!k.conflict) answers.insert(answers.end(), {"", "", ""});  // device, speed, POSrate
    Answer(f, answers);
    EXPECT_EQ(f.lk.cfg.acarsDevice, k.conflict ? 0 : -1);
    const std::string bottom = f.Row(f.lk.core.textRows - 1);
    EXPECT_EQ(bottom.find("*** COMM PORT CONFLICT.  ACARS IGNORED!") != std::string::npos, k.conflict);
    // Two short beeps a second apart, three seconds before going on.
    EXPECT_EQ(f.speaker.tones.size(), k.conflict ? 2u : 0u);
    if (k.warning) {
      EXPECT_NE(f.Row(f.lk.core.textRows - 2).find("WARNING!  COM3/4 MUST use the same interrupts"),
                std::string::npos);
    }
  }
}

}  // namespace
}  // namespace lork::files
