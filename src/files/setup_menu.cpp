// The SETUP menu (Alt-S) with its OTHER, MODES, GPS OPTNS and WIDE
// submenus, and the beacon text command (Alt-B). Every change is in force
// at once and kept only when the operator saves.
#include <cmath>
#include <string>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"
#include "core/text.h"
#include "files/config_ask.h"
#include "files/settings.h"
#include "help/help.h"
#include "map/draw.h"
#include "receive/list_line.h"
#include "special/own_grid.h"
#include "stations/table.h"
#include "tnc/init.h"
#include "transmit/cycle.h"
#include "transmit/modes.h"

namespace lork::files {

namespace {

using core::On;

// Each menu is one prompt line whose capital letters are the keys that MenuPrompt hands back and
// the if-chains compare. SetupMenu is the entry: it runs a command or a submenu, then passes a
// word to its caller when another screen has to follow. The submenus write straight into lk.cfg,
// mostly as -1/0 flags, and call tnc::InitTnc after a change the TNC set-up has to follow.
// BeaconTextCommand stands apart from the menus and edits the own station's entry 0 in the station
// tables.
constexpr std::string_view kSetupMenu = "SETUP:  GPS..., Modes..., Other..., POSrate, SAVE, TNC, Wide";
constexpr std::string_view kOtherMenu =
    "OTHER:  AvgGndLvl, Beeps, DFSP, EGA, Game, MagVar, Redraw, ScrnSavr, Zone";
constexpr std::string_view kModesMenu =
    "MODES:  Amtor, altNet, DX, Grid-sq, Master, Space, sPecial, slaVe, mscaT, modErn";
constexpr std::string_view kGpsMenu =
    "GPS OPTNS:  ARNAV, DGPS, GGA, HSP, Klynas, NMEAlog, Off-GPS, SPM, Timesync";

// A number typed after the question; `value` keeps its value on an empty
// or non-numeric answer.
bool AskNumber(Lork& lk, std::string_view question, double& value) {
  // The result tells a caller whether a number came at all, so it can skip the action that would
  // have used it.
  const std::string answer = Ask(lk, question);
  if (!IsNumber(answer)) return false;
  value = Val(answer);
  return true;
}

// The graphics mode the operator asked for, with the geometry start-up
// gives it and 25 text rows. A mode the display lacks is refused here
// rather than by the adapter (that would be the red panel).
void TryScreenMode(Lork& lk, int mode) {
  const platform::Adapter& ad = lk.pf.screen.adapter();
  // Modes 9 and 8 depend on what the adapter reports, while 2 is accepted on every display. Any
  // other number leaves `available` false and ends in the notice.
  const bool available = (mode == 9 && ad.mode9) || (mode == 8 && ad.mode8) || mode == 2;
  if (!available) {
    core::BottomNotice(lk, " Screen mode" + NumText(mode) + " is not available on this display", 12);
    return;
  }
  auto& c = lk.core;
  platform::Screen& s = lk.pf.screen;
  // The geometry is set before the screen switches, and later values derive from earlier ones.
  // Mode 9 gives yScale 1, character height 14 and perspB 700 * 350 / 4 = 61250. Modes 8 and 2
  // give yScale 0.5714286, so the height is 14 * 0.5714286 = 8 and perspB is 400 * 200 / 4 =
  // 20000.
  c.screenMode = mode;
  c.centreY = mode == 9 ? 175 : 100;
  c.yScale = mode == 9 ? 1 : 0.5714286;
  c.charHeight = static_cast<int>(std::lround(14 * c.yScale));
  c.textRows = 25;
  s.SetMode(mode);
  if (mode == 9) s.SetPalette(6, 6);
  s.SetTextRows(25);
  c.activePage = 0;
  c.mapPageStale = true;
  core::SetRowBoundaries(lk);
  lk.map.perspB = 700 * c.yScale * 350 * c.yScale / 4;
  lk.map.perspC = 700 * c.yScale;
  // Divides by centreY, so it must come after the assignment above: 320 / 175 is about 1.83 in
  // mode 9, and 320 / 100 is 3.2 otherwise.
  lk.map.perspD = 320.0 / c.centreY;
}

// The flag is flipped first, so the test below sees the new state. Switching on forces a world
// view and returns early; everything after that return belongs to switching off, which takes the
// view back from lk.files.dxReturnLat, dxReturnLon and dxReturnRange.
void DxClusterToggle(Lork& lk) {
  auto& c = lk.cfg;
  Toggle(c.dxClusterMode);
  if (On(c.dxClusterMode)) {
    c.cwEnabled = -1;
    c.showOthers = 0;
    c.mapCentreLat = 15;
    c.mapCentreLon = 0;
    c.viewRange = 8192;
    return;
  }
  c.cwEnabled = 0;
  c.showOthers = -1;
  c.mapCentreLat = lk.files.dxReturnLat;
  c.mapCentreLon = lk.files.dxReturnLon;
  c.viewRange = lk.files.dxReturnRange;
  // No centre configured: the map list chose the view the ports opened on.
  const core::SavedView& home = lk.core.homeView;
  // A centre of exactly 0, 0 counts as "not configured". It is replaced only when homeView holds
  // something else, so the range changes together with the centre or not at all.
  if (c.mapCentreLat == 0 && c.mapCentreLon == 0 && (home.lat != 0 || home.lon != 0)) {
    c.mapCentreLat = home.lat;
    c.mapCentreLon = home.lon;
    c.viewRange = home.range;
  }
  // Paths were not kept in DX cluster mode.
  auto& st = lk.stations;
  // Starts at 1 because entry 0 is the own station, whose path must survive. The second bound
  // keeps the index inside PathTable if latestCount is larger than the table.
  for (int i = 1; i <= st.latestCount && i < static_cast<int>(st.PathTable.size()); ++i)
    st.PathTable[i] = stations::BlankRecord(stations::kPathWidth);
}

// No file handle is held between calls: closing only clears nmeaLogOpen, and opening writes an
// empty file under a new name.
void NmeaLogToggle(Lork& lk) {
  auto& f = lk.files;
  if (f.nmeaLogOpen) {
    core::TopNotice(lk, "CLOSING FILE " + f.nmeaLogName, 14);
    core::AlertSound(lk, 2);
    f.nmeaLogOpen = false;
    return;
  }
  const std::string& recved = lk.stations.stampRecved;
  // Characters 3-6 of the stamp go into the name and the first two become the extension, so a
  // stamp starting "051432" gives "logs\NMEA1432.05", which fits a DOS 8.3 name.
  const std::string name = "logs\\NMEA" + Mid(recved, 3, 4) + "." + Left(recved, 2);
  core::TopNotice(lk, "OPENING NMEA FILE: " + name, 14);
  core::AlertSound(lk, 2);
  lk.core.errorContext = name;
  // The log counts as open only once the empty file was written. After a failed write the flag
  // stays false and nmeaLogName keeps its former value.
  if (lk.pf.disk.WriteAll(name, "")) {
    f.nmeaLogOpen = true;
    f.nmeaLogName = name;
  }
}

}  // namespace

// `acted` is cleared only for a key that is not on the menu, so a submenu left without a change
// still gets the map redrawn.
std::string SetupMenu(Lork& lk) {
  const std::string key = core::MenuPrompt(lk, kSetupMenu);
  std::string result;
  bool acted = true;
  if (key == "T") {
    tnc::InitTnc(lk);
  } else if (key == "P") {
    transmit::PosRatePrompts(lk);
  } else if (key == "S") {
    result = "SAVE";
  } else if (key == "O") {
    OtherMenu(lk);
  } else if (key == "M") {
    result = ModesMenu(lk);
  } else if (key == "G") {
    GpsOptionsMenu(lk);
  } else if (key == "W") {
    WideMenu(lk);
  } else {
    acted = false;
  }
  core::BlankRow(lk, lk.core.textRows - 2);
  // SAVE and DoPos draw their own screens next.
  if (acted && result.empty() && lk.core.screenName == "MAP") map::DrawMap(lk);
  return result;
}

// Answers with limits or rounding go through a local copy, so a refused answer leaves the setting
// alone.
void OtherMenu(Lork& lk) {
  auto& c = lk.cfg;
  const std::string key = core::MenuPrompt(lk, kOtherMenu);
  if (key == "A") {
    AskNumber(lk, "Enter your average ground level above sea level in Feet", c.groundLevelFeet);
  } else if (key == "B") {
    Toggle(c.quietAlerts);
  } else if (key == "D") {
    Toggle(c.dfspEnabled);
  } else if (key == "E") {
    double mode = 0;
    if (AskNumber(lk, "Enter a graphics SCREEN mode to try (9, 8 or 2; ENTER aborts)", mode))
      TryScreenMode(lk, static_cast<int>(mode));
  } else if (key == "G") {
    Toggle(c.gameMode);
    if (On(c.gameMode)) lk.rx.gameMyMove = lk.rx.gameHisMove = 0;
  } else if (key == "M") {
    double v = c.magVariation;
    // Whole degrees only, cut toward zero: 7.8 is stored as 7 and -7.8 as -7.
    if (AskNumber(lk, "Enter your magnetic variation in degrees (W is -)", v)) c.magVariation = std::trunc(v);
    core::BottomNotice(lk, "MagVar only corrects Magnetic DF BEAM HEADINGS to TRUE.  All LORK is TRUE!", 14);
  } else if (key == "R") {
    Toggle(c.redrawAfterBeacon);
  } else if (key == "S") {
    Toggle(c.screenSaver);
  } else if (key == "Z") {
    double zone = c.utcOffsetHours;
    // Both ends are accepted. A number outside -12 to 14 is dropped without a notice and the old
    // zone stays.
    if (AskNumber(lk, "Enter new time zone (-5 = EST)", zone) && zone >= -12 && zone <= 14)
      c.utcOffsetHours = zone;
  }
}

// The cases set their flags first and call InitTnc afterwards, so the TNC set-up runs with the new
// values. Both directions of grid-square mode give "DoPos".
std::string ModesMenu(Lork& lk) {
  auto& c = lk.cfg;
  std::string result;
  const std::string key = core::MenuPrompt(lk, kModesMenu);
  if (key == "A") {
    Toggle(c.amtorMode);
  } else if (key == "N") {
    // Upper-cased and cut to nine characters, the width of a callsign field in the station
    // records. An empty answer stores an empty address.
    c.altNetTo = Left(UCase(Ask(lk, "Enter AltNet TO address? ")), 9);
    tnc::InitTnc(lk);
  } else if (key == "D") {
    DxClusterToggle(lk);
  } else if (key == "G") {
    Toggle(c.gridSquareMode);
    c.gdinto = c.gridSquareMode;
    if (On(c.gridSquareMode)) {
      // The own station hooked, so the grid and cursor stand on it.
      lk.stations.hookedPosit = lk.stations.curPosit = 0;
      c.showOthers = 0;
    } else {
      c.showOthers = -1;
    }
    tnc::InitTnc(lk);
    special::OwnGridStamp(lk);
    result = "DoPos";
  } else if (key == "P") {
    Toggle(c.specialMode);
    // Switching on also ends DX cluster mode and shows other stations again; switching off leaves
    // both settings as they are.
    if (On(c.specialMode)) {
      c.dxClusterMode = 0;
      c.showOthers = -1;
    }
    tnc::InitTnc(lk);
    transmit::FlagsLine(lk);
  } else if (key == "V") {
    // The role is 0 for none, -1 for slave and 1 for master. V turns 0 into -1 and either other
    // role into 0, so going from master to slave takes two presses.
    c.masterSlaveRole = c.masterSlaveRole == 0 ? -1 : 0;
  } else if (key == "O") {
    c.delormeLink = -1;
  } else if (key == "M") {
    // A slave (-1) matches neither branch, so M does nothing until V has set the role back to 0.
    if (c.masterSlaveRole == 1) {
      c.masterSlaveRole = 0;
    } else if (c.masterSlaveRole == 0) {
      c.masterSlaveRole = 1;
    }
  } else if (key == "T") {
    transmit::MeteorScatterToggle(lk);
  } else if (key == "E") {
    // Own packets in today's forms, to the software destination.
    Toggle(c.modernFormats);
    tnc::InitTnc(lk);
  } else if (key == "S") {
    Toggle(c.spaceMode);
    c.gdinto = c.spaceMode;
    c.showOthers = On(c.spaceMode) ? 0 : -1;
    if (On(c.spaceMode)) lk.tx.spaceSuccess = false;
    tnc::InitTnc(lk);
  }
  // The mode label of the status line.
  lk.pf.screen.Locate(2, 54);
  lk.pf.screen.Print(Spaces(26));
  return result;
}

// A, K and T only switch their option on; D, G and O flip theirs. H and S also set up single-port
// GPS, and H clears gpsOffFlag so the receiver is in use.
void GpsOptionsMenu(Lork& lk) {
  auto& c = lk.cfg;
  const std::string key = core::MenuPrompt(lk, kGpsMenu);
  if (key == "A") {
    c.arnavEnabled = -1;
  } else if (key == "D") {
    Toggle(c.dgpsEnabled);
  } else if (key == "G") {
    Toggle(c.ggaEnabled);
  } else if (key == "H") {
    c.hspMode = -1;
    c.singlePortGps = -1;
    c.sensorPeriod = 180;
    c.gpsOffFlag = 0;
  } else if (key == "K") {
    c.streetAtlasLink = -1;
  } else if (key == "N") {
    NmeaLogToggle(lk);
  } else if (key == "O") {
    Toggle(c.gpsOffFlag);
  } else if (key == "S") {
    c.singlePortGps = -1;
    c.sensorPeriod = 180;
  } else if (key == "T") {
    c.gpsTimeSync = -1;
  }
}

void WideMenu(Lork& lk) {
  auto& c = lk.cfg;
  help::ShowTextFile(lk, 0, "WIDE.sys");
  core::PromptRow(lk);
  lk.pf.screen.Print(" Hit  W  to set wide,  R  to set RELAY,  hit ENTER to abort...");
  const std::string key = core::WaitKey(lk);
  if (key == "W") c.digiRole = "WIDE";
  if (key == "R") c.digiRole = "RELAY";
  // HF digipeaters only echo.
  if (On(c.hfBand)) c.digiRole = "ECHO";
  // Must follow the HF override, so that InitTnc sees the final role. An empty key skips it.
  if (!key.empty()) tnc::InitTnc(lk);
  if (c.digiRole == "WIDE") SetCols(lk.stations.PositsTable[0], stations::kColExt, "WIDE (manual) ");
}

// An empty answer cancels, while "NONE" carries on with an empty text. The record is padded first
// so that the column edits below find every column present.
void BeaconTextCommand(Lork& lk) {
  auto& st = lk.stations;
  std::string& beacon = st.LatestTable[0];
  beacon = PadTo(beacon, stations::kLatestWidth);
  core::BottomNotice(lk, RTrim(beacon), 13);
  std::string text = Ask(lk, "Enter BText (or NONE) ? ");
  const int promptRow = lk.core.textRows - 2;
  if (text.empty()) {
    core::BlankRow(lk, promptRow);
    core::FrameRow(lk, promptRow, 0);
    return;
  }
  if (UCase(text) == "NONE") text.clear();
  const std::string call = Cols(PadTo(st.PositsTable[0], stations::kPositWidth), 1, 9);
  // Columns 1-9 take the call, 10 a blank and 11-17 the received stamp. Columns 18-25 take the
  // entered stamp unless column 25 holds "]", in which case they stay. The text therefore starts
  // at column 26, which is why 25 characters are kept below.
  SetCols(beacon, 1, call + " " + Left(st.stampRecved, 7));
  if (Cols(beacon, 25, 25) != "]") SetCols(beacon, 18, Left(st.stampEntered, 8));
  beacon = PadTo(Left(beacon, 25) + text, stations::kLatestWidth);
  if (On(lk.cfg.gridSquareMode)) {
    std::string& own = st.PositsTable[0];
    // In grid-square mode the own position record carries the same text from kColExt on; the
    // columns before it are kept.
    own = PadTo(Left(PadTo(own, stations::kPositWidth), stations::kColExt - 1) + text, stations::kPositWidth);
  }
  core::BlankRow(lk, promptRow);
  core::FrameRow(lk, promptRow, 0);
  core::BottomNotice(lk, RTrim(beacon), 13);
  lk.cfg.beaconPeriod = 8;
  // Setting the next time to now makes the beacon due at once instead of after the remaining
  // period.
  lk.tx.beaconNextTime = lk.pf.clock.Now();
  st.curLatest = 0;
  receive::ShowListLine(lk, beacon, " Bcn");
  if (!On(lk.cfg.dxClusterMode)) stations::AddAllLine(lk, beacon);
}

}  // namespace lork::files
