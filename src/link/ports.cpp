#include "link/ports.h"

#include <memory>
#include <string>

#include "link/ax25.h"
#include "link/kiss.h"
#include "link/link_port.h"
#include "link/tnc2.h"
#include "link/transport.h"
#include "platform/clock.h"
#include "platform/serial.h"

namespace lork::link {

namespace {

// A KISS TNC behind the TNC-2 interpreter: the program talks TNC-2 text,
// the transport carries KISS frames.
class KissPort : public LinkPort {
 public:
  // Bytes read from the transport in one pass: keeps a flood from holding
  // up the main loop.
  static constexpr size_t kReadPerPass = 16 * 1024;

  KissPort(std::string name, std::unique_ptr<StayUpLink> link, platform::Clock& clock, platform::ErrorHub& errors)
      : LinkPort(std::move(name), std::move(link), errors), tnc_(clock) {
    link_->onReconnect = [this] { Reconnected(); };
  }


  int BytesWaiting() override {
    Pump();
    return static_cast<int>(tnc_.ToHostSize());
  }

  std::string Read(size_t max) override {
    if (tnc_.ToHostSize() == 0) Pump();
    return tnc_.TakeToHost(max);
  }

  bool Write(std::string_view bytes) override {
    if (link_->Closed()) return false;
    tnc_.FromHost(bytes);
    bool ok = Forward();
    Pump();
    return ok;
  }

  const KissDecoder& decoder() const { return decoder_; }

 private:
  void Pump() {
    if (link_->Closed()) return;
    std::string in;
    link_->Pump(in, kReadPerPass);
    if (!in.empty()) {
      frames_.clear();
      decoder_.Feed(in, frames_);
      for (const auto& k : frames_) {
        if (k.command != kKissData) continue;  // a TNC sends the host nothing else
        DecodeError why;
        if (auto f = DecodeUi(k.payload, &why)) {
          tnc_.Heard(*f);
        } else {
          ++invalidFrames_;
        }
      }
    }
    tnc_.Poll();
    Forward();
  }

  // A fresh connection: a half frame of the old one means nothing, and a
  // modem that restarted has forgotten what the program set.
  void Reconnected() {
    decoder_.Reset();
    for (const auto& p : tnc_.KissParamsSet())
      link_->SendFirst(KissEncode(0, p.command, std::string(1, static_cast<char>(p.value))));
  }

  bool Forward() {
    bool ok = true;
    for (const auto& p : tnc_.TakeKissParams())
      ok &= Queue(KissEncode(0, p.command, std::string(1, static_cast<char>(p.value))));
    for (const auto& f : tnc_.TakeFrames()) ok &= Queue(KissEncode(0, kKissData, EncodeUi(f)));
    return ok;
  }

  // A link down so long that its queue is full says so once.
  bool Queue(const std::string& bytes) { return Sent(link_->Send(bytes)); }

  Tnc2 tnc_;
  KissDecoder decoder_;
  std::vector<KissFrame> frames_;
  size_t invalidFrames_ = 0;
};

}  // namespace

bool LinkPort::Sent(bool ok) {
  if (ok) {
    overflowRaised_ = false;
    return true;
  }
  if (!overflowRaised_) {
    overflowRaised_ = true;
    errors_.Raise(platform::kErrDeviceIO);
  }
  return false;
}

int StreamPort::BytesWaiting() {
  Pump();
  return static_cast<int>(buf_.size() - head_);
}

std::string StreamPort::Read(size_t max) {
  if (buf_.size() == head_) Pump();
  size_t n = std::min(max, buf_.size() - head_);
  std::string out = buf_.substr(head_, n);
  head_ += n;
  if (head_ == buf_.size()) {
    buf_.clear();
    head_ = 0;
  }
  return out;
}

bool StreamPort::Write(std::string_view bytes) {
  if (link_->Closed()) return false;
  Pump();
  return Sent(link_->Send(bytes));
}

void StreamPort::Pump() {
  if (head_ > 0 && head_ * 2 >= buf_.size()) {
    buf_.erase(0, head_);
    head_ = 0;
  }
  size_t have = buf_.size() - head_;
  // A full buffer leaves the rest in the transport until the program reads.
  std::string in;
  link_->Pump(in, have < kBufferLimit ? kBufferLimit - have : 0);
  buf_ += in;
}

std::unique_ptr<StayUpLink> OpenStayUpLink(std::unique_ptr<Transport> t, platform::Clock& clock,
                                           platform::PortFactory& factory, bool whole, const std::string& why) {
  if (!t) {
    factory.Refuse(platform::kErrBadFileName, why);
    return nullptr;
  }
  auto link = std::make_unique<StayUpLink>(std::move(t), clock, whole);
  link->OpenFirst();
  return link;
}

namespace {

const char* const kNoHostPort = "not host:port (a port number of 1 to 65535 after the last colon)";
const char* const kNoDevice = "no device path, or a speed the device cannot take";

}  // namespace

void RegisterLinkPorts(platform::PortFactory& factory, platform::Clock& clock, platform::ErrorHub& errors) {
  factory.Register("KISSTCP:", [&](std::string_view rest, const platform::PortSettings&)
                                   -> std::unique_ptr<platform::SerialPort> {
    auto link = OpenStayUpLink(MakeTcpTransport(rest), clock, factory, true, kNoHostPort);
    if (!link) return nullptr;
    return std::make_unique<KissPort>("KISSTCP:" + std::string(rest), std::move(link), clock, errors);
  });
  factory.Register("KISS:", [&](std::string_view rest, const platform::PortSettings& s)
                                -> std::unique_ptr<platform::SerialPort> {
    auto link = OpenStayUpLink(MakeSerialTransport(rest, s.baud), clock, factory, true, kNoDevice);
    if (!link) return nullptr;
    return std::make_unique<KissPort>("KISS:" + std::string(rest), std::move(link), clock, errors);
  });
  factory.Register("TCP:", [&](std::string_view rest, const platform::PortSettings&)
                               -> std::unique_ptr<platform::SerialPort> {
    auto link = OpenStayUpLink(MakeTcpTransport(rest), clock, factory, false, kNoHostPort);
    if (!link) return nullptr;
    return std::make_unique<StreamPort>("TCP:" + std::string(rest), std::move(link), errors);
  });
  // Device paths: a text-mode TNC on a serial line, reopened after a
  // hang-up (a USB adapter pulled and put back) like the network links.
  factory.Register("/", [&](std::string_view rest, const platform::PortSettings& s)
                            -> std::unique_ptr<platform::SerialPort> {
    const std::string path = "/" + std::string(rest);
    auto link = OpenStayUpLink(MakeSerialTransport(path, s.baud), clock, factory, false, kNoDevice);
    if (!link) return nullptr;
    return std::make_unique<StreamPort>(path, std::move(link), errors);
  });
}

}  // namespace lork::link
