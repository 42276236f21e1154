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
#include "transmit/cycle.h"
#include "transmit/screens.h"

namespace lork::tnc {

namespace {

using core::On;

// Longest single step of a pause: short enough that a stepped clock moves
// in small increments and a running one answers promptly.
constexpr double kPauseStep = 0.01;
// What is left of a pause below this counts as done (rounding of the sums).
constexpr double kPauseSlack = 1e-9;

// How long a port notice keeps the status line from the countdowns.
constexpr double kNoticeSeconds = 10;

// A port fault on the whole status line (the short notice field cannot
// hold a reason), framed red, and on standard error.
void PortNotice(Lork& lk, const std::string& text, bool toTerminal) {
  if (toTerminal && lk.pf.report) lk.pf.report(text);
  if (lk.core.dozing) return;
  auto& s = lk.pf.screen;
  constexpr int kFrom = 17;  // the map's settings field stays
  constexpr int kWidth = platform::Screen::kCols - kFrom + 1;
  s.Locate(1, kFrom);
  s.Print(PadTo(Left(text, kWidth), kWidth));
  s.Box((kFrom - 1) * 8 - 4, 0, platform::Screen::kWidth - 1, lk.core.charHeight, 12);
  const double now = lk.pf.clock.Now();
  lk.tnc.portNoticeUntil = now + kNoticeSeconds < platform::Clock::kSecondsPerDay ? now + kNoticeSeconds : -1;
}

// How a notice starts for a port: its name (a COM name with what it stands
// for) and the separator before the reason.
std::string PortLabel(const std::string& configured, const platform::SerialPort& port) {
  const std::string shown = platform::ShownName(port.Name());
  const int com = platform::ComNumber(configured);
  const std::string label = com ? "COM" + std::to_string(com) + ": " + shown : shown;
  return label + (label.ends_with(':') ? " " : ": ");
}

std::unique_ptr<platform::SerialPort> OpenNamed(Lork& lk, std::unique_ptr<platform::SerialPort>& slot,
                                                const std::string& name, const std::string& baudText,
                                                std::string& trouble, std::string& notice) {
  if (slot) slot->Close();
  slot.reset();
  lk.core.errorContext = name;
  platform::PortSettings settings;
  const double baud = Val(baudText);
  // A speed that is not a number keeps the port's default.
  if (baud >= 50 && baud <= 4000000) settings.baud = static_cast<int>(baud);
  auto port = lk.pf.ports.Open(name, settings);
  trouble.clear();
  if (!port && !lk.pf.ports.Failure().empty()) {
    notice = lk.pf.ports.Failure();
  } else if (port && !port->Trouble().empty()) {
    // Down at start: retried from now on, and shown as down until it is up.
    trouble = port->Trouble();
    notice = PortLabel(name, *port) + trouble;
  }
  if (!notice.empty() && lk.pf.report) lk.pf.report(notice);
  return port;
}

// Follows one port's outage: a new reason is shown (and the start of an
// outage reported on standard error once); true when up or down changed.
bool WatchTrouble(Lork& lk, platform::SerialPort* port, const std::string& configured, std::string& shown) {
  const std::string now = port ? port->Trouble() : std::string();
  if (now == shown) return false;
  const bool began = shown.empty(), ended = now.empty();
  shown = now;
  if (!ended) PortNotice(lk, PortLabel(configured, *port) + now, began);
  if (ended && lk.pf.report) lk.pf.report(PortLabel(configured, *port) + "back");
  return began || ended;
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

  std::string tncNotice, port2Notice;
  if (On(cfg.tncPortUsed)) {
    t.tncPort = OpenNamed(lk, t.tncPort, cfg.tncPortName, cfg.tncBaud, t.tncTrouble, tncNotice);
    InitTnc(lk);
  }
  if (SecondPortWanted(cfg)) {
    t.port2 = OpenNamed(lk, t.port2, cfg.otherPortName, On(cfg.lowBaudDevice) ? "600" : cfg.otherBaud,
                        t.port2Trouble, port2Notice);
  }
  lk.core.errorContext = "COMM";

  if (lk.core.screenMode >= 8) lk.pf.screen.Color(15, 0);
  // Both belong to the map: a start on a list (GPS, backup) keeps the
  // list's own bottom rows.
  const bool list = transmit::ListScreenShown(lk);
  if (!list && lk.map.defaultMapNotice) DefaultMapNotice(lk);
  if (!list && !lk.map.defaultMapNotice) map::SettingsLine(lk);
  // Last, so that the first screen does not hide them.
  for (const std::string* notice : {&port2Notice, &tncNotice})
    if (!notice->empty()) PortNotice(lk, *notice, false);
  if (!list && (!t.tncTrouble.empty() || !t.port2Trouble.empty())) transmit::FlagsLine(lk);
}

int PauseFactor(const std::string& tncBaud) {
  if (tncBaud == "4800") return 2;
  if (tncBaud == "2400") return 4;
  if (Val(tncBaud) <= 1200) return 8;
  return 1;
}

void TncPause(Lork& lk, double seconds) {
  if (!(seconds > 0)) return;  // negative and NaN waits are none
  // At the end of the run nothing is worth waiting for: a long command file
  // must not hold a signal up.
  if (core::RunEnding(lk)) return;
  const auto& clock = lk.pf.clock;
  // A capture has no TNC to wait for: on a running clock the wait would
  // only hold the replay up (seconds of set-up, a pause per answered
  // message). A stepped clock still moves on by it, as runs repeat.
  if (ReplayPort(lk) && !clock.IsStepped()) return;
  if (seconds < 0.1) seconds *= PauseFactor(lk.cfg.tncBaud);
  double start = clock.Now();
  for (;;) {
    const double now = clock.Now();
    // The clock went back (midnight): the wait is measured from now.
    if (now < start) start = now;
    const double left = start + seconds - now;
    if (left <= kPauseSlack || core::RunEnding(lk)) return;
    PollTncPort(lk);
    lk.pf.Wait(std::min(left, kPauseStep));  // the window stays shown and served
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
  auto& t = lk.tnc;
  bool flags = false;
  if (auto* port = t.tncPort.get()) {
    const int change = port->TakeLinkChange();
    if (change < 0) core::StatusNotice(lk, " TNC link lost ", 12);
    if (change > 0) core::StatusNotice(lk, " TNC link back ", 10);
    flags |= WatchTrouble(lk, port, lk.cfg.tncPortName, t.tncTrouble);
  } else if (!t.tncTrouble.empty()) {
    t.tncTrouble.clear();
    flags = true;
  }
  if (auto* port = t.port2.get()) {
    flags |= WatchTrouble(lk, port, lk.cfg.otherPortName, t.port2Trouble);
  } else if (!t.port2Trouble.empty()) {
    t.port2Trouble.clear();
    flags = true;
  }
  if (flags && !transmit::ListScreenShown(lk)) transmit::FlagsLine(lk);
}

}  // namespace lork::tnc
