// The SIM: port on a stepped clock: the program's side of the simulated
// TNC, with its digipeater, its answering stations and the GPS line.
#include "link/sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/text.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/serial.h"

namespace lork::link {
namespace {

// path holds the destination and the digipeaters, everything between '>' and the first ':'.
struct Heard {
  std::string src, path, info;
};

// "SRC>DEST,DIGI*:info" split; src empty for other lines.
Heard Split(const std::string& line) {
  // The prompt has no line end of its own, so it can stand in front of the next line.
  std::string l = line.starts_with("cmd:") ? line.substr(4) : line;
  size_t gt = l.find('>'), colon = l.find(':');
  if (gt == std::string::npos || colon == std::string::npos || gt > colon) return {};
  return {l.substr(0, gt), l.substr(gt + 1, colon - gt - 1), l.substr(colon + 1)};
}

class SimPortTest : public ::testing::Test {
 protected:
  // Noon on 14 December 2026; the GPS test expects this date in its sentences. Declared before
  // port, so the clock outlives the port that runs on it.
  platform::Clock clock = platform::Clock::Virtual(12 * 3600, {2026, 12, 14}, 0);
  std::unique_ptr<SimPort> port;
  std::string partial;

  void Open(SimOptions o = {}) { port = std::make_unique<SimPort>(clock, o); }
  void SetUp() override { Open(); }

