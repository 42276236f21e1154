/*
 * Turns one menu letter into calls on the map, station, file and transmit routines. The lettered
 * menus show their line through MenuPrompt, reduce the answer to a single character and switch on
 * it, and an unlisted answer falls through without effect. Results and requests travel in the
 * shared Lork state: errorContext carries a file name or failure context, forceSend a letter for
 * the routine called next, and mapPageStale a demand for a fresh map. A few entries open a further
 * menu or prompt, and the DOS entry holds the main loop until the operator leaves it.
 */
#include "core/menus.h"

#include <string>

#include "core/dispatch.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"
#include "core/text.h"
#include "core/views.h"
#include "files/backup.h"
#include "files/replay.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "map/plot.h"
#include "map/symbols.h"
#include "platform/shell.h"
#include "special/df.h"
#include "special/grids.h"
#include "stations/lists.h"
#include "stations/select.h"
#include "stations/table.h"
#include "tnc/terminal.h"
#include "transmit/cycle.h"
#include "transmit/objects.h"
#include "transmit/own_position.h"
#include "transmit/paths.h"

namespace lork::core {

namespace {

// An empty answer or a two-byte key gives NUL, which matches no case label, so the menus take it
// as no choice.
char Letter(const std::string& key) { return key.size() == 1 ? key[0] : '\0'; }

// FILE "Maplists": the map-list files there are.
void ListMapLists(Lork& lk) {
  TextScreen(lk);
  lk.core.screenName = "OTHR";
  auto& s = lk.pf.screen;
  lk.core.errorContext = "MAPLISTS";
  s.Locate(1, 1);
  for (const std::string& name : lk.pf.disk.List("MAPLISTS", "*.*")) {
    // With 25 text rows the listing stops on reaching row 24, so names fill rows 1 to 23 and the
    // bottom rows stay untouched.
    if (s.Row() >= lk.core.textRows - 1) break;  // one screen of names
    s.Print(Left(name, platform::Screen::kCols));
    s.NewLine();
  }
  lk.core.errorContext = "COMM";
}

// FILE "N": where the shared data file goes and how often.
void NetDataSetup(Lork& lk) {
  // A prompt cut short by the end of the run is no answer: nothing changes.
  std::string path;
  TextPrompt(lk, "Enter path for BACKUP file", path);
  if (RunEnding(lk)) return;
  // An empty path is stored too, and it stops the periodic save of the shared file. An empty
  // period, in contrast, keeps the old one.
  lk.cfg.netDataPath = path;
  std::string period;
  TextPrompt(lk, "Enter update periodicity in Seconds", period);
  if (RunEnding(lk)) return;
  if (!Trim(period).empty()) lk.cfg.netPeriod = Val(period);
}

// OPERATIONS "Find": the caller's part, by the search's answer.
void FindCommand(Lork& lk) {
  const int action = stations::FindStation(lk);
  lk.core.forceSend = "G";
  switch (action) {
    case 1: stations::ShowLatestList(lk); break;
    case 2: stations::ShowHeardLog(lk); break;
    case 3: stations::ShowDigiList(lk); break;
    case 4: stations::ShowPositsList(lk); break;
    case 5: stations::CentreOnStation(lk); break;
    case 6:
      map::DrawMap(lk);
      special::GridLocator(lk);
      break;
    default: break;
  }
  // Runs for every action, but only after the chosen view has had its chance to use the result.
  stations::ClearFindResult(lk);
}

void CommCommand(Lork& lk) {
  const std::string key = MenuPrompt(lk, "COMMunicate with GPS, WX, DF or TNC port");
  const char k = Letter(key);
  // Unlike in the lettered menus, an empty answer is a choice here: it opens the TNC.
  if (k == 'T' || key.empty()) {
    tnc::TNCcomms(lk, "T", "Entering CMD: mode...");
  } else if (k == 'G' && On(lk.cfg.singlePortGps)) {
    tnc::TNCcomms(lk, "G", "Entering HSP: mode...");
  } else if (k == 'D' && On(lk.cfg.dfspEnabled)) {
    tnc::TNCcomms(lk, "D", "Entering HSP: mode...");
  } else {
    // Also reached by G or D when its setting is off, and by any other key.
    tnc::Port2Terminal(lk);
  }
}

// Shell output on the text screen: tabs to the next stop of 8, long lines
// folded at 80 columns, control bytes shown as blanks.
void PrintOutput(Lork& lk, const std::string& out) {
  auto& s = lk.pf.screen;
  std::string line;
  auto flush = [&] {
    s.Print(line);
    s.NewLine();
    line.clear();
  };
  for (char ch : out) {
    if (ch == '\n') {
      flush();
    } else if (ch == '\r') {
      continue;
    } else if (ch == '\t') {
      // Adds at least one blank: length 5 grows to 8, and length 8 to 16. The second test ends the
      // padding at the screen edge.
      do line += ' ';
      while (line.size() % 8 != 0 && line.size() < platform::Screen::kCols);
    } else {
      // Without the cast, bytes from 128 up would be negative where char is signed, and would be
      // blanked as control bytes.
      line += static_cast<unsigned char>(ch) < 32 ? ' ' : ch;
    }
    if (line.size() >= platform::Screen::kCols) flush();
  }
  if (!line.empty()) flush();
}

}  // namespace

void DosShell(Lork& lk) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;
  // The 80x25 text screen.
  s.SetMode(c.screenMode);
  c.activePage = 0;
  c.mapPageStale = true;
  s.Locate(25, 1);
  s.Print("To return to LORK, be sure you are in LORK directory and type EXIT...");
  // Row 25 is left out of the print region, so scrolling output does not carry the EXIT hint away.
  // The hint must be printed before this.
  s.SetPrintRegion(1, 24);
  s.Locate(1, 1);
  const std::string dir = lk.pf.disk.Root().string();
  while (!RunEnding(lk)) {
    s.Print(">");
    // One column is taken by the ">" prompt.
    const std::string line = InputLine(lk, platform::Screen::kCols - 1);
    s.NewLine();
    const std::string cmd = Trim(line);
    // The end of the run is tested again because it can cut the input short; a half-typed command
    // must not be executed.
    if (UCase(cmd) == "EXIT" || RunEnding(lk)) break;
    if (cmd.empty()) continue;
    // A signal meanwhile ends the program once the command is done (or has
    // had its short grace).
    PrintOutput(lk, platform::RunShell(cmd, dir, c.endSignal).output);
  }
  // Graphics again, in 25 rows.
  s.SetPrintRegion(1, 25);
  s.SetMode(c.screenMode);
  if (c.screenMode == 9) s.SetPalette(6, 6);
  c.textRows = 25;
  // The 0.5 rounds to the nearest pixel: a yScale of 0.57 gives 7.98, which becomes 8 and not 7.
  c.charHeight = static_cast<int>(14 * c.yScale + 0.5);
  SetRowBoundaries(lk);
  transmit::StatusLine(lk);
  c.activePage = 0;
  c.mapPageStale = true;
}

