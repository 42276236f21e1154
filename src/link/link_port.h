// Ports over a link that stays up (link/transport.h): the base that every
// such port form shares, and the plain byte stream (a text-mode TNC on a
// device path or behind a serial server). A form whose device or peer can
// be away (a TNC switched on later, a USB adapter pulled, a gpsd that
// restarts) builds on these and gets, with no code of its own, the retry of
// 1 s doubling to 30 s, the link changes and the Trouble text that the
// status line and the flags bar show.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "link/transport.h"
#include "platform/serial.h"

namespace lork::link {

class LinkPort : public platform::SerialPort {
 public:
  LinkPort(std::string name, std::unique_ptr<StayUpLink> link, platform::ErrorHub& errors)
      : name_(std::move(name)), link_(std::move(link)), errors_(errors) {}

  std::string Name() const override { return name_; }
  bool IsOpen() const override { return !link_->Closed(); }
  void SetDtr(bool on) override {
    dtr_ = on;
    link_->SetLines(dtr_, rts_);
  }
  void SetRts(bool on) override {
    rts_ = on;
    link_->SetLines(dtr_, rts_);
  }
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  void Close() override { link_->Close(); }
  int TakeLinkChange() override { return link_->TakeLinkChange(); }
  std::string Trouble() const override { return link_->Trouble(); }

 protected:
  // Passes on whether the link took what was sent; the first refusal of a
  // run of them raises the device error.
  bool Sent(bool ok);

  std::string name_;
  std::unique_ptr<StayUpLink> link_;
  platform::ErrorHub& errors_;
  bool dtr_ = true, rts_ = true;
  bool overflowRaised_ = false;
};

class StreamPort : public LinkPort {
 public:
  static constexpr size_t kBufferLimit = platform::FdPort::kBufferLimit;

  using LinkPort::LinkPort;
  int BytesWaiting() override;
  std::string Read(size_t max) override;
  bool Write(std::string_view bytes) override;

 private:
  void Pump();

  std::string buf_;
  size_t head_ = 0;
};

// A link over `transport`, opened once (briefly waiting) and retried from
// then on whether that worked or not. A null transport (a name that is no
// host:port or device) is refused through `factory` with `why`, giving
// nullptr. `wholeMessages` as for StayUpLink.
std::unique_ptr<StayUpLink> OpenStayUpLink(std::unique_ptr<Transport> transport, platform::Clock& clock,
                                           platform::PortFactory& factory, bool wholeMessages,
                                           const std::string& why);

}  // namespace lork::link
