// The settings line above the flags bar.
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/plot.h"
#include "transmit/cycle.h"

namespace lork::map {

void SettingsLine(Lork& lk) {
  using core::On;
  const auto& c = lk.cfg;
  // Today's packet forms on (MODES "modErn").
  std::string f = On(c.modernFormats) ? " MOD " : "     ";

  std::string device = On(c.wxStationDevice) ? "| wx  " : "| TNC ";
  if (On(c.acarsDevice)) device = "|acars";
  if (On(c.singlePortGps)) device = "| spm ";
  if (On(c.hspMode)) device = c.tncType == 9 ? "| pco " : "| hsp ";
  if (On(c.gpsPortEnabled)) device = "| gps ";
  if (On(c.streetAtlasLink)) device = "|strts";
  if (On(c.arnavEnabled)) device = "|arnav";
  if (On(c.delormeLink)) device = "|dlrme";
  if (On(c.gpsOffFlag)) device = "| OFF ";
  f += device;

  f += On(c.redrawAfterBeacon) ? "| REDRAW  " : On(c.screenSaver) ? "| SCRNSVR " : "| " + c.tncBaud + "    ";
  f += "|" + NumText(c.cwSpeed);
  f += On(c.gateFilter) ? "|GFL" : "|gfl";
  f += On(c.directOnly) ? "|DIRECT" : On(c.junkFilter) ? "| JUNK " : "| junk ";
  f += "|" + Right(NumText(c.refreshPeriod) + "/" + NumTextTrim(c.sensorPeriod), 7);
  f += On(c.dgpsEnabled) ? "|DGPS" : "|dgps";
  f += "|MYA " + PadTo(Left(c.digiRole, 6), 6);
  f += c.altPathPercent != 0 ? "|" + c.altPathName + Right(NumText(c.altPathPercent), 2) : "|    ";
  // The map list's extension with its dot (".USA"): names here carry no
  // drive or folder prefix, so it is found by the dot rather than by column.
  const size_t dot = c.mapListName.rfind('.');
  f += "| " + PadTo(dot == std::string::npos ? "" : Left(c.mapListName.substr(dot), 4), 4);
  f += On(c.quietAlerts) ? "| beeps " : "| BEEPS ";

  auto& s = lk.pf.screen;
  const int row = lk.core.textRows - 2;
  s.Locate(row, 1);
  s.Print(Left(f, platform::Screen::kCols));
  transmit::FlagsLine(lk);
  core::FrameRow(lk, row, 12);
}

}  // namespace lork::map
