/*
 * Runs the GPSD: and PTY: ports that RegisterGpsPorts adds to the port list. For the first, a
 * loopback listener plays gpsd, and its sentences travel through port 2 and the main loop into the
 * own record; the second is opened directly and read from its terminal end. The program runs on
 * the fixture's clock, but sockets and terminals need real time, so the tests advance the one and
 * sleep a little for the other.
 */
#include "link/gps_ports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "core/run.h"
#include "gps_fixture.h"

namespace lork::gps::testing {
namespace {

using namespace std::chrono_literals;

// A listening loopback socket standing in for gpsd.
class FakeGpsd {
 public:
  FakeGpsd() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // No port number is set, so the system picks a free one, and getsockname has to read it back.
    // Listening is left to Listen, which lets a test begin with a gpsd that refuses connections.
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~FakeGpsd() {
    if (client_ >= 0) close(client_);
    close(listener_);
  }
  int port() const { return port_; }
  void Listen() { listen(listener_, 4); }
  bool Accept() {
    for (int i = 0; i < 200 && client_ < 0; ++i) {
      client_ = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (client_ < 0) std::this_thread::sleep_for(5ms);
    }
    return client_ >= 0;
  }
  void Send(const std::string& s) { ASSERT_EQ(write(client_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  std::string Received() {
    std::string out;
    char buf[512];
    // The accepted socket does not block, so read gives -1 once nothing is waiting and the loop
    // ends with what has arrived.
    for (ssize_t n; (n = read(client_, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    return out;
  }
  void Drop() {
    close(client_);
    // Cleared so that the destructor does not close it again and Accept takes the next connection.
    client_ = -1;
  }

 private:
  int listener_ = -1, client_ = -1, port_ = 0;
};

class GpsPorts : public GpsTest {
 protected:
  GpsPorts() {
    link::RegisterGpsPorts(lk.pf.ports, lk.pf.clock, lk.pf.errors,
                           [this](const std::string& d) { announced = d; });
    lk.cfg.gpsPortEnabled = -1;
  }
  // Main-loop passes, `seconds` of program time apart, with a little real
  // time for the loopback socket.
  void Passes(int n, double seconds = 0.5) {
    for (int i = 0; i < n; ++i) {
      f.Advance(seconds);
      lk.core.nextPeriodicTime = lk.pf.clock.Now();
      core::MainLoopPass(lk);
      std::this_thread::sleep_for(2ms);
    }
  }
  std::string announced;
};

TEST_F(GpsPorts, GpsdNotThereAtFirstIsRetriedAndItsNmeaWatchDrivesTheOwnStation) {
  FakeGpsd gpsd;
  lk.tnc.port2 = lk.pf.ports.Open("GPSD:127.0.0.1:" + std::to_string(gpsd.port()), {});
  // A refused connection still gives a port; it reports the lost link and keeps trying.
  ASSERT_NE(lk.tnc.port2, nullptr);
  Passes(8);
  EXPECT_EQ(f.Text(1, 60, 15), " GPS link lost ");

  gpsd.Listen();
  // 80 passes of half a second are 40 seconds of program time.
  Passes(80);  // the retry delay has grown meanwhile
  ASSERT_TRUE(gpsd.Accept());
  Passes(2);
  EXPECT_EQ(f.Text(1, 60, 15), " GPS link back ");
  EXPECT_EQ(gpsd.Received(), "?WATCH={\"enable\":true,\"nmea\":true}\n");
  // gpsd's own reports are JSON; only the NMEA it hands through counts.
  gpsd.Send("{\"class\":\"VERSION\",\"release\":\"3.25\"}\n{\"class\":\"DEVICES\",\"devices\":[{\"path\":\"$x\"}]}\n" +
            Nmea("GPRMC,123456,A,3859.12,N,07629.23,W,5.5,54.7,141226,,,A") + "\r\n");
  // The bytes arrive in real time, not on a given pass, so this goes on until the latitude shows,
  // for at most 50 passes.
  for (int i = 0; i < 50 && Cols(OwnRecord(), 26, 32) != "3859.12"; ++i) Passes(1, 0.1);
  EXPECT_EQ(Cols(OwnRecord(), 26, 51), "3859.12N/07629.23W-054/005");

  gpsd.Drop();
  Passes(4);
  EXPECT_EQ(f.Text(1, 60, 15), " GPS link lost ");
  ASSERT_TRUE(gpsd.Accept());
  Passes(4);
  // Received empties the socket, so this is the request made on the new connection, not the first
  // one again.
  EXPECT_EQ(gpsd.Received(), "?WATCH={\"enable\":true,\"nmea\":true}\n") << "asked again on every connection";
}

TEST_F(GpsPorts, PtyCarriesTheNmeaOutputAndNeverHoldsTheProgram) {
  auto port = lk.pf.ports.Open("PTY:", {});
  ASSERT_NE(port, nullptr);
  ASSERT_TRUE(std::regex_match(announced, std::regex("/dev/pts/[0-9]+"))) << announced;
  EXPECT_EQ(port->Name(), "PTY:" + announced);
  // Without O_NOCTTY the terminal could become the test's controlling one, and without O_NONBLOCK
  // the read below could wait for ever.
  const int reader = open(announced.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // What the reader writes (a probe) is no input of ours, and no echo comes back.
  ASSERT_EQ(write(reader, "probe\r\n", 7), 7);
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(port->BytesWaiting(), 0);
  ASSERT_TRUE(port->Write("$GPGGA,1*00\r\n"));
  char buf[64] = {};
  std::this_thread::sleep_for(10ms);
  // A failed read gives -1, which would turn into a huge length, so it is raised to 0 and shows up
  // as an empty text.
  EXPECT_EQ(std::string(buf, static_cast<size_t>(std::max<ssize_t>(0, read(reader, buf, sizeof buf)))),
            "$GPGGA,1*00\r\n");
  // Nobody reading: far more than the terminal holds goes without a stall.
  const std::string line = std::string(80, 'x') + "\r\n";
  // 2000 lines of 82 bytes are 164000 bytes that nobody reads, and each write must still return
  // true.
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(port->Write(line)) << i;
  close(reader);
}

}  // namespace
}  // namespace lork::gps::testing
