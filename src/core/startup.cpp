// Start-up: everything the main loop relies on, in a fixed order.
#include <cmath>

#include "core/error_trap.h"
#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "files/backup.h"
#include "files/settings.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "stations/lists.h"
#include "stations/select.h"
#include "tnc/ports.h"
#include "tnc/reader.h"

namespace lork::core {

namespace {

// Fixed-width tables of the subsystems start as blanks of their width (the
// station tables do so on construction).
void CreateTables(Lork& lk) {
  for (auto& r : lk.map.MapListNames) r = PadTo("", 12);
  for (auto& slot : lk.map.MapLabelName)
    for (auto& r : slot) r = PadTo("", 12);
  for (auto& r : lk.rx.Bulletins) r = PadTo("", 80);
  for (auto& r : lk.special.GridTable) r = PadTo("", 24);
  for (size_t i = 0; i < lk.tx.DigiPathTable.size(); ++i)
    lk.tx.DigiPathTable[i] = PadTo(i == 0 ? "" : "*", 64);
}

int CharHeightFor(double yScale, int rows) {
  return static_cast<int>(std::lround((rows == 43 ? 8 : 14) * yScale));
}

// Each probe asks the screen for a mode or feature; a refusal arrives at the
// trap as error 5 while that probe's stage is in force and only leaves the
// fall-back value.
void ProbeDisplay(Lork& lk, ErrorTrap& trap) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;

  trap.SetProbe(ProbeStage::kMode9);
  s.SetMode(9);
  trap.SetProbe(ProbeStage::kNone);
  if (c.screenMode == 9) s.SetPalette(6, 6);

  if (c.screenMode != 9) {
    c.centreY = 100;
    c.yScale = 0.5714286;
    c.charHeight = CharHeightFor(c.yScale, 25);
    trap.SetProbe(ProbeStage::kMode8);
    s.SetMode(8);
    trap.SetProbe(ProbeStage::kNone);
    if (c.screenMode == 2) s.SetMode(2);
  }

  c.maxTextRows = 43;
  trap.SetProbe(ProbeStage::kRows43);
  s.SetTextRows(43);
  trap.SetProbe(ProbeStage::kNone);
  s.SetTextRows(25);
  if (c.screenMode == 9) s.SetPalette(6, 6);

  c.hasSecondPage = true;
  trap.SetProbe(ProbeStage::kSecondPage);
  s.SetPages(1, 1);
  c.activePage = 0;
  s.SetPages(0, 0);
  trap.SetProbe(ProbeStage::kNone);
}

// The map cursor: a small yellow circle captured once, drawn later by
// exclusive-or.
void MakeCursorSprite(Lork& lk) {
  auto& s = lk.pf.screen;
  s.Circle(4, 3, 4, 14);
  lk.map.CursorSprite = s.Get(0, 0, 8, 6);
  s.PutXor(0, 0, lk.map.CursorSprite);  // and gone again
}

}  // namespace

void ReadCommandLine(Lork& lk, const std::string& commandTail) {
  const int slash = Instr(commandTail, "/");
  if (slash == 0) return;
  const std::string ext = UCase(RTrim(Mid(commandTail, slash + 1, 3)));
  if (ext.empty()) return;
  if (ext == "B") {
    lk.core.reloadBackup = true;
  } else {
    lk.core.configExt = ext;
  }
}

void SetRowBoundaries(Lork& lk) {
  auto& c = lk.core;
  const int h = c.charHeight, r = c.textRows;
  for (int k = 0; k < static_cast<int>(c.rowBottom.size()); ++k) c.rowBottom[k] = k * h;
  c.row4Plus3 = 4 + 3 * h;
  c.rowsFromEnd7 = h * (r - 7);
  c.rowsFromEnd6 = h * (r - 6);
  c.rowsFromEnd4 = h * (r - 4);
  c.rowsFromEnd3 = h * (r - 3);
  c.rowsFromEnd2 = h * (r - 2);
  c.rowsFromEnd1 = h * (r - 1);
  c.lastPixelRow = h * r - 1;
}

