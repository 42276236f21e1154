#include "tnc/ports.h"

#include <algorithm>
#include <memory>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"
#include "core/text.h"
#include "core/views.h"
#include "map/plot.h"
#include "tnc/init.h"
#include "tnc/reader.h"

namespace lork::tnc {

namespace {

using core::On;

// Longest single step of a pause: short enough that a stepped clock moves
// in small increments and a running one answers promptly.
constexpr double kPauseStep = 0.01;
// What is left of a pause below this counts as done (rounding of the sums).
constexpr double kPauseSlack = 1e-9;

std::unique_ptr<platform::SerialPort> OpenNamed(Lork& lk, std::unique_ptr<platform::SerialPort>& slot,
                                                const std::string& name, const std::string& baudText) {
  if (slot) slot->Close();
  slot.reset();
  lk.core.errorContext = name;
  platform::PortSettings settings;
  const double baud = Val(baudText);
  // A speed that is not a number keeps the port's default.
  if (baud >= 50 && baud <= 4000000) settings.baud = static_cast<int>(baud);
  return lk.pf.ports.Open(name, settings);
}

bool SecondPortWanted(const core::Settings& cfg) {
  return On(cfg.wxStationDevice) || On(cfg.gpsPortEnabled) || On(cfg.acarsDevice) ||
         On(cfg.lowBaudDevice) || On(cfg.delormeLink);
}

void DefaultMapNotice(Lork& lk) {
  auto& s = lk.pf.screen;
  const int r = lk.core.textRows, h = lk.core.charHeight;
  s.Locate(r - 2, 1);
  s.Print("** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.USA file **");
  s.Locate(r - 1, 1);
  s.Print("** Non-US stations should use text editor to center this map on your country **");
  s.Box(0, h * (r - 3), platform::Screen::kWidth - 1, h * (r - 1) - 1, 12);
}

}  // namespace

void OpenPorts(Lork& lk) {
  auto& cfg = lk.cfg;
  auto& t = lk.tnc;
  const double now = lk.pf.clock.Now();

  core::RecordHomeView(lk);
  t.deviceRefreshTime = now - cfg.refreshPeriod + 5;
  lk.tx.beaconNextTime = now + 8;
  lk.tx.positNextTime = now + 2;

  if (On(cfg.tncPortUsed)) {
    t.tncPort = OpenNamed(lk, t.tncPort, cfg.tncPortName, cfg.tncBaud);
    InitTnc(lk);
  }
  if (SecondPortWanted(cfg)) {
    t.port2 = OpenNamed(lk, t.port2, cfg.otherPortName, On(cfg.lowBaudDevice) ? "600" : cfg.otherBaud);
  }
  lk.core.errorContext = "COMM";

  if (lk.core.screenMode >= 8) lk.pf.screen.Color(15, 0);
  if (lk.map.centreUnset) {
    DefaultMapNotice(lk);
  } else {
    map::SettingsLine(lk);
  }
}

int PauseFactor(const std::string& tncBaud) {
  if (tncBaud == "4800") return 2;
  if (tncBaud == "2400") return 4;
  if (Val(tncBaud) <= 1200) return 8;
  return 1;
}

void TncPause(Lork& lk, double seconds) {
  if (!(seconds > 0)) return;  // negative and NaN waits are none
  if (seconds < 0.1) seconds *= PauseFactor(lk.cfg.tncBaud);
  auto& clock = lk.pf.clock;
  double start = clock.Now();
  for (;;) {
    const double now = clock.Now();
    // The clock went back (midnight): the wait is measured from now.
    if (now < start) start = now;
    const double left = start + seconds - now;
    if (left <= kPauseSlack) return;
    PollTncPort(lk);
    clock.Wait(std::min(left, kPauseStep));
  }
}

void SetTextRows(Lork& lk) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;
  core::SetRowBoundaries(lk);
  s.SetTextRows(c.textRows);
  if (c.screenMode == 9) s.SetPalette(6, 6);
  s.Locate(15, 10);
  s.Print(c.textRows == 43 ? "HIGH RESOLUTION 43 LINE MODE.  Hit any LORK command to continue..."
                           : "LOW res 25 line mode.  Hit any LORK command to continue...");
}

void WatchTncLink(Lork& lk) {
  auto* port = lk.tnc.tncPort.get();
  if (port == nullptr) return;
  const int change = port->TakeLinkChange();
  if (change < 0) core::StatusNotice(lk, " TNC link lost ", 12);
  if (change > 0) core::StatusNotice(lk, " TNC link back ", 10);
}

}  // namespace lork::tnc
