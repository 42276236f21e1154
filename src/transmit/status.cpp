// The two status bars: the top line (countdowns, clock, mode label, the
// digipeat check) and the flags bar above the menu row.
#include <cmath>
#include <cstdio>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "transmit/cycle.h"
#include "transmit/paths.h"

namespace lork::transmit {

namespace {
using core::On;
}  // namespace

std::string Countdown(double t, double now) {
  const double n = std::trunc(t - now);
  if (n < 60) {
    const long digits = std::lround(std::fabs(n));
    return Left(std::to_string(digits), 2);
  }
  if (n >= 600) return ">9";
  return std::to_string(static_cast<int>(n / 60)) + "m";
}

void StatusLine(Lork& lk) {
  auto& tx = lk.tx;
  auto& cfg = lk.cfg;
  auto& s = lk.pf.screen;
  const double now = lk.pf.clock.Now();
  const bool shown = lk.core.screenName == "MAP" && !lk.core.dozing;
  const bool xmt = On(cfg.transmitEnabled);
  // A fresh port notice keeps the line for a few seconds.
  const bool rowOne = shown && !(now >= 0 && now < lk.tnc.portNoticeUntil);
  int colour = 0;
  if (shown) core::PlainText(lk);
  if (On(cfg.tncPortUsed)) {
    colour = xmt ? 12 : 13;
    if (rowOne) {
      s.Locate(1, 60);
      s.Print(std::string(xmt ? " ToGo:" : " OFF! ") + Spaces(15));
      std::string c = "B" + Countdown(tx.beaconNextTime, now) + " P" + Countdown(tx.positNextTime, now);
      c += tx.objectsPending ? " O" + Countdown(tx.objectNextTime, now) : "    ";
      c += tx.outCount > 0 && tx.messagesPending ? " M" + Countdown(tx.messageNextTime, now) : "    ";
      s.Locate(1, 66);
      s.Print(Left(c, 15));
    }
  }
  // The query goes out whatever screen is shown.
  if (tx.queryRepeats > 0) {
    PathSelect(lk, 1);
    SendToTnc(lk, 1, cfg.queryText);
    --tx.queryRepeats;
  }
  if (!shown) return;
  if (rowOne) {
    // Without a TNC port no countdowns cover the rest of the row.
    if (!On(cfg.tncPortUsed)) {
      s.Locate(1, 60);
      s.Print(Spaces(21));
    }
    s.Locate(1, 52);
    s.Print("At " + PadTo(Mid(lk.stations.stampDDHHMM, 3, 4), 4) + (On(cfg.zuluClock) ? "z" : " "));
    s.Box(404, 0, platform::Screen::kWidth - 1, lk.core.charHeight, colour);
  }
  if (On(cfg.streetAtlasLink)) {
    s.Locate(1, 17);
    s.Print(Spaces(34));
  }
  if (On(cfg.gpsTimeSync)) core::TopNotice(lk, "WAITING FOR NEXT GPS TIME...", 10);

  // Once, 12 s after a sending notice: was the packet heard back?
  if (tx.lastSendNoticeTime != 0 && now - tx.lastSendNoticeTime > 12 && xmt && On(cfg.tncPortUsed) &&
      tx.tncPath.size() >= 8 && Mid(tx.tncPath, 6, 4) != "GATE") {
    tx.lastSendNoticeTime = now + 900;
    if (now - tx.lastOwnHeard > 18 && !On(tx.meteorScatterMode)) {
      const int row = lk.core.textRows;
      s.Locate(row, 1);
      s.Print(" LORK did not see a DIGIpeat of your last packet...  ");
      core::FrameRow(lk, row, 12);
    }
  }

  std::string label = " Mode is set to  ", value;
  if (On(cfg.dxClusterMode)) value = "DXclustr";
  if (On(cfg.amtorMode)) value = "AMTOR   ";
  if (On(cfg.gridSquareMode)) value = "GridSQ  ";
  if (On(cfg.specialMode)) value = "SPECIAL ";
  if (cfg.masterSlaveRole == -1) value = "SLAVE   ";
  if (cfg.masterSlaveRole == 1) value = "MASTER  ";
  if (lk.files.nmeaLogOpen) value = "NMEA LOG";
  if (On(cfg.spaceMode)) value = tx.spaceSuccess ? "SUCCESS " : "ARMED ! ";
  if (!cfg.altNetTo.empty()) value = PacketSafe(cfg.altNetTo);
  if (On(tx.meteorScatterMode)) {
    label = "MScat Sectr" + NumText(tx.msSector) + NumText(tx.msDutyCycle) + "% Secs ";
    char secs[8];
    std::snprintf(secs, sizeof secs, "%02d", static_cast<int>(std::fmod(now, 60)));
    value = secs;
  }
  // Conditions the operator must know of, until they are over.
  if (lk.files.logFailed && !On(cfg.logEnabled)) {
    label = " LOG FAILED, ";
    value = "logging off";
  }
  if (tx.netMinimizedTime != 0) {
    label = " XMT held by ";
    value = PacketSafe(Trim(tx.holdBy)) + " (X)";
  }
  if (!value.empty()) {
    s.Locate(2, 54);
    s.Print(Left(label + value, platform::Screen::kCols - 53));
    s.Box(424, lk.core.charHeight, platform::Screen::kWidth - 1, 2 * lk.core.charHeight, 14);
  }
}

void FlagsLine(Lork& lk) {
  auto& cfg = lk.cfg;
  if (!On(cfg.tncPortUsed)) cfg.transmitEnabled = 0;
  // In VIEW mode the row is where raw lines scroll in.
  if (lk.core.screenName == "VIEW") return;
  std::string f = On(cfg.transmitEnabled) ? " XMT " : " xmt ";
  f += On(lk.tx.qrtMode) ? "| QRT " : On(cfg.logEnabled) ? "| LOG " : "| log ";
  f += On(cfg.uplinksEnabled) ? "| UP " : "| up ";
  f += On(cfg.deadReckoning) ? "| DR " : "| dr ";
  f += On(cfg.cwFreqDx) ? "|FREQ" : On(cfg.useWxSymbols) ? "| WX " : On(cfg.cwEnabled) ? "| CW " : "| cw ";
  f += On(cfg.posFilterFine) ? "|pfl" : "|PFL";
  f += On(cfg.dxClusterMode) ? "| *DX* "
       : On(cfg.gdinto)      ? "|GDinTO"
       : !On(cfg.showOthers) ? "| OTHR "
       : On(cfg.specialMode) ? "|*SPCL*"
                             : "| BCNS ";
  f += On(cfg.twoPortMode) ? "| 2*" : "|   ";
  f += On(cfg.hfBand) ? "HF  " : "VHF ";
  f += On(cfg.fadeGray) ? "|FADE" : "|fade";
  // A port that is down takes the head of the path field until it is back.
  std::string down;
  if (!lk.tnc.tncTrouble.empty()) down = "noTNC";
  else if (!lk.tnc.port2Trouble.empty()) down = On(cfg.gpsPortEnabled) ? "noGPS" : "noPT2";
  const size_t downAt = f.size() + 2;
  if (!down.empty()) f += "|" + down + "|" + PadTo(PacketSafe(Mid(cfg.digiPath, 2)), 28 - down.size() - 1);
  else f += "|" + PadTo(PacketSafe(Mid(cfg.digiPath, 2)), 28);
  const int row = lk.core.textRows - 1;
  auto& s = lk.pf.screen;
  s.Locate(row, 1);
  s.Print(Left(f, platform::Screen::kCols));
  if (!down.empty()) {
    const int fg = s.Foreground();
    s.Locate(row, static_cast<int>(downAt));
    s.Color(12);
    s.Print(down);
    s.Color(fg);
  }
  core::FrameRow(lk, row, 12);
}

}  // namespace lork::transmit