void StartDisplay(Lork& lk) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;

  // 1. Tables, a clear screen. Tones always play in the background.
  CreateTables(lk);
  s.Cls();
  c.screenName = "OTHR";
  c.rng.seed(static_cast<unsigned>(lk.pf.clock.Now() * 1000));

  // 2. Display defaults.
  c.textRows = c.maxTextRows = 25;
  c.screenMode = 9;
  c.centreY = 175;
  c.yScale = 1;
  c.charHeight = CharHeightFor(c.yScale, 25);

  // 3. Display probe.
  ProbeDisplay(lk, InstallErrorTrap(lk));
  SetRowBoundaries(lk);

  // 4. Mouse: the program draws its own cursor.
  c.mousePresent = lk.pf.mouse && lk.pf.mouse->Reset();
  // The PC's driver reset leaves the pointer mid-screen; back-ends that
  // keep their own position start there too, on the map centre.
  if (c.mousePresent) lk.pf.mouse->SetPosition(320, c.centreY);

  // 5. Perspective constants of the altitude view.
  lk.map.perspA = 175;
  lk.map.perspB = 700 * c.yScale * 350 * c.yScale / 4;
  lk.map.perspC = 700 * c.yScale;
  lk.map.perspD = 320.0 / c.centreY;

  // 6. The cursor sprite.
  MakeCursorSprite(lk);
}

void StartUp(Lork& lk, const RunOptions& opt) {
  auto& c = lk.core;
  auto& cfg = lk.cfg;

  StartDisplay(lk);

  // 7. General error handling from here on; defaults, command line, rows.
  InstallErrorTrap(lk).SetProbe(ProbeStage::kNone);
  files::SetDefaults(lk);
  ReadCommandLine(lk, opt.commandTail);
  SetRowBoundaries(lk);

  // 8. Further initial values.
  cfg.cwSpeed = 15;
  lk.map.MapSlotScale[0] = 600;
  lk.stations.hourCount = 0;
  lk.map.autoMap = -1;

  // 9. Configuration; without a usable one, the first-run questions.
  c.lastError = 0;
  files::LoadSettings(lk);
  if (c.lastError != 0) {
    c.lastError = 0;
    files::FirstRunSetup(lk);
  }

  // 10.
  lk.map.centreUnset = lk.map.defaultMapNotice = cfg.mapCentreLat == 0 && cfg.mapCentreLon == 0;

  // 11. Map list (a missing one can end the program here).
  map::LoadMapList(lk);
  if (c.endProgram) return;
  lk.map.mapSize = cfg.viewRange;

  // 12. Backup.
  if (c.reloadBackup) {
    c.errorContext = files::SharedDataName(cfg.netDataPath, "BACKUP.BK");
    const auto reach = cfg.netDataPath.empty() ? platform::Reach::kStationDir : platform::Reach::kAnywhere;
    files::OfferOldBackup(lk, reach);
    files::LoadBackup(lk, reach);
  }

  // 13. First screen: a GPS feeds the own position, so wait for its fix on
  // the POSITS list; otherwise the map.
  if (On(cfg.gpsPortEnabled) || On(cfg.singlePortGps)) {
    SetCols(lk.stations.PositsTable[0], 26, "0000.00N/00000.00");
    stations::ShowPositsList(lk);
  } else if (!c.reloadBackup) {
    map::DrawMap(lk);
  }

  // 14. Ports and TNC; the TNC's answers to the initialisation are dropped,
  // packets it heard meanwhile are kept.
  stations::ClearFindResult(lk);
  tnc::OpenPorts(lk);
  if (On(cfg.tncPortUsed)) {
    tnc::TncPause(lk, 0.02);
    tnc::DropTncReplies(lk);
  }

  // 15. The screen saver counts from here, not from midnight.
  c.lastKeyTime = lk.pf.clock.Now();
  c.errorContext = "COMM";
}

}  // namespace lork::core