void FileMenu(Lork& lk) {
  const char k = Letter(MenuPrompt(lk, kFileMenu));
  switch (k) {
    case 'A':
    case 'L':
      // The letter stays in forceSend: the reader adds (A) or replaces (L).
      files::AskReloadName(lk);
      // AskReloadName answers through errorContext; empty means there is no file to load. The
      // context goes back to "COMM" either way.
      if (!lk.core.errorContext.empty()) files::LoadBackup(lk);
      lk.core.errorContext = "COMM";
      break;
    case 'D': DosShell(lk); break;
    case 'M': ListMapLists(lk); break;
    case 'O':
      stations::OrderLists(lk);
      lk.core.forceSend = "L";
      stations::ShowLatestList(lk);
      break;
    case 'R': files::ReplayFile(lk); break;
    case 'S': files::SaveBackupAsk(lk); break;
    case 'Z':
      stations::ZeroMemory(lk);
      // The kept map page may still show the erased stations, so it has to be drawn anew.
      lk.core.mapPageStale = true;
      stations::ShowLatestList(lk);
      break;
    case 'N': NetDataSetup(lk); break;
    default: break;
  }
}

void InputsMenu(Lork& lk) {
  const char k = Letter(MenuPrompt(lk, kInputsMenu));
  auto& st = lk.stations;
  switch (k) {
    case 'A':
      if (lk.core.screenName == "MAP") transmit::AddObject(lk);
      break;
    case 'D': {
      // The bearing is entered on a copy of slot 0. StorePosit takes its input from NewPosit and
      // curPosit, so both are set before the call.
      std::string rec = st.PositsTable[0];
      special::DfBearingEntry(lk, rec);
      st.NewPosit = rec;
      st.curPosit = 0;
      stations::StorePosit(lk);
      map::PlotCur(lk);
      break;
    }
    case 'H': transmit::OwnHeadingEntry(lk); break;
    case 'M': transmit::OwnPositionEntry(lk); break;
    case 'P': special::PhgEntry(lk, 1, st.PositsTable[0]); break;
    case 'S': transmit::StoreOwnAsObject(lk, '*'); break;
    case 'U': transmit::StoreOwnAsObject(lk, '+'); break;
    default: break;
  }
}

