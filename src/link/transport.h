// Byte pipes under the ports that stay up: a TCP connection or a termios
// device, opened without blocking (or with a bounded wait the first time),
// and a StayUpLink that queues writes while the pipe is down and reopens
// it on a growing delay of program time.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace lork::platform {
class Clock;
}  // namespace lork::platform

namespace lork::link {

class Transport {
 public:
  enum class Status { kDown, kConnecting, kUp };
  virtual ~Transport() = default;
  virtual std::string Name() const = 0;
  // Starts opening; may wait up to `waitSeconds` for a connection to
  // finish. On kDown, ErrorNumber() says why (53 no such device or host,
  // 57 anything else).
  virtual Status Open(double waitSeconds) = 0;
  // A connection under way: done yet? Never blocks.
  virtual Status Progress() = 0;
  // >0 bytes read, 0 nothing waiting, -1 the pipe dropped.
  virtual ssize_t Read(char* buf, size_t n) = 0;
  // Bytes taken (0 when the pipe is full), -1 the pipe dropped.
  virtual ssize_t Write(const char* buf, size_t n) = 0;
  virtual void Close() = 0;
  virtual void SetLines(bool /*dtr*/, bool /*rts*/) {}
  virtual int ErrorNumber() const { return errorNumber_; }
  // Why the last open failed or the pipe dropped, in a few words
  // ("connection refused", "no such device", "hung up").
  std::string Why() const { return why_; }

 protected:
  int errorNumber_ = 0;
  std::string why_;
};

// "host:port" or "[v6]:port"; nullptr when the text is neither.
std::unique_ptr<Transport> MakeTcpTransport(std::string_view hostPort);
// A device path; nullptr for an empty path or an unknown speed.
std::unique_ptr<Transport> MakeSerialTransport(std::string_view device, int baud);

class StayUpLink {
 public:
  static constexpr size_t kMaxQueue = 256 * 1024;  // bytes waiting to go out
  static constexpr double kFirstDelay = 1, kMaxDelay = 30;
  static constexpr double kConnectLimit = 10;      // seconds for one attempt
  static constexpr double kFirstOpenWait = 3;

  // `wholeMessages`: after a drop, a message (one Send) that was partly
  // written goes again whole (KISS frames); otherwise the rest of it goes.
  StayUpLink(std::unique_ptr<Transport> transport, platform::Clock& clock, bool wholeMessages);
  ~StayUpLink();

  // The first open, waiting a little for a connection; false when it is
  // not up yet. Either way the link keeps being retried like one that
  // dropped: a TNC switched on later is found.
  bool OpenFirst();
  // Reopens when due, writes what is queued, and reads up to `max` bytes
  // into `in`. Never blocks.
  void Pump(std::string& in, size_t max);
  // Queues one message; false (nothing queued) when the queue is full.
  bool Send(std::string_view bytes);
  // Queues a message ahead of everything not yet started.
  void SendFirst(std::string_view bytes);
  bool Up() const { return status_ == Transport::Status::kUp; }
  size_t Queued() const { return queuedBytes_; }
  int TakeLinkChange();
  void SetLines(bool dtr, bool rts);
  void Close();
  bool Closed() const { return closed_; }
  // Called when the link comes back, before anything queued is written:
  // the owner forgets half-read input and puts its settings first.
  std::function<void()> onReconnect;
  double RetryDelay() const { return delay_; }
  // "" while up; else why it is down and how often it is retried.
  std::string Trouble() const;

 private:
  void Lost();
  void Attempt();
  void Connected();
  void Flush();
  void Change(int change);
  double Now() const;

  std::unique_ptr<Transport> t_;
  platform::Clock& clock_;
  bool whole_;
  Transport::Status status_ = Transport::Status::kDown;
  bool closed_ = false;
  double delay_ = kFirstDelay;
  double retryAt_ = 0, attemptStart_ = 0;
  std::deque<std::string> queue_;
  size_t frontOffset_ = 0, queuedBytes_ = 0;
  std::deque<int> changes_;
  bool dtr_ = true, rts_ = true;
  std::string why_;  // of the last failure
};

}  // namespace lork::link
