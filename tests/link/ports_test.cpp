// The KISS and TCP port forms over real sockets and a PTY.
#include "link/ports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "link/ax25.h"
#include "link/kiss.h"
#include "link/tnc2.h"
#include "link/transport.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/serial.h"

namespace lork::link {
namespace {

// A TCP peer on 127.0.0.1 that can go away and come back on the same port.
class Peer {
 public:
  Peer() { Listen(0); }
  ~Peer() { CloseAll(); }
  int port() const { return port_; }

  void Listen(int port) {
    lfd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(lfd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    EXPECT_EQ(::bind(lfd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << errno;
    EXPECT_EQ(::listen(lfd_, 4), 0);
    socklen_t len = sizeof a;
    ::getsockname(lfd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  bool Accept(int ms = 2000) {
    pollfd p{lfd_, POLLIN, 0};
    if (::poll(&p, 1, ms) != 1) return false;
    cfd_ = ::accept4(lfd_, nullptr, nullptr, SOCK_CLOEXEC);
    return cfd_ >= 0;
  }
  void Send(std::string_view b) { ASSERT_EQ(::send(cfd_, b.data(), b.size(), MSG_NOSIGNAL), static_cast<ssize_t>(b.size())); }
  // What arrives within `ms`, stopping early once `want` bytes came.
  std::string Receive(size_t want, int ms = 2000) {
    std::string out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (out.size() < want && std::chrono::steady_clock::now() < end) {
      pollfd p{cfd_, POLLIN, 0};
      if (::poll(&p, 1, 20) == 1) {
        char buf[4096];
        ssize_t n = ::recv(cfd_, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
      }
    }
    return out;
  }
  void CloseAll() {
    if (cfd_ >= 0) ::close(cfd_);
    if (lfd_ >= 0) ::close(lfd_);
    cfd_ = lfd_ = -1;
  }

 private:
  int lfd_ = -1, cfd_ = -1, port_ = 0;
};

std::vector<UiFrame> Frames(std::string_view wire) {
  KissDecoder d;
  std::vector<KissFrame> k;
  d.Feed(wire, k);
  std::vector<UiFrame> out;
  for (const auto& f : k)
    if (f.command == kKissData)
      if (auto u = DecodeUi(f.payload)) out.push_back(*u);
  return out;
}

std::string Kiss(std::string_view monitorLine) { return KissEncode(0, kKissData, EncodeUi(*ParseMonitorLine(monitorLine))); }

class LinkPortsTest : public ::testing::Test {
 protected:
  platform::Clock clock = platform::Clock::Virtual(3600, {2024, 5, 1}, 0);
  platform::ErrorHub errors;
  platform::Disk disk{"/tmp", errors};
  platform::PortFactory factory{disk, errors};
  void SetUp() override { RegisterLinkPorts(factory, clock, errors); }

  // Reads from the port until `text` has come (real time bounded).
  std::string ReadUntil(platform::SerialPort& p, std::string_view text, int ms = 2000) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
      if (p.BytesWaiting() > 0) {
        got += p.Read(4096);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    return got;
  }
  // Steps program time a second at a time until the port reports a change.
  int WaitChange(platform::SerialPort& p, int maxSeconds) {
    for (int i = 0; i < maxSeconds * 10; ++i) {
      p.BytesWaiting();
      if (int c = p.TakeLinkChange()) return c;
      if (i % 10 == 9) clock.Advance(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
  }
};

TEST_F(LinkPortsTest, KissTcpCarriesConverseLinesAndHeardFrames) {
  Peer peer;
  auto port = factory.Open("kisstcp:127.0.0.1:" + std::to_string(peer.port()), {});
  ASSERT_TRUE(port);
  ASSERT_TRUE(peer.Accept());
  EXPECT_EQ(port->Name(), "KISSTCP:127.0.0.1:" + std::to_string(peer.port()));
  EXPECT_EQ(ReadUntil(*port, "cmd:"), std::string(Tnc2::kDefaultBanner) + "cmd:");

  port->Write("\x03\x03\x03");
  port->Write("ECHO OFF\rMYCALL K0ABC-9\rUN LORK VIA RELAY,WIDE2-2\rTXD 20\rK\r");
  EXPECT_NE(ReadUntil(*port, "TXDELAY  was 30\r\ncmd:").find("TXDELAY  was 30\r\ncmd:"), std::string::npos);
  port->Write("!3855.00N/07630.00W>first\r>second\r");
  std::string wire = peer.Receive(60, 500);
  // Only frames reach the modem: the TXDELAY command, then two UI frames.
  KissDecoder d;
  std::vector<KissFrame> k;
  d.Feed(wire, k);
  ASSERT_EQ(k.size(), 3u) << wire;
  EXPECT_EQ(k[0].command, kKissTxDelay);
  EXPECT_EQ(k[0].payload, "\x14");
  auto frames = Frames(wire);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(MonitorLine(frames[0]), "K0ABC-9>LORK,RELAY,WIDE2-2:!3855.00N/07630.00W>first\r\n");
  EXPECT_EQ(frames[1].info, ">second");

  // Heard frames come back as monitor lines; garbage is dropped on the way.
  std::string noise = std::string("\xC0\x00\x01\x02\xC0", 5) + std::string(3000, 'z') + "\xC0";
  peer.Send(noise + Kiss("W9XYZ-1>APDW16,RELAY*,WIDE:>heard one") + std::string("\xC0\x01\x05\xC0", 4) +
            Kiss("K0DEF>APDW16:=second"));
  std::string got = ReadUntil(*port, "=second\r\n");
  EXPECT_EQ(got, "W9XYZ-1>APDW16,RELAY*,WIDE:>heard one\r\nK0DEF>APDW16:=second\r\n");
}

TEST_F(LinkPortsTest, KissTcpQueuesWhileDownAndResendsInOrder) {
  Peer peer;
  int number = peer.port();
  auto port = factory.Open("KISSTCP:127.0.0.1:" + std::to_string(number), {});
  ASSERT_TRUE(port);
  ASSERT_TRUE(peer.Accept());
  port->Write("\x03" "ECHO OFF\rPERSIST 255\rK\r");
  ASSERT_EQ(Frames(peer.Receive(5, 300)).size(), 0u);

  peer.CloseAll();  // the modem goes away
  EXPECT_EQ(WaitChange(*port, 3), -1);
  EXPECT_TRUE(port->IsOpen());
  for (const char* l : {"one\r", "two\r", "three\r"}) EXPECT_TRUE(port->Write(l));
  clock.Advance(5);  // a few failed attempts while nobody listens
  port->BytesWaiting();
  peer.Listen(number);
  EXPECT_EQ(WaitChange(*port, 40), +1);
  ASSERT_TRUE(peer.Accept());
  std::string wire = peer.Receive(40);
  KissDecoder d;
  std::vector<KissFrame> k;
  d.Feed(wire, k);
  ASSERT_EQ(k.size(), 4u) << wire.size();
  // The modem hears again what the program set, before the waiting frames.
  EXPECT_EQ(k[0].command, kKissPersist);
  auto frames = Frames(wire);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].info, "one");
  EXPECT_EQ(frames[1].info, "two");
  EXPECT_EQ(frames[2].info, "three");
  // And it works as before.
  peer.Send(Kiss("W9XYZ>APDW16:>back"));
  EXPECT_NE(ReadUntil(*port, ">back").find("W9XYZ>APDW16:>back"), std::string::npos);
}

TEST_F(LinkPortsTest, PlainTcpStaysUpToo) {
  Peer peer;
  int number = peer.port();
  auto port = factory.Open("TCP:127.0.0.1:" + std::to_string(number), {});
  ASSERT_TRUE(port);
  ASSERT_TRUE(peer.Accept());
  peer.Send("N0CALL>APDW16:>hi\r");
  EXPECT_EQ(ReadUntil(*port, "hi\r"), "N0CALL>APDW16:>hi\r");
  peer.CloseAll();
  EXPECT_EQ(WaitChange(*port, 3), -1);
  EXPECT_TRUE(port->Write("typed while down\r"));
  peer.Listen(number);
  EXPECT_EQ(WaitChange(*port, 40), +1);
  ASSERT_TRUE(peer.Accept());
  EXPECT_EQ(peer.Receive(17), "typed while down\r");
}

// A device or peer that is away gives a port that says why and keeps
// trying; a name that can never work gives none, with the reason.
TEST_F(LinkPortsTest, OpenFailuresSayWhatWasTriedAndWhy) {
  int closedPort;
  {
    Peer gone;
    closedPort = gone.port();
  }
  const std::string closed = "127.0.0.1:" + std::to_string(closedPort);
  struct {
    std::string name;
    std::string trouble;  // of a port that is retried; "" when none is given
    std::string failure;  // of a name refused
  } cases[] = {
      {"KISSTCP:" + closed, "connection refused, retrying every 1 s", ""},
      {"TCP:" + closed, "connection refused, retrying every 1 s", ""},
      {"KISS:/dev/lork-no-such-device", "no such device, retrying every 1 s", ""},
      {"/dev/lork-no-such-device", "no such device, retrying every 1 s", ""},
      {"KISSTCP:no-port-here", "", "KISSTCP:no-port-here: not host:port"},
      {"KISSTCP:127.0.0.1:99999", "", "KISSTCP:127.0.0.1:99999: not host:port"},
      {"TCP:" + std::string(300, 'h') + ":8001", "", ": not host:port"},
      {"KISS:", "", "KISS: no device path"},
      {"SIMX:", "", "SIMX: no port form (use COM1: to COM4:"},
      {std::string(10000, 'K'), "", "...: a port name of 10000 characters is no port"},
      {std::string("KISS:/dev/tty\0S0", 16), "", "KISS:/dev/tty?S0: control characters"},
      {"TCP:127.0.0.1:80\x1b[2J", "", "TCP:127.0.0.1:80?[2J: control characters"},
  };
  for (const auto& c : cases) {
    auto port = factory.Open(c.name, {});
    if (c.trouble.empty()) {
      EXPECT_FALSE(port) << c.name;
      EXPECT_NE(factory.Failure().find(c.failure), std::string::npos) << c.name.substr(0, 40) << " gave " << factory.Failure();
      EXPECT_LE(factory.Failure().size(), 200u);
    } else {
      ASSERT_TRUE(port) << c.name;
      EXPECT_EQ(port->Trouble(), c.trouble) << c.name;
      EXPECT_TRUE(port->IsOpen());
      EXPECT_TRUE(port->Write("queued\r")) << c.name;
    }
  }
}

// A TNC switched on after the program started is found by the retries.
TEST_F(LinkPortsTest, PeerThatStartsLaterIsReached) {
  int number;
  {
    Peer probe;
    number = probe.port();
  }
  auto port = factory.Open("TCP:127.0.0.1:" + std::to_string(number), {});
  ASSERT_TRUE(port);
  EXPECT_FALSE(port->Trouble().empty());
  EXPECT_TRUE(port->Write("early\r"));
  Peer late;
  late.CloseAll();
  late.Listen(number);
  EXPECT_EQ(WaitChange(*port, 5), +1);
  EXPECT_EQ(port->Trouble(), "");
  ASSERT_TRUE(late.Accept());
  EXPECT_EQ(late.Receive(6), "early\r");
}

// A name server that does not answer never holds up the caller.
TEST_F(LinkPortsTest, HostNameLookUpDoesNotBlock) {
  const auto start = std::chrono::steady_clock::now();
  auto port = factory.Open("KISSTCP:lork-no-such-host.invalid:8001", {});
  ASSERT_TRUE(port);
  for (int i = 0; i < 100; ++i) port->BytesWaiting();
  const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(spent, StayUpLink::kFirstOpenWait + 1);
  EXPECT_FALSE(port->Trouble().empty());
}

TEST_F(LinkPortsTest, KissOverASerialDevice) {
  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios t{};
  ::tcgetattr(master, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(master, TCSANOW, &t);
  auto port = factory.Open(std::string("KISS:") + name, {});
  ASSERT_TRUE(port);
  ::close(slave);
  port->Write("\x03" "ECHO OFF\rK\rover the wire\r");
  std::string wire;
  for (int i = 0; i < 100 && Frames(wire).empty(); ++i) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 20) == 1) {
      char buf[512];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) wire.append(buf, static_cast<size_t>(n));
    }
  }
  auto frames = Frames(wire);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].info, "over the wire");
  std::string heard = Kiss("W9XYZ>APDW16,WIDE2-2:>by wire");
  ASSERT_EQ(::write(master, heard.data(), heard.size()), static_cast<ssize_t>(heard.size()));
  EXPECT_NE(ReadUntil(*port, "by wire").find("W9XYZ>APDW16,WIDE2-2:>by wire\r\n"), std::string::npos);
  // The device goes away: reported, and writes are still taken.
  ::close(master);
  EXPECT_EQ(WaitChange(*port, 3), -1);
  EXPECT_TRUE(port->Write("later\r"));
}

// A pseudo-terminal of its own for each open, reachable through one link
// path as socat makes them.
struct PtyAtLink {
  int master = -1;
  std::string device;
  void Open(const std::string& link) {
    int slave = -1;
    char name[256];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios t{};
    ::tcgetattr(master, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(master, TCSANOW, &t);
    ::close(slave);
    device = name;
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(name, link.c_str()), 0);
  }
  void Close() {
    if (master >= 0) ::close(master);
    master = -1;
  }
  ~PtyAtLink() { Close(); }
  std::string Read(size_t want) {
    std::string got;
    for (int i = 0; i < 100 && got.size() < want; ++i) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 20) == 1) {
        char buf[512];
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
      }
    }
    return got;
  }
};

