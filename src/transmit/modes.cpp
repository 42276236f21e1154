/*
 * Runs two operator dialogues: one sets the screen refresh and transmit periods for a position
 * source, the other switches meteor-scatter mode. Both ask through Ask and read answers with
 * NumberAnswer, so an unusable answer leaves the current or default value. Switching the mode on
 * saves the own status record and path settings before overwriting them; switching it off puts
 * them back.
 */
#include "transmit/modes.h"

#include <algorithm>
#include <cmath>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "tnc/init.h"
#include "transmit/cycle.h"
#include "transmit/paths.h"
#include "transmit/screens.h"

namespace lork::transmit {

namespace {

using core::On;

// The question on the prompt row, "? " at column `col` (after the text when
// 0), the answer read there.
std::string Ask(Lork& lk, const std::string& question, int col = 0) {
  auto& s = lk.pf.screen;
  core::PromptRow(lk);
  // The question is cut four columns short of the screen width so that "? " still fits behind it.
  s.Print(Left(question, platform::Screen::kCols - 4));
  if (col > 0) s.Locate(lk.core.textRows - 2, col);
  s.Print("? ");
  return core::InputLine(lk, 10);
}

// Heading in degrees as one character: "0".."9" then "A".."Z".
char HeadingChar(double degrees) {
  // 275 degrees gives 27, which becomes "R"; 45 gives "4". The 7 added past "9" skips the
  // characters between "9" and "A".
  const int tens = std::clamp(static_cast<int>(std::fmod(std::fabs(degrees), 360) / 10), 0, 35);
  const int c = tens + 48;
  return static_cast<char>(c > '9' ? c + 7 : c);
}

char PowerChar(double watts) {
  // The square root of a tenth of the power: 100 W gives 3, while 1000 W gives 10 and is held at
  // 9. Zero or negative power gives 1.
  const int p = static_cast<int>(std::sqrt(std::max(watts, 0.0) / 10));
  return static_cast<char>(std::clamp(p, 1, 9) + 48);
}

// The sector that points from the own position towards the middle of the
// country.
int ProposedSector(const std::string& own) {
  // Comparing as text works because the degrees are fixed-width digits. Latitude 33 with longitude
  // 084 gives 2; 45 with 110 gives 4.
  const bool latLow = Mid(own, 26, 2) <= "38", lonLow = Mid(own, 35, 3) <= "095";
  if (latLow && lonLow) return 2;
  if (latLow) return 3;
  if (!lonLow) return 4;
  return 1;
}

}  // namespace

void PosRatePrompts(Lork& lk) {
  auto& cfg = lk.cfg;
  double v = 0;
  if (On(cfg.gpsPortEnabled) || On(cfg.singlePortGps)) {
    if (NumberAnswer(Ask(lk, "Enter desired GPS/LORAN/WX/DF screen refresh period in secs (" +
                                 NumText(cfg.refreshPeriod) + ") ",
                             68),
                     v))
      cfg.refreshPeriod = v;
    if (On(cfg.acarsDevice) && cfg.refreshPeriod < 10) cfg.refreshPeriod = 10;
    if ((On(cfg.wxStationDevice) || On(cfg.gpsPortEnabled) || On(cfg.singlePortGps) || On(cfg.streetAtlasLink)) &&
        cfg.refreshPeriod < 5)
      cfg.refreshPeriod = 5;
  }
  if (NumberAnswer(Ask(lk, "Enter transmit period for your GPS/WX/DF packet in secs (" + NumText(cfg.sensorPeriod) + ") ",
                       65),
                   v)) {
    cfg.sensorPeriod = std::max(v, 10.0);
    // One second in the past, because a time equal to the clock is not yet due; the next PositPass
    // then sends.
    lk.tx.positNextTime = lk.pf.clock.Now() - 1;
    // Half the period, since PositPass doubles it for an unchanged report: 30 is stored as 15 and
    // becomes 32.
    cfg.positPeriod = std::floor(cfg.sensorPeriod / 2);
  }
  cfg.sensorPeriod = std::max(cfg.sensorPeriod, 10.0);
  core::BlankRow(lk, lk.core.textRows - 2);
}

void MeteorScatterToggle(Lork& lk) {
  auto& tx = lk.tx;
  auto& cfg = lk.cfg;
  const bool on = !On(tx.meteorScatterMode);
  tx.meteorScatterMode = on ? -1 : 0;
  cfg.gdinto = on ? -1 : 0;
  cfg.directOnly = on ? -1 : 0;
  cfg.fadeGray = 0;
  tx.fadeStartTime = lk.pf.clock.Now();
  cfg.showOthers = on ? 0 : -1;
  if (!on && tx.msSaved) {
    lk.stations.LatestTable[0] = tx.msSavedBeacon;
    cfg.digiPath = tx.msSavedPath;
    cfg.altPathName = tx.msSavedAltPath;
    cfg.altPathPercent = tx.msSavedAltPercent;
    tx.msSaved = false;
    PathSelect(lk, 1);
  }
  if (on) {
    // Saved before the first question, as everything below overwrites these fields.
    tx.msSaved = true;
    tx.msSavedBeacon = lk.stations.LatestTable[0];
    tx.msSavedPath = cfg.digiPath;
    tx.msSavedAltPath = cfg.altPathName;
    tx.msSavedAltPercent = cfg.altPathPercent;
    double heading = 0, power = 0, v = 0;
    NumberAnswer(Ask(lk, "Enter beam heading"), heading);
    NumberAnswer(Ask(lk, "Enter transmitter power"), power);
    auto& st = lk.stations;
    std::string& latest = st.LatestTable[0];
    latest = PadTo(latest, 120);
    const std::string call = Trim(Cols(st.PositsTable[0], 1, 9));
    SetCols(latest, 1, PadTo(PadTo(call, 9) + " " + st.stampRecved, 17));
    // MeteorScatterPass sends the record from this column on. A heading of 275 and 100 W give
    // "^R3".
    SetCols(latest, 26, PadTo(std::string("^") + HeadingChar(heading) + PowerChar(power), 95));
    tx.msDutyCycle = 33;
    if (NumberAnswer(Ask(lk, "Enter XMT duty cycle in percent (33)"), v) && v > 0) tx.msDutyCycle = std::min(v, 100.0);
    cfg.digiPath.clear();
    cfg.altPathName.clear();
    cfg.altPathPercent = 0;
    // Runs after the paths are emptied, so that the selection is made from the new settings.
    PathSelect(lk, 1);
    tx.msSector = ProposedSector(PadTo(st.PositsTable[0], 80));
    if (NumberAnswer(Ask(lk, "NE=1, SE=2, SW=3 & NW=4.  Select transmit sector (" + NumText(tx.msSector) + ")"), v) &&
        v >= 1 && v <= 4)
      tx.msSector = static_cast<int>(v);
    core::BlankRow(lk, lk.core.textRows - 2);
  }
  // Needed in both directions, and last, once the mode and path settings are final.
  tnc::InitTnc(lk);
}

}  // namespace lork::transmit
