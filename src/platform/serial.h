// Serial ports as the program uses them: bytes buffered on arrival, a count
// of bytes waiting, non-blocking reads, writes, and the DTR/RTS lines.
// Back-ends: a termios device (raw 8N1), a TCP byte stream, an in-memory
// pair for tests; protocol forms (KISS, the simulator) register themselves
// with the PortFactory.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace lork::platform {

class Disk;

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual std::string Name() const = 0;
  virtual bool IsOpen() const = 0;
  // Bytes waiting to be read (reads the device without blocking first).
  // A port that failed gives error 57 through the hub once and closes; it
  // says 0 once the bytes it had delivered are read.
  virtual int BytesWaiting() = 0;
  // Up to `max` waiting bytes; never blocks.
  virtual std::string Read(size_t max) = 0;
  virtual bool Write(std::string_view bytes) = 0;
  virtual void SetDtr(bool on) = 0;
  virtual void SetRts(bool on) = 0;
  virtual bool Dtr() const = 0;
  virtual bool Rts() const = 0;
  virtual void Close() = 0;
  // Ports whose transport can drop and come back (KISS, KISSTCP, TCP,
  // device paths) report each change once: -1 link lost, +1 link back, 0
  // nothing new.
  virtual int TakeLinkChange() { return 0; }
  // While such a port's device or peer is away and being retried: why, in
  // a few words ("connection refused, retrying every 4 s"); "" while up.
  virtual std::string Trouble() const { return {}; }
};

// An in-memory port: the program's side of a pair whose far side is the
// test (or an in-process device).
class MemoryPort : public SerialPort {
 public:
  explicit MemoryPort(std::string name = "MEM") : name_(std::move(name)) {}
  std::string Name() const override { return name_; }
  bool IsOpen() const override { return open_; }
  int BytesWaiting() override;
  std::string Read(size_t max) override;
  bool Write(std::string_view bytes) override;
  void SetDtr(bool on) override { dtr_ = on; }
  void SetRts(bool on) override { rts_ = on; }
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  void Close() override { open_ = false; }

  // Far side.
  void Inject(std::string_view bytes);  // bytes the program will read
  std::string TakeSent();                // bytes the program wrote
  const std::string& Sent() const { return sent_; }
  // Called with every write of the program, after it is recorded: lets an
  // in-process device answer through Inject.
  std::function<void(std::string_view)> onWrite;

 private:
  std::string name_;
  bool open_ = true, dtr_ = true, rts_ = true;
  std::deque<char> in_;
  std::string sent_;
};

// A port over a non-blocking file descriptor (termios device or socket):
// arriving bytes go into a bounded buffer. When the buffer is full the
// device is left unread and error 69 is raised once, until the program
// has read it down to half. A device that fails (gone, hung up, peer
// closed) raises 57 once and closes; bytes it delivered before stay
// readable, then it reports 0 waiting and writes fail without raising.
class FdPort : public SerialPort {
 public:
  static constexpr size_t kBufferLimit = 64 * 1024;
  // Longest time one Write waits for a device that does not take bytes.
  static constexpr double kWriteTimeoutSeconds = 2.0;

  FdPort(int fd, std::string name, ErrorHub& errors);
  ~FdPort() override;
  FdPort(const FdPort&) = delete;
  FdPort& operator=(const FdPort&) = delete;

  std::string Name() const override { return name_; }
  bool IsOpen() const override { return fd_ >= 0; }
  int BytesWaiting() override;
  std::string Read(size_t max) override;
  bool Write(std::string_view bytes) override;
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  void Close() override;

 protected:
  virtual long RawRead(char* buf, size_t n);
  virtual long RawWrite(const char* buf, size_t n);
  // Switches a modem line on the device; the flag is kept either way.
  virtual void ApplyLine(int /*tiocmBit*/, bool /*on*/) {}
  int fd() const { return fd_; }

 private:
  void Fill();
  void Fail();
  size_t Buffered() const { return buf_.size() - head_; }

  int fd_;
  std::string name_;
  ErrorHub& errors_;
  std::string buf_;
  size_t head_ = 0;
  bool overflowRaised_ = false;
  bool dtr_ = true, rts_ = true;
};

struct PortSettings {
  int baud = 9600;
};