// A plain serial device that hangs up (an adapter pulled, a PTY closed) is
// reopened once it is back, and what was written meanwhile goes out.
TEST_F(LinkPortsTest, PlainDeviceIsReopenedAfterAHangUp) {
  const std::string link = "/tmp/lork-tty-" + std::to_string(::getpid());
  PtyAtLink pty;
  pty.Open(link);
  auto port = factory.Open(link, {});
  ASSERT_TRUE(port);
  EXPECT_EQ(port->Trouble(), "");
  EXPECT_TRUE(port->Write("one\r"));
  EXPECT_EQ(pty.Read(4), "one\r");

  pty.Close();
  EXPECT_EQ(WaitChange(*port, 3), -1);
  EXPECT_EQ(port->Trouble(), "hung up, retrying every 1 s");
  EXPECT_TRUE(port->Write("two\r"));
  pty.Open(link);
  EXPECT_EQ(WaitChange(*port, 5), +1);
  EXPECT_EQ(port->Trouble(), "");
  EXPECT_EQ(pty.Read(4), "two\r");
  ::unlink(link.c_str());
}

// Two ports on one device: the second is refused while the first holds it,
// and gets it once the first lets go.
TEST_F(LinkPortsTest, SerialDeviceIsHeldExclusively) {
  const std::string link = "/tmp/lork-excl-" + std::to_string(::getpid());
  PtyAtLink pty;
  pty.Open(link);
  auto first = factory.Open(pty.device, {});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Trouble(), "");
  for (const std::string& name : {pty.device, link, "KISS:" + link}) {
    auto second = factory.Open(name, {});
    ASSERT_TRUE(second) << name;
    EXPECT_EQ(second->Trouble().rfind("in use by process " + std::to_string(::getpid()), 0), 0u)
        << name << ": " << second->Trouble();
  }
  auto waiting = factory.Open(link, {});
  first->Close();
  EXPECT_EQ(WaitChange(*waiting, 5), +1);
  EXPECT_EQ(waiting->Trouble(), "");
  ::unlink(link.c_str());
}

}  // namespace
}  // namespace lork::link