void MapMenu(Lork& lk) {
  const char k = Letter(MenuPrompt(lk, kMapMenu));
  auto& m = lk.map;
  switch (k) {
    case 'A': map::MapAlternate(lk); break;
    case 'B':
      m.borderMode = -1;
      m.hierarchyMode = 0;
      m.mapSize = lk.cfg.viewRange / 2;
      map::BordersAndLabels(lk);
      break;
    case 'C': map::ChooseMapList(lk); break;
    case 'F':
      // The answer says how much to redraw: 1 the whole map, 2 the stations, 3 the labels,
      // anything else nothing.
      switch (map::FeaturesMenu(lk)) {
        case 1: map::DrawMap(lk); break;
        case 2: map::RedrawStations(lk); break;
        case 3: map::PlotLabels(lk); break;
        default: break;
      }
      break;
    case 'H':
      m.borderMode = -1;
      m.hierarchyMode = -1;
      map::BordersAndLabels(lk);
      break;
    case 'L': map::MapLock(lk); break;
    case 'O': map::MapOverlay(lk); break;
    case 'P': PlotsMenu(lk); break;
    case 'S': SaveViewMenu(lk); break;
    case 'W': map::MapWhich(lk); break;
    // These are the two-byte codes of PgUp, PgDn and Home, so the letters page as those keys do.
    // The string is built in two parts because a plain "\0I" literal would end at its NUL and come
    // out empty.
    case 'U': PagingRule(lk, std::string(1, '\0') + 'I'); break;
    case 'D': PagingRule(lk, std::string(1, '\0') + 'Q'); break;
    case 'G': PagingRule(lk, std::string(1, '\0') + 'G'); break;
    default: break;
  }
}

void PlotsMenu(Lork& lk) {
  const char k = Letter(MenuPrompt(lk, kPlotsMenu));
  switch (k) {
    case 'C': special::CapGridPlot(lk); break;
    case 'D':
    case 'H':
    case 'N':
    // The four letters share one routine, which gets the letter to tell them apart.
    case 'P': special::DfPlotCommand(lk, k); break;
    case 'F': special::FadePlot(lk); break;
    case 'G': special::GridLocator(lk); break;
    case 'R': special::RangeRings(lk); break;
    default: break;
  }
}

void OperationsMenu(Lork& lk) {
  const char k = Letter(MenuPrompt(lk, kOperationsMenu));
  switch (k) {
    case 'C': CommCommand(lk); break;
    case 'D':
      transmit::NamedPathsMenu(lk);
      transmit::FlagsLine(lk);
      break;
    case 'F': FindCommand(lk); break;
    case 'P':
      // With transmitting switched off, Ping does nothing and gives no message.
      if (On(lk.cfg.transmitEnabled)) transmit::SendToTnc(lk, 2, "Ping! (test pkt" + lk.cfg.digiPath + ")");
      break;
    case 'Q': transmit::QueryCommand(lk); break;
    case 'R': files::ReplayMemory(lk); break;
    case 'U': transmit::DigiPathCommand(lk); break;
    default: break;
  }
}

void ShowJustMenu(Lork& lk) {
  const char k = Letter(MenuPrompt(lk, kShowJustMenu));
  auto& m = lk.map;
  switch (k) {
    case 'A':
      // The flag is inverted: -1 shows everything, 0 applies the selection in showJust.
      m.showJustOff = -1;
      m.showJust.clear();
      break;
    case 'C':
      m.showJustOff = 0;
      lk.core.forceSend = "*";
      break;
    case 'S':
      m.showJustOff = 0;
      m.showJust = "spcl";
      break;
    case 'O': {
      // The selection is lifted before the picker opens, so leaving it without a symbol ends with
      // everything shown.
      m.showJustOff = -1;
      const std::string symbol = map::PickSymbol(lk);
      if (!symbol.empty()) {
        m.showJust = symbol;
        m.showJustOff = 0;
      }
      break;
    }
    case 'L':
    case 'M':
    case 'W':
      m.showJust = k == 'L' ? "DoL" : k == 'M' ? "DoM" : "DoW";
      m.showJustOff = 0;
      if (k == 'L') lk.cfg.fadeGray = -1;
      break;
    default: return;  // not a SHOW JUST letter: nothing changes
  }
  // Only the first six characters count, so a longer name beginning with POSITS matches too. From
  // any other screen, even another list, the choice leads to the map.
  if (lk.core.screenName.compare(0, 6, "POSITS") == 0) {
    stations::ShowJustList(lk);
  } else {
    map::DrawMap(lk);
  }
}

}  // namespace lork::core