// A serial device held for this program alone: the system's lock file
// (LCK..name in /run/lock, the owner's process id in the HDB form) is
// honoured and created, and the device is opened exclusively (TIOCEXCL),
// so two programs never share one TNC. Released by Release or at the end.
class DeviceLock {
 public:
  DeviceLock() = default;
  ~DeviceLock() { Release(); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  // False with `why` ("in use by process 1234") when another live process
  // holds the device. A stale lock is taken over; a lock folder we may not
  // write leaves the device unlocked.
  bool Take(const std::string& devicePath, std::string& why);
  void Release();
  static std::string& Folder();  // /run/lock unless a test says otherwise

 private:
  std::string file_;
};

// Opens a device path raw 8N1 at `speed` (a TermiosSpeed constant),
// without blocking, exclusively and under `lock`. -1 with `why` ("no such
// device", "in use by process 1234", "permission denied") on failure; the
// error number for the hub in `number` (53 no such device, 57 otherwise).
int OpenSerialDevice(const std::string& path, unsigned speed, DeviceLock& lock, std::string& why, int& number);

// Opens a port by its configured name:
//   COM1:..COM4:  through PORTS.TXT in the station directory ("COM1: /dev/ttyUSB0",
//                 "COM2: TCP:127.0.0.1:8001"; "#" comments), else /dev/ttyS0..3
//   /dev/...      termios device (any absolute path: PTY links of socat too)
//   TCP:host:port byte stream
//   NONE or ""    no port (nullptr, no error)
//   other forms   registered handlers (KISS:, KISSTCP:, SIM:)
// A port that cannot be opened raises its error (53 no such device, 57
// device error, 64 bad name) and gives nullptr.
class PortFactory {
 public:
  using Opener = std::function<std::unique_ptr<SerialPort>(std::string_view rest, const PortSettings&)>;
  // Longest port name taken; longer ones are refused as no port form.
  static constexpr size_t kMaxName = 512;

  PortFactory(Disk& disk, ErrorHub& errors) : disk_(disk), errors_(errors) {}
  // Handler for names starting with `prefix` (upper case, with the colon).
  // Prefixes are matched case-insensitively, the longest first.
  void Register(std::string prefix, Opener opener);
  // A registered form that stays inside the program (the simulator, a
  // replayed file): opening it is no reason to keep real time.
  void MarkLocal(std::string prefix);
  std::unique_ptr<SerialPort> Open(std::string_view name, const PortSettings& settings);
  // What a COM name stands for: the PORTS.TXT entry, else /dev/ttyS0..3.
  std::string ComTarget(int comNumber);

  // Why the last Open gave no port, for the operator: the name tried and
  // the reason ("COM1: /dev/ttyS0: no such device"); "" when it gave one
  // or the name was NONE.
  const std::string& Failure() const { return failure_; }
  // For openers: the reason they give no port (without the name), and the
  // error number recorded in the hub's `last` (the trap is not called: the
  // caller reports).
  void Refuse(int number, std::string why);
  // Called with the name whenever a port that reaches real hardware or a
  // network peer is opened, also one that is still being retried.
  std::function<void(std::string_view name)> onRealPort;

 private:
  std::unique_ptr<SerialPort> OpenForm(std::string_view name, const PortSettings& settings, bool allowCom);

  Disk& disk_;
  ErrorHub& errors_;
  std::map<std::string, Opener> openers_;
  std::map<std::string, bool> local_;
  std::string failure_, refusal_;
};

// The text of a port name fit to show: control bytes as "?", cut to a
// screen line.
std::string ShownName(std::string_view name);

// 1..4 for "COM1".."COM4" with or without the colon (any case), else 0.
int ComNumber(std::string_view name);

// "host:port" or "[v6]:port" split and checked; false when it is neither.
bool SplitHostPort(std::string_view text, std::string& host, std::string& port);
// The termios speed constant of a standard baud rate; false for others.
bool TermiosSpeed(int baud, unsigned& speed);

std::unique_ptr<SerialPort> OpenTermios(std::string_view device, const PortSettings& s, ErrorHub& errors);
// `hostPort` is "host:port" or "[v6-address]:port".
std::unique_ptr<SerialPort> OpenTcp(std::string_view hostPort, ErrorHub& errors);

}  // namespace lork::platform
