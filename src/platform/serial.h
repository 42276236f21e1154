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
  // A port that failed gives error 57 through the hub, closes and says 0.
  virtual int BytesWaiting() = 0;
  // Up to `max` waiting bytes; never blocks.
  virtual std::string Read(size_t max) = 0;
  virtual bool Write(std::string_view bytes) = 0;
  virtual void SetDtr(bool on) = 0;
  virtual void SetRts(bool on) = 0;
  virtual bool Dtr() const = 0;
  virtual bool Rts() const = 0;
  virtual void Close() = 0;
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

 private:
  std::string name_;
  bool open_ = true, dtr_ = true, rts_ = true;
  std::deque<char> in_;
  std::string sent_;
};

struct PortSettings {
  int baud = 9600;
};

// Opens a port by its configured name:
//   COM1:..COM4:  through PORTS.TXT in the station directory, else /dev/ttyS0..3
//   /dev/...      termios device
//   TCP:host:port byte stream
//   NONE or ""    no port (nullptr, no error)
//   other forms   registered handlers (KISS:, KISSTCP:, SIM:)
// A port that cannot be opened raises its error (53 no such device, 57
// device error, 64 bad name) and gives nullptr.
class PortFactory {
 public:
  using Opener = std::function<std::unique_ptr<SerialPort>(std::string_view rest, const PortSettings&)>;
  PortFactory(Disk& disk, ErrorHub& errors) : disk_(disk), errors_(errors) {}
  // Handler for names starting with `prefix` (upper case, with the colon).
  void Register(std::string prefix, Opener opener);
  std::unique_ptr<SerialPort> Open(std::string_view name, const PortSettings& settings);

 private:
  Disk& disk_;
  ErrorHub& errors_;
  std::map<std::string, Opener> openers_;
};

std::unique_ptr<SerialPort> OpenTermios(std::string_view device, const PortSettings& s, ErrorHub& errors);
std::unique_ptr<SerialPort> OpenTcp(std::string_view hostPort, ErrorHub& errors);

}  // namespace lork::platform
