/*
 * Drives serial ports against real far ends (a pipe, a pseudo-terminal, a loopback socket, a socat
 * process) and against one held in memory, then opens them by name through a factory. Errors
 * travel from a port through the hub into a recording sink; the tests drain that record after each
 * step, so every check covers only what happened since the last one. Ports notice arriving bytes
 * and lost devices when they are polled, so the tests poll with a time limit before they read or
 * expect a closed port.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "io_fixture.h"
#include "platform/disk.h"
#include "platform/serial.h"

namespace lork::platform {
namespace {

using testing::RecordingSink;
using testing::TempDir;

// Reads what arrives on `fd` for a moment (bounded), up to `want` bytes.
std::string ReadFd(int fd, size_t want) {
  std::string got;
  // At most 200 rounds of 10 ms, so a silent peer costs about two seconds. Bytes may come in
  // pieces and are joined; the result can also be longer than `want`, since a read takes up to
  // 4096, and the callers' equality checks then fail.
  for (int i = 0; i < 200 && got.size() < want; ++i) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10) == 1) {
      char buf[4096];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
  }
  return got;
}

// Polls the port until `want` bytes wait or it closes (bounded).
int AwaitBytes(SerialPort& port, int want) {
  int n = 0;
  for (int i = 0; i < 400; ++i) {
    n = port.BytesWaiting();
    // The count is taken before the open check, so bytes picked up by the very poll that finds the
    // port closed are still returned. After about two seconds the last count is returned even if
    // it is short.
    if (n >= want || !port.IsOpen()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return n;
}

class PortTest : public ::testing::Test {
 protected:
  PortTest() { hub.Install(&sink); }
  // Takes the record and leaves it empty, so a second call right after gives an empty list.
  std::vector<int> Raised() { return std::exchange(sink.raised, {}); }
  ErrorHub hub;
  RecordingSink sink;
};

TEST(MemoryPort, BothSides) {
  MemoryPort port("COM1:");
  port.Inject("abc");
  port.Inject("de");
  EXPECT_EQ(port.BytesWaiting(), 5);
  EXPECT_EQ(port.Read(2), "ab");
  EXPECT_EQ(port.Read(100), "cde");
  EXPECT_EQ(port.Read(10), "");

  // An in-process device answers what it is sent.
  port.onWrite = [&](std::string_view b) { port.Inject(std::string("echo:") + std::string(b)); };
  // The handler runs inside Write, so the echo is already waiting when Write returns and no
  // polling is needed.
  EXPECT_TRUE(port.Write("K\r"));
  EXPECT_EQ(port.Read(100), "echo:K\r");
  EXPECT_EQ(port.TakeSent(), "K\r");
  EXPECT_EQ(port.Sent(), "");

  port.SetDtr(false);
  EXPECT_FALSE(port.Dtr());
  EXPECT_TRUE(port.Rts());
  // Closing from this side drops unread input: the "x" is gone. A peer's close differs, as the TCP
  // test shows.
  port.Inject("x");
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.BytesWaiting(), 0);
  EXPECT_FALSE(port.Write("y"));
}

TEST_F(PortTest, FullBufferRaisesOverflowOnceAndLosesNothing) {
  int fds[2];
  // Non-blocking at both ends: the port's reads return when the pipe is empty, and a write the
  // pipe cannot take whole comes back short and fails the assertion in `feed` instead of hanging.
  ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  FdPort port(fds[0], "pipe", hub);
  std::string sent, got;
  auto feed = [&](size_t n) {
    std::string chunk;
    // Each byte is its stream position modulo 251, so position 251 is 0 again and position 256 is
    // 5. The pattern does not line up with power-of-two block sizes, so swapped or repeated blocks
    // show in the final comparison.
    for (size_t i = 0; i < n; ++i) chunk.push_back(static_cast<char>((sent.size() + i) % 251));
    ASSERT_EQ(::write(fds[1], chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    sent += chunk;
  };
  // Exactly the limit fits without an error; overflow needs bytes beyond it.
  feed(FdPort::kBufferLimit);
  EXPECT_EQ(port.BytesWaiting(), static_cast<int>(FdPort::kBufferLimit));
  EXPECT_EQ(Raised(), std::vector<int>{});
  feed(1000);  // the device has more than the buffer takes
  EXPECT_EQ(port.BytesWaiting(), static_cast<int>(FdPort::kBufferLimit));
  // The second poll finds the buffer still full; the single entry expected below shows that it
  // adds no report.
  EXPECT_EQ(port.BytesWaiting(), static_cast<int>(FdPort::kBufferLimit));
  EXPECT_EQ(Raised(), std::vector<int>{kErrCommOverflow});

  got += port.Read(100);  // not drained yet: no new report
  feed(100);
  port.BytesWaiting();
  EXPECT_EQ(Raised(), std::vector<int>{});

  while (port.BytesWaiting() > 0) got += port.Read(7000);
  EXPECT_EQ(got.size(), sent.size());
  // Compared inside EXPECT_TRUE so that a failure does not print the whole binary stream.
  EXPECT_TRUE(got == sent);
  EXPECT_EQ(Raised(), std::vector<int>{});
  ::close(fds[1]);
}

TEST_F(PortTest, TermiosOnAPtyBothWaysThenTheDeviceVanishes) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  // The port opens the slave by name before the test closes its own descriptor, so the slave side
  // is never without a holder; the master's reads would fail in such a gap.
  auto port = OpenTermios(name, {4800}, hub);
  ::close(slave);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->Name(), name);
  EXPECT_EQ(Raised(), std::vector<int>{});

  // Raw: CR, LF, NUL and high bytes pass unchanged.
  const std::string out("MYCALL N0CALL\r\n\x03\xc0\0\xff", 19);
  EXPECT_TRUE(port->Write(out));
  EXPECT_EQ(ReadFd(master, out.size()), out);
  // The length is given because the text ends in a NUL that a plain literal would lose. Byte 0x13
  // is XOFF, which a terminal with software flow control would swallow.
  const std::string in("N0CALL>APDW16:!3830.00N/07615.00W-\r\n\x13\0", 38);
  ASSERT_EQ(::write(master, in.data(), in.size()), static_cast<ssize_t>(in.size()));
  ASSERT_EQ(AwaitBytes(*port, static_cast<int>(in.size())), static_cast<int>(in.size()));
  EXPECT_EQ(port->Read(10), in.substr(0, 10));
  EXPECT_EQ(port->Read(1000), in.substr(10));

  // The lines switch without failing, and read back as set.
  port->SetDtr(false);
  // A pty has no real modem lines, so the values read back are the ones the port remembers.
  port->SetRts(false);
  EXPECT_FALSE(port->Dtr());
  EXPECT_FALSE(port->Rts());
  port->SetDtr(true);
  EXPECT_TRUE(port->Dtr());
  EXPECT_EQ(Raised(), std::vector<int>{});

  ::close(master);
  // No byte will come; the wait ends early because polling finds the device gone and closes the
  // port.
  EXPECT_EQ(AwaitBytes(*port, 1), 0);
  EXPECT_FALSE(port->IsOpen());
  EXPECT_EQ(Raised(), std::vector<int>{kErrDeviceIO});
  EXPECT_EQ(port->BytesWaiting(), 0);
  EXPECT_EQ(port->Read(10), "");
  EXPECT_FALSE(port->Write("x"));
  // The loss is reported once; later calls on the closed port just return nothing or false.
  EXPECT_EQ(Raised(), std::vector<int>{});
}

TEST_F(PortTest, TermiosRefusals) {
  EXPECT_EQ(OpenTermios("/dev/lork-no-such-tty", {9600}, hub), nullptr);
  EXPECT_EQ(Raised(), std::vector<int>{kErrFileNotFound});
  // The path can be opened, as the loop below shows, so only the speed can be the reason for
  // refusal.
  EXPECT_EQ(OpenTermios("/dev/null", {12345}, hub), nullptr);  // no such speed
  EXPECT_EQ(Raised(), std::vector<int>{kErrBadFileName});
  for (int baud : {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) {
    EXPECT_NE(OpenTermios("/dev/null", {baud}, hub), nullptr) << baud;
  }
  EXPECT_EQ(Raised(), std::vector<int>{});
}

// A listening socket on 127.0.0.1 with a port of the system's choosing.
class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    // Port 0 was bound, so the number the system chose has to be read back before Address can name
    // it.
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~Listener() { Close(); }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    // Keeps a second Close, such as the destructor's, from closing a descriptor number that has
    // since been reused.
    fd_ = -1;
  }
  int Accept() { return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(PortTest, TcpStreamUntilThePeerCloses) {
  Listener listener;
  // The connection completes in the listen backlog, so one thread can open first and accept
  // afterwards.
  auto port = OpenTcp(listener.Address(), hub);
  ASSERT_NE(port, nullptr);
  int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(port->Name(), "TCP:" + listener.Address());

  EXPECT_TRUE(port->Write("conv\r"));
  EXPECT_EQ(ReadFd(peer, 5), "conv\r");
  port->SetRts(false);  // remembered only
  EXPECT_FALSE(port->Rts());
  EXPECT_TRUE(port->Dtr());

  // The last bytes before the close are still delivered.
  ASSERT_EQ(::write(peer, "tail\r", 5), 5);
  ::close(peer);
  // Waits for the close and not for five bytes: AwaitBytes could return with the tail before the
  // close was noticed.
  for (int i = 0; i < 400 && port->IsOpen(); ++i) {
    port->BytesWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(port->IsOpen());
  EXPECT_EQ(Raised(), std::vector<int>{kErrDeviceIO});
  EXPECT_EQ(port->Read(100), "tail\r");
  EXPECT_EQ(port->BytesWaiting(), 0);
  EXPECT_FALSE(port->Write("x"));
  EXPECT_EQ(Raised(), std::vector<int>{});
}

TEST_F(PortTest, TcpRefusals) {
  std::string closed;
  {
    // The listener lives only for this block, which leaves an address where nothing listens any
    // more.
    Listener gone;
    closed = gone.Address();
  }
  EXPECT_EQ(OpenTcp(closed, hub), nullptr);  // connection refused
  EXPECT_EQ(Raised(), std::vector<int>{kErrDeviceIO});
  for (const char* bad : {"nohost", "127.0.0.1:", ":8001", "127.0.0.1:99999", "127.0.0.1:80x", "[::1"}) {
    EXPECT_EQ(OpenTcp(bad, hub), nullptr) << bad;
    EXPECT_EQ(Raised(), std::vector<int>{kErrBadFileName}) << bad;
  }
}

// Member order matters: the folder must exist before the disk that is given its path, and the disk
// before the factory. Destruction runs backwards, so the folder is removed last.
class FactoryTest : public PortTest {
 protected:
  FactoryTest() : disk(dir.path(), hub), factory(disk, hub) {}
  TempDir dir;
  Disk disk;
  PortFactory factory;
};

TEST_F(FactoryTest, NoPortAndUnknownForms) {
  for (const char* none : {"", "NONE", " none ", "None:"}) {
    EXPECT_EQ(factory.Open(none, {}), nullptr) << none;
  }
  EXPECT_EQ(Raised(), std::vector<int>{});
  // An empty reason is what tells "no port wanted" from a refusal, as both return null.
  EXPECT_EQ(factory.Failure(), "");
  // Refused names are the caller's to report: the trap is not called.
  for (const char* bad : {"COM5:", "COM0", "ttyS0", "FOO:bar", "LPT1:", "COM1X"}) {
    EXPECT_EQ(factory.Open(bad, {}), nullptr) << bad;
    EXPECT_EQ(Raised(), std::vector<int>{}) << bad;
    EXPECT_EQ(hub.last, kErrBadFileName);
    // `rfind(bad, 0)` can match only at position 0, so this checks that the reason starts with the
    // name as given.
    EXPECT_EQ(factory.Failure().rfind(bad, 0), 0u) << factory.Failure();
    EXPECT_NE(factory.Failure().find("no port form (use COM1: to COM4:"), std::string::npos);
  }
}

TEST_F(FactoryTest, RegisteredFormsGetTheRestOfTheName) {
  std::vector<std::string> calls;
  auto opener = [&](std::string tag) {
    // `tag` is captured by value because the returned opener outlives this call; `calls` outlives
    // both and is shared.
    return [&calls, tag](std::string_view rest, const PortSettings& s) -> std::unique_ptr<SerialPort> {
      calls.push_back(tag + "|" + std::string(rest) + "|" + std::to_string(s.baud));
      return std::make_unique<MemoryPort>(tag);
    };
  };
  factory.Register("KISS:", opener("kiss"));
  factory.Register("KISSTCP:", opener("kisstcp"));
  factory.Register("SIM:", opener("sim"));
  // Case is ignored, and the colon belongs to the form, so "KISS:" does not claim a "kisstcp:"
  // name. "SIM:" leaves an empty rest, hence "sim||4800".
  EXPECT_NE(factory.Open("kisstcp:127.0.0.1:8001", {1200}), nullptr);
  EXPECT_NE(factory.Open("KISS:/dev/ttyUSB0", {9600}), nullptr);
  EXPECT_NE(factory.Open("SIM:", {4800}), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"kisstcp|127.0.0.1:8001|1200", "kiss|/dev/ttyUSB0|9600", "sim||4800"}));
}

TEST_F(FactoryTest, ComNamesGoThroughPortsTxt) {
  EXPECT_EQ(factory.ComTarget(4), "/dev/ttyS3");  // no PORTS.TXT yet
  Listener listener;
  // Written after a lookup has already been made, so an answer kept from that first call would
  // fail below. The lines mix endings, letter case and separators, and the COM12 line must not be
  // taken for COM1.
  dir.Write("PORTS.TXT",
            "# where the COM ports are\r\n"
            "\r\n"
            "COM2: TCP:" + listener.Address() + "\r\n"
            "com1 /dev/lork-no-such-tty\n"
            "COM3:=COM2:\n"
            "COM12: /dev/wrong\n");
  EXPECT_EQ(factory.ComTarget(1), "/dev/lork-no-such-tty");
  EXPECT_EQ(factory.ComTarget(4), "/dev/ttyS3");

  auto port = factory.Open("com2", {9600});
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->IsOpen());
  EXPECT_EQ(port->Name(), "TCP:" + listener.Address());
  EXPECT_EQ(Raised(), std::vector<int>{});

  // The COM name and what it stands for, both in the reason.
  EXPECT_EQ(factory.Open("COM1:", {9600}), nullptr);
  EXPECT_EQ(Raised(), std::vector<int>{kErrFileNotFound});
  EXPECT_EQ(factory.Failure(), "COM1: /dev/lork-no-such-tty: cannot be opened");
  EXPECT_EQ(factory.Open("COM3:", {9600}), nullptr);  // no COM to COM loops
  // Unlike the missing device above, which reaches the sink, this refusal is told only through
  // Failure.
  EXPECT_EQ(Raised(), std::vector<int>{});
  EXPECT_EQ(factory.Failure(), "COM3: COM2: PORTS.TXT points a COM port at another COM port");
}

TEST_F(FactoryTest, DevicePathsOpenTermios) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  auto port = factory.Open(name, {1200});
  ASSERT_NE(port, nullptr);
  EXPECT_TRUE(port->Write("x"));
  EXPECT_EQ(ReadFd(master, 1), "x");
  ::close(slave);
  ::close(master);
}

// socat's PTY pair, reached through the links it makes: the ports as an
// operator would configure them for a soft TNC.
TEST_F(FactoryTest, SocatPtyLinksCarryBytesUntilSocatEnds) {
  if (::access("/usr/bin/socat", X_OK) != 0) GTEST_SKIP() << "socat is not installed";
  std::string a = (dir / "ttyA").string(), b = (dir / "ttyB").string();
  std::string endA = "pty,rawer,link=" + a, endB = "pty,rawer,link=" + b;
  char* argv[] = {const_cast<char*>("socat"), endA.data(), endB.data(), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(::posix_spawn(&pid, "/usr/bin/socat", nullptr, nullptr, argv, environ), 0);
  // Ends socat if an assertion leaves the test early. It holds `pid` by reference, so setting that
  // to -1 later disarms it.
  struct Reap {
    pid_t& pid;
    ~Reap() {
      if (pid > 0 && ::kill(pid, SIGTERM) == 0) ::waitpid(pid, nullptr, 0);
    }
  } reap{pid};
  // The links appear only once socat has set up its ptys. After about five seconds the loop gives
  // up and the null checks below fail.
  for (int i = 0; i < 500 && !(std::filesystem::exists(a) && std::filesystem::exists(b)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  auto pa = factory.Open(a, {9600});
  auto pb = factory.Open(b, {9600});
  ASSERT_NE(pa, nullptr);
  ASSERT_NE(pb, nullptr);
  EXPECT_TRUE(pa->Write("cmd:\r\n"));
  EXPECT_EQ(AwaitBytes(*pb, 6), 6);
  EXPECT_EQ(pb->Read(100), "cmd:\r\n");
  EXPECT_TRUE(pb->Write("\x03\x03\x03"));
  EXPECT_EQ(AwaitBytes(*pa, 3), 3);
  EXPECT_EQ(pa->Read(100), "\x03\x03\x03");

  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  // The process is already reaped, so its number may belong to another one by the time `reap` is
  // destroyed.
  pid = -1;
  EXPECT_EQ(AwaitBytes(*pa, 1), 0);
  EXPECT_FALSE(pa->IsOpen());
  // One error, although both devices ended: `pb` is not polled again.
  EXPECT_EQ(Raised(), std::vector<int>{kErrDeviceIO});
}

}  // namespace
}  // namespace lork::platform
