#include "special/controls.h"

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/plot.h"
#include "special/morse.h"
#include "tnc/init.h"
#include "transmit/cycle.h"
#include "receive/modern.h"

namespace lork::special {

namespace {

using core::On;

// Toggles a -1/0 flag; true when it is now on.
bool Toggle(double& flag) {
  flag = On(flag) ? 0 : -1;
  return flag == -1;
}

void Bands(Lork& lk, std::string& answer) {
  auto& c = lk.cfg;
  answer = core::MenuPrompt(lk, "BANDS:  2PORT,  HF,  VHF");
  bool changed = false;
  if (answer == "H") {
    c.hfBand = -1;
    if (Mid(c.digiPath, 6, 5) == "RELAY" || Mid(c.digiPath, 6, 7) == "WIDE1-1") {
      c.digiPath.clear();
      changed = true;
    }
  } else if (answer == "V") {
    c.hfBand = 0;
    if (Trim(c.digiPath).empty()) {
      // Today's digipeaters answer to WIDE1-1,WIDE2-1, the older ones to RELAY.
      c.digiPath = receive::ModernFormats(lk) ? " VIA WIDE1-1,WIDE2-1" : " VIA RELAY";
      changed = true;
    }
  } else if (answer == "2") {
    Toggle(c.twoPortMode);
    return;
  } else {
    return;
  }
  if (c.dualBandType != 0 || c.tncType == -1 || changed) tnc::InitTnc(lk);
}

void Filters(Lork& lk, std::string& answer, std::string& warning) {
  auto& c = lk.cfg;
  answer = core::MenuPrompt(lk, "FILTERS:  Direct, Fade-gray, GDinTO, HFgate, Junk, PosFltr, Other/BCNS");
  if (answer == "D") {
    Toggle(c.directOnly);
  } else if (answer == "F") {
    // Fade-gray comes back by itself a while after it was turned off.
    if (!Toggle(c.fadeGray)) lk.tx.fadeStartTime = lk.pf.clock.Now();
  } else if (answer == "G") {
    Toggle(c.gdinto);
  } else if (answer == "H") {
    Toggle(c.gateFilter);
  } else if (answer == "J") {
    if (Toggle(c.junkFilter)) warning = "The JUNK filter will slow packet processing.  May be a problem on slow PC's...";
  } else if (answer == "P") {
    Toggle(c.posFilterFine);
  } else if (answer == "O") {
    if (Toggle(c.showOthers)) {
      c.dxClusterMode = 0;
    } else {
      c.logEnabled = 0;
    }
  }
}

void Morse(Lork& lk, std::string& answer) {
  auto& c = lk.cfg;
  answer = core::MenuPrompt(lk, "CW COMMANDS:  Enable,  Disable,  FREQ(dx), Setspeed, Test");
  if (answer == "E") {
    c.cwEnabled = -1;
  } else if (answer == "D") {
    c.cwEnabled = 0;
  } else if (answer == "F") {
    if (On(c.dxClusterMode)) Toggle(c.cwFreqDx);
  } else if (answer == "S") {
    map::SettingsLine(lk);
    std::string speed;
    core::TextPrompt(lk, "Speed in WPM", speed);
    c.cwSpeed = Val(speed);
    map::SettingsLine(lk);
  } else if (answer == "T") {
    SendMorse(lk, "test de " + RTrim(Left(lk.stations.PositsTable[0], 9)));
  }
}

}  // namespace

void ControlsMenu(Lork& lk, std::string& answer) {
  auto& c = lk.cfg;
  std::string warning;
  transmit::FlagsLine(lk);
  answer = core::MenuPrompt(lk, "CONTROLS:  Bands>,  DR,  Filters>,  K/m,  Log,  Xmt,  Uplnks,  cW,  Modern");
  if (answer == "B") {
    Bands(lk, answer);
  } else if (answer == "D") {
    Toggle(c.deadReckoning);
  } else if (answer == "F") {
    Filters(lk, answer, warning);
  } else if (answer == "K") {
    Toggle(lk.map.kmUnits);
  } else if (answer == "L") {
    Toggle(c.logEnabled);
  } else if (answer == "X") {
    // Switching on by hand ends a NET-minimize hold.
    if (Toggle(c.transmitEnabled)) lk.tx.netMinimizedTime = 0;
  } else if (answer == "U") {
    Toggle(c.uplinksEnabled);
  } else if (answer == "W") {
    Morse(lk, answer);
  } else if (answer == "M") {
    // Own packets in today's forms; the TNC takes the destination that goes with them.
    Toggle(c.modernFormats);
    tnc::InitTnc(lk);
  }
  map::SettingsLine(lk);
  // The settings line and the flags bar cover the prompt and notice rows,
  // so a warning stands on the menu row below them.
  if (!warning.empty()) {
    lk.pf.screen.Locate(lk.core.textRows, 1);
    lk.pf.screen.Print(PadTo(" " + warning, 80));
    core::FrameRow(lk, lk.core.textRows, 14);
  }
}

}  // namespace lork::special