  std::string ReadAll() {
    std::string out;
    while (port->BytesWaiting() > 0) out += port->Read(4096);
    return out;
  }
  // Returns what is ready at once; the clock does not move, so later answers need Pass.
  std::string Say(std::string_view bytes) {
    port->Write(bytes);
    return ReadAll();
  }
  // The init a client sends; MONITOR as given.
  void Init(const char* monitor = "ON", const char* unproto = "LORK VIA RELAY,WIDE") {
    ReadAll();
    // Ctrl-C first, so this works from converse mode as well. CONV comes last, so that what a test
    // says afterwards goes out as packets.
    Say(std::string("\x03\rECHO OFF\rMYCALL N0TEST\rMONITOR ") + monitor + "\rUN " + unproto + "\rCONV\r");
  }
  std::vector<std::string> Cut(const std::string& bytes) {
    std::vector<std::string> lines;
    for (char c : partial + bytes) {
      if (c == '\r') {
        lines.push_back(partial);
        partial.clear();
      } else if (c != '\n') {
        partial.push_back(c);
      }
    }
    return lines;
  }
  // Lets `seconds` of program time go by in steps; the complete lines.
  std::vector<std::string> Pass(double seconds, double step = 1) {
    std::vector<std::string> lines;
    // Reading after each step lets a caller time an answer: Pass(1) in a loop tells the second in
    // which it came.
    for (double t = 0; t < seconds; t += step) {
      clock.Advance(step);
      for (auto& l : Cut(ReadAll())) lines.push_back(std::move(l));
    }
    return lines;
  }
  // A station that answers messages.
  std::string Station(int n) const {
    // n is counted down for fixed and mobile stations alone, as && stops before n-- for other
    // roles. Station(0) is thus the first that answers, and "" means there are too few.
    for (const auto& s : port->Scenario().Stations())
      if ((s.role == SimRole::kFixed || s.role == SimRole::kMobile) && n-- == 0) return s.call;
    return "";
  }
};

TEST_F(SimPortTest, MonitorLinesOnlyWhileMonitorIsOn) {
  EXPECT_TRUE(ReadAll().starts_with("LORK simulated TNC-2 1.0\r\ncmd:"));
  Init("OFF");
  for (const auto& l : Pass(300)) EXPECT_TRUE(Split(l).src.empty() && !l.starts_with("LORK DE")) << l;

  Say("\x03\rMONITOR ON\rCONV\r");
  auto lines = Pass(300);
  EXPECT_GT(lines.size(), 50u);
  for (const auto& l : lines) EXPECT_TRUE(!Split(l).src.empty() || l.starts_with("LORK DE")) << l;
}

TEST_F(SimPortTest, OwnPacketsComeBackThroughTheDigipeater) {
  struct {
    const char* unproto;
    const char* path;  // with DIGI for the digipeater's call
  } cases[] = {
      {"LORK VIA RELAY,WIDE", "LORK,DIGI*,WIDE"},
      {"LORK VIA WIDE2-2", "LORK,DIGI*"},
      {"LORK", "LORK,DIGI*"},
  };
  // A new port for each case, so no packet of the case before can be counted.
  for (const auto& c : cases) {
    Open();
    Init("ON", c.unproto);
    std::string digi = port->Scenario().DigiCall();
    std::string path = c.path;
    // The digipeater's call comes from the scenario and may be longer or shorter than the four
    // letters it replaces.
    path.replace(path.find("DIGI"), 4, digi);
    Say("!3854.00N/07630.00W-Own packet\r");
    int back = 0;
    for (const auto& l : Pass(10)) {
      Heard h = Split(l);
      if (h.src != "N0TEST") continue;
      ++back;
      EXPECT_EQ(h.path, path) << c.unproto;
      EXPECT_EQ(h.info, "!3854.00N/07630.00W-Own packet");
    }
    // Exactly one copy: a second would mean that the packet was repeated twice.
    EXPECT_EQ(back, 1) << c.unproto;
  }
}

TEST_F(SimPortTest, NumberedLinesToAStationAreAcknowledgedSometimesOnALaterTry) {
  Init();
  int laterTries = 0;
  for (int k = 0; k < 12; ++k) {
    std::string to = Station(k);
    ASSERT_FALSE(to.empty());
    // Numbers run from 1 to 9 and then start again, so k = 9 uses 1 like k = 0. The check
    // therefore compares the station as well as the number.
    std::string id = std::to_string(k % 9 + 1);
    // The addressee of an APRS message is padded to nine characters, and '{' starts the message
    // number.
    std::string line = PadTo(to, 9) + ":Test line " + std::to_string(k) + "{" + id;
    bool acked = false;
    int tries = 0;
    while (!acked && tries < 5) {
      ++tries;
      Say(line + "\r");
      for (const auto& l : Pass(30)) {
        Heard h = Split(l);
        if (h.src == to && h.info == "N0TEST   :ack" + id) acked = true;
      }
    }
    EXPECT_TRUE(acked) << line;
    if (tries > 1) ++laterTries;
  }
  // Both outcomes must occur among the twelve lines: some acknowledged at the first try, some not
  // until a later one.
  EXPECT_GT(laterTries, 0);
  EXPECT_LT(laterTries, 12);

  // An unnumbered line gets no ack.
  std::string to = Station(0);
  Say(PadTo(to, 9) + ":No number here\r");
  for (const auto& l : Pass(60)) EXPECT_FALSE(Split(l).src == to && Split(l).info.starts_with("N0TEST   :ack")) << l;
}

TEST_F(SimPortTest, AcksComeAFewSecondsAfterTheLine) {
  Init();
  std::string to = Station(3);
  Say(PadTo(to, 9) + ":When does the ack come{4\r");
  // The second in which the ack came, or -1 while there is none. After a second try it counts from
  // that try.
  double at = -1;
  for (int s = 1; s <= 40 && at < 0; ++s)
    for (const auto& l : Pass(1))
      if (Split(l).src == to && Split(l).info == "N0TEST   :ack4") at = s;
  // Heard the first time or not, a second try is sure to be answered.
  if (at < 0) {
    Say(PadTo(to, 9) + ":When does the ack come{4\r");
    for (int s = 1; s <= 40 && at < 0; ++s)
      for (const auto& l : Pass(1))
        if (Split(l).src == to && Split(l).info == "N0TEST   :ack4") at = s;
  }
  EXPECT_GE(at, 3);
  EXPECT_LE(at, 16);
}

TEST_F(SimPortTest, MessagesToTheOperatorRepeatUntilAcknowledged) {
  Init();
  Heard first;
  int copies = 0;
  for (int minute = 0; minute < 30 && copies < 2; ++minute) {
    for (const auto& l : Pass(60)) {
      Heard h = Split(l);
      // The brace keeps numbered messages and leaves out acks, which carry none.
      if (!h.info.starts_with("N0TEST   :") || h.info.find('{') == std::string::npos) continue;
      if (first.src.empty()) first = h;
      // Copies with a star came through the digipeater. Counting them would take one transmission
      // for two.
      if (h.src == first.src && h.info == first.info && h.path.find('*') == std::string::npos) ++copies;
    }
  }
  ASSERT_FALSE(first.src.empty()) << "no message to the operator in 30 minutes";
  EXPECT_GE(copies, 2);
  std::string number = first.info.substr(first.info.rfind('{') + 1);
  Say(PadTo(first.src, 9) + ":ack" + number + "\r");
  // The lines of these five seconds are dropped, so a copy already on its way does not fail the
  // check below.
  Pass(5);
  for (const auto& l : Pass(600)) {
    Heard h = Split(l);
    EXPECT_FALSE(h.src == first.src && h.info == first.info) << l;
  }
}

// "$GPRMC,...*CS" -> the fields; empty when the checksum is wrong.
std::vector<std::string> Sentence(const std::string& s) {
  size_t star = s.rfind('*');
  if (s.size() < 4 || s[0] != '$' || star == std::string::npos) return {};
  // XOR of the characters between '$' and '*': "$AB*03" passes, as 0x41 ^ 0x42 = 0x03.
  unsigned char x = 0;
  for (size_t i = 1; i < star; ++i) x ^= static_cast<unsigned char>(s[i]);
  char cs[3];
  std::snprintf(cs, sizeof cs, "%02X", x);
  if (s.substr(star + 1) != cs) return {};
  std::vector<std::string> f;
  std::string body = s.substr(1, star - 1);
  // Empty fields are kept, so the indexes used by the tests stay fixed. For the last field c is
  // npos, and substr stops at the end of the body.
  for (size_t p = 0;;) {
    size_t c = body.find(',', p);
    f.push_back(body.substr(p, c - p));
    if (c == std::string::npos) break;
    p = c + 1;
  }
  return f;
}

// Degrees and minutes run together: "3854.00" with two degree digits is 38 + 54 / 60 = 38.9. West
// counts as positive here, so E turns the sign.
double NmeaDegrees(const std::string& v, const std::string& hemi, int degDigits) {
  double d = Val(v.substr(0, static_cast<size_t>(degDigits))) + Val(v.substr(static_cast<size_t>(degDigits))) / 60;
  return hemi == "S" || hemi == "E" ? -d : d;
}

TEST_F(SimPortTest, TheGpsAnswersWhileTheLineIsSwitchedToIt) {
  Init();
  Pass(30);
  port->SetRts(false);  // RTS alone does not switch
  EXPECT_TRUE(port->Rts() == false && port->Dtr());
  for (const auto& l : Cut(ReadAll())) EXPECT_FALSE(l.starts_with("$GP")) << l;

  // RTS is already off, so dropping DTR completes the switch to the GPS.
  port->SetDtr(false);
  auto lines = Cut(ReadAll());
  for (int s = 0; s < 3; ++s)
    for (auto& l : Pass(1)) lines.push_back(l);
  int rmc = 0, gga = 0;
  for (const auto& l : lines) {
    // An empty result also stands for a wrong checksum, so this checks the checksum of the line as
    // well.
    auto f = Sentence(l);
    ASSERT_FALSE(f.empty()) << l;
    double lat = 0, lon = 0;
    if (f[0] == "GPRMC") {
      ++rmc;
      // "A" marks a valid fix. This status field puts the position one place later than in GPGGA.
      EXPECT_EQ(f[2], "A");
      lat = NmeaDegrees(f[3], f[4], 2);
      lon = NmeaDegrees(f[5], f[6], 3);
      EXPECT_EQ(f[9], "141226");
    } else {
      ASSERT_EQ(f[0], "GPGGA") << l;
      ++gga;
      EXPECT_EQ(f[6], "1");
      lat = NmeaDegrees(f[2], f[3], 2);
      lon = NmeaDegrees(f[4], f[5], 3);
    }
    EXPECT_NEAR(lat, kSimDefaultLat, 0.05) << l;
    EXPECT_NEAR(lon, kSimDefaultLon, 0.05) << l;
  }
  // Counted over the switch itself and the three stepped seconds.
  EXPECT_EQ(rmc, 4);
  EXPECT_EQ(gga, 4);

  // Writes reach the GPS, not the TNC; the TNC keeps hearing meanwhile.
  Say("\x03\rMYCALL N0XXX\r");
  EXPECT_EQ(port->Tnc().MyCall(), "N0TEST");
  Pass(60);
  // DTR alone switches back; RTS is still off.
  port->SetDtr(true);
  auto back = Cut(ReadAll());
  int monitored = 0;
  for (const auto& l : back) {
    EXPECT_FALSE(l.starts_with("$GP")) << l;
    monitored += !Split(l).src.empty();
  }
  EXPECT_GT(monitored, 5);
}

TEST_F(SimPortTest, TheSameSeedGivesTheSameBytes) {
  // Each run has its own clock and port, so the seed is the one thing that can differ.
  auto run = [](uint64_t seed) {
    platform::Clock c = platform::Clock::Virtual(12 * 3600, {2026, 12, 14}, 0);
    SimOptions o;
    o.seed = seed;
    SimPort p(c, o);
    std::string out;
    p.Write("\x03\rMYCALL N0TEST\rCONV\r");
    // 400 steps of 3 s make 20 minutes, with something sent in every 50th step.
    for (int i = 0; i < 400; ++i) {
      c.Advance(3);
      if (i % 50 == 0) p.Write("K0SIM    :Hello{1\r!3854.00N/07630.00W-Own\r");
      out += p.Read(SIZE_MAX);
    }
    return out;
  };
  std::string a = run(5);
  EXPECT_GT(a.size(), 10000u);
  EXPECT_EQ(a, run(5));
  // Without this, a port that ignored its seed would pass.
  EXPECT_NE(a, run(6));
}

TEST_F(SimPortTest, ClockJumpsNeitherFloodNorStall) {
  Init();
  Pass(60);
  // One hour back: events planned by time of day must not wait until that hour has passed again.
  clock.SetTimeOfDay(clock.Now() - 3600);
  EXPECT_GT(Pass(120).size(), 10u);
  clock.Advance(6 * 3600);
  // At the 50 lines in 300 s asked for above, six hours would bring some 3600 lines. Fewer than 60
  // shows that the gap is not played back in full.
  EXPECT_LT(Cut(ReadAll()).size(), 60u);
  EXPECT_GT(Pass(120).size(), 10u);
}

TEST(SimRegistration, OpensByNameAndRefusesBadOptions) {
  platform::Clock clock = platform::Clock::Virtual(12 * 3600, {2026, 12, 14}, 0);
  platform::ErrorHub errors;
  platform::Disk disk(std::filesystem::temp_directory_path(), errors);
  platform::PortFactory factory(disk, errors);
  RegisterSimPort(factory, clock, 51.5, 0.1, &errors);

  // Gives 999, 999 when the name opens no SimPort, a pair that no expected centre can equal.
  auto centre = [&](const char* name) -> std::pair<double, double> {
    auto p = factory.Open(name, {4800});
    auto* sim = dynamic_cast<SimPort*>(p.get());
    if (!sim) return {999, 999};
    EXPECT_EQ(UCase(sim->Name()), UCase(name));
    return {sim->Scenario().CentreLat(), sim->Scenario().CentreLon()};
  };
  EXPECT_EQ(centre("SIM:"), std::make_pair(51.5, 0.1));
  EXPECT_EQ(centre("sim:seed=4,rate=30"), std::make_pair(51.5, 0.1));
  // Options in the name win over the centre given at registration.
  EXPECT_EQ(centre("SIM:lat=-33.9,lon=-151.2"), std::make_pair(-33.9, -151.2));
  EXPECT_EQ(errors.last, 0);
  EXPECT_EQ(factory.Open("SIM:colour=red", {4800}), nullptr);
  EXPECT_EQ(errors.last, platform::kErrBadFileName);

  platform::PortFactory plain(disk, errors);
  // Registered with 0, 0, the port falls back to the default centre.
  RegisterSimPort(plain, clock, 0, 0);
  auto p = plain.Open("SIM:", {4800});
  auto* sim = dynamic_cast<SimPort*>(p.get());
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(sim->Scenario().CentreLat(), kSimDefaultLat);
  EXPECT_EQ(sim->Scenario().CentreLon(), kSimDefaultLon);
}

}  // namespace
}  // namespace lork::link
