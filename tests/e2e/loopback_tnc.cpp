/*
 * Plays a TNC for the program under test, over one TCP connection on the loopback interface. The
 * constructor opens the port and starts a thread, where Serve passes the program's bytes to a Tnc2
 * and writes its answers back. Test and thread meet only in the recorded frames, raw bytes and
 * queued heard lines, which the mutex guards, and in two atomic flags. UseLoopbackTnc then points
 * a station's settings at the port.
 */
#include "loopback_tnc.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "files/settings.h"
#include "link/tnc2.h"
#include "lork_run.h"
#include "platform/clock.h"

namespace lork::e2e {

// The port in the address stays 0, so the system picks a free one and getsockname reads it back;
// parallel tests therefore do not collide. On failure port_ stays 0 and no thread is started.
LoopbackTnc::LoopbackTnc() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return;
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackTnc::~LoopbackTnc() {
  // The flag must be set before the join, or Serve would not leave its loop. The listener is
  // closed last because the thread may still be polling it.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
}

// Lines only queue here. Serve takes them once the program has connected, so a line given earlier
// is kept until then.
void LoopbackTnc::Hear(const std::string& line) {
  std::lock_guard<std::mutex> g(m_);
  heard_.push_back(line);
}

std::vector<std::string> LoopbackTnc::Sent() {
  std::lock_guard<std::mutex> g(m_);
  return sent_;
}

std::string LoopbackTnc::Raw() {
  std::lock_guard<std::mutex> g(m_);
  return raw_;
}

int LoopbackTnc::Count(const std::string& info) {
  int n = 0;
  // Sent returns a copy and takes the lock itself, so Count must not hold the lock, which is not
  // recursive. Only exact matches count.
  for (const auto& s : Sent()) n += s == info;
  return n;
}

void LoopbackTnc::Serve() {
  platform::Clock clock;
  link::Tnc2 tnc(clock);
  int fd = -1;
  while (!stop_) {
    pollfd p{fd >= 0 ? fd : listener_, POLLIN, 0};
    // The 20 ms limit lets the loop notice the stop flag and newly queued lines even when the
    // program sends nothing.
    const int ready = ::poll(&p, 1, 20);
    if (fd < 0) {
      if (ready > 0) fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      continue;
    }
    if (ready > 0) {
      char buf[4096];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      // End of file or a read error ends the thread; a second connection is not accepted.
      if (n <= 0) break;
      tnc.FromHost(std::string_view(buf, static_cast<size_t>(n)));
      std::lock_guard<std::mutex> g(m_);
      raw_.append(buf, static_cast<size_t>(n));
    }
    std::vector<std::string> hear;
    {
      std::lock_guard<std::mutex> g(m_);
      for (const auto& f : tnc.TakeFrames()) sent_.push_back(f.info);
      // The swap empties the queue under the lock, and the lines are fed to the TNC after it is
      // released, so Hear is not held up meanwhile.
      hear.swap(heard_);
    }
    for (const auto& h : hear) tnc.HeardLine(h);
    converse_ = tnc.Converse();
    const std::string out = tnc.TakeToHost();
    if (!out.empty() && ::write(fd, out.data(), out.size()) < 0) break;
  }
  if (fd >= 0) ::close(fd);
}

bool UseLoopbackTnc(const std::filesystem::path& station, int port) {
  if (!files::WriteDemoConfig(station)) return false;
  const auto cfg = station / "CFIGacar.LRK";
  std::string text = ReadFile(cfg);
  const size_t at = text.find("SIM:");
  // A listener that failed to open has port 0 and is turned down here, after the demo settings
  // have already been written.
  if (at == std::string::npos || port <= 0) return false;
  text.replace(at, 4, "TCP:127.0.0.1:" + std::to_string(port));
  // The older packet forms: the demo's "modern formats" line goes.
  if (const size_t m = text.find(", Modern formats"); m != std::string::npos)
    text.erase(text.rfind("\r\n", m) + 2, text.find("\r\n", m) + 2 - (text.rfind("\r\n", m) + 2));
  WriteFile(cfg, text);
  return true;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string all;
  for (const auto& s : v) all += "  " + s + "\n";
  return all;
}

}  // namespace lork::e2e
