#include "tnc/init.h"

#include <cmath>
#include <optional>
#include <vector>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"
#include "core/text.h"
#include "special/grids.h"
#include "stations/table.h"
#include "tnc/commands.h"
#include "tnc/ports.h"
#include "receive/modern.h"

namespace lork::tnc {

namespace {

using core::On;

constexpr double kAea = -1;

// The own locator, with the cursor on the own station, in capitals as an
// address must be; "" when there is none to give.
std::string OwnLocator(Lork& lk) {
  auto& st = lk.stations;
  st.hookedPosit = 0;
  const stations::RecordPosition own = stations::RecordToLatLon(st.PositsTable[0]);
  lk.map.cursorLat = own.lat;
  lk.map.cursorLon = own.lon;
  return UCase(Trim(special::GridLocator(lk)));
}

// The UNPROTO destination of the mode in force; later rules win.
std::string UnprotoFor(Lork& lk) {
  const auto& cfg = lk.cfg;
  std::string un = On(cfg.specialMode)        ? "UN SPCL"
                   : receive::ModernFormats(lk) ? std::string("UN ") + receive::kSoftwareDestination
                                                : "UN LORK";
  if (const std::string alt = Trim(cfg.altNetTo); !alt.empty()) un = "UN " + alt;
  if (On(cfg.gridSquareMode)) un = "UN QTH";
  const bool meteor = On(lk.tx.meteorScatterMode);
  if (meteor || On(cfg.spaceMode)) {
    // Without a locator the destination stays what it was rather than empty.
    if (const std::string grid = OwnLocator(lk); !grid.empty()) un = "UN " + grid;
    if (meteor && lk.tx.outCount > 0) {
      if (const std::string to = RTrim(Mid(lk.tx.OutMsgs[1], 4, 6)); !to.empty()) un = "UN " + to;
    }
  }
  if (On(cfg.gameMode)) un = "UN GAME";
  return un;
}

// False when the file could not be read.
bool SendCommandFile(Lork& lk, const std::string& name) {
  const auto lines = ReadCommandFile(lk, name);
  if (!lines) return false;
  for (const std::string& line : *lines) {
    // A long file must not hold the end of the run up.
    if (core::RunEnding(lk)) break;
    TncCommand(lk, line);
  }
  return true;
}

// A station that is no WIDE digipeater must not claim to be one in its
// own reports.
void DropWideClaim(Lork& lk) {
  std::string& own = lk.stations.PositsTable[0];
  for (const int col : {45, 53}) {
    if (UCase(Cols(own, col, col + 3)) == "WIDE") SetCols(own, col, "....");
  }
}

int RowAt(const Lork& lk, double fraction) {
  return static_cast<int>(std::lround(fraction * lk.core.textRows));
}

void PrintAt(Lork& lk, int row, int col, const std::string& text) {
  lk.pf.screen.Locate(row, col);
  lk.pf.screen.Print(text);
}

}  // namespace

void InitTnc(Lork& lk) {
  auto& cfg = lk.cfg;
  auto& t = lk.tnc;
  const bool aea = cfg.tncType == kAea;
  const bool hf = On(cfg.hfBand);

  t.unprotoCommand = UnprotoFor(lk);
  // On HF the alias never claims a relay for the whole band.
  if (hf && cfg.digiRole != "ECHO/WIDE") cfg.digiRole = cfg.dualBandType != 0 ? "ECHO/RELAY" : "ECHO";

  // Without a TNC there is nobody to wait for: the settings above are all.
  auto* port = t.tncPort.get();
  if (port != nullptr && port->IsOpen()) {
    core::StatusNotice(lk, " * Initializing TNC *", 14);
    WriteTnc(lk, "\x03\x03\x03");  // command mode, whatever mode it was in
    TncPause(lk, 1.2);
    const bool fileSent = SendCommandFile(lk, aea ? "initAEA.tnc" : "initTAPR.tnc");
    TncCommand(lk, t.unprotoCommand + lk.tx.tncPath);
    TncCommand(lk, "MYCALL " + RTrim(Cols(lk.stations.PositsTable[0], 1, 9)));
    if (hf) {
      if (cfg.dualBandType == 1) {
        TncCommand(lk, "~a");
      } else if (cfg.dualBandType == 2) {
        TncCommand(lk, "|0");
      } else if (aea) {
        TncCommand(lk, "HBAUD 300");
        TncCommand(lk, "VHF off");
      }
      TncCommand(lk, "MAX 1");
      TncCommand(lk, "AX25 off");
      TncCommand(lk, "TXD 33");
    } else {
      if (cfg.dualBandType != 0) TncCommand(lk, "|A");
      if (cfg.dualBandType != 2 && aea) {
        TncCommand(lk, "HBAUD 1200");
        TncCommand(lk, "VHF on");
      }
    }
    if (On(lk.tx.meteorScatterMode)) WriteTnc(lk, "FULL ON\r\r\n");
    TncCommand(lk, "MYA " + cfg.digiRole);
    TncCommand(lk, "conv");
    // The trap's report of a missing file shares the notice's row: it stays.
    if (fileSent) core::StatusNotice(lk, " ", 0);
  }

  if (cfg.digiRole == "RELAY" || cfg.digiRole == "ECHO" || cfg.digiRole == "ECHO/RELAY") DropWideClaim(lk);
}

std::string QuitTnc(Lork& lk) {
  auto& cfg = lk.cfg;
  auto& s = lk.pf.screen;
  const int r = lk.core.textRows, h = lk.core.charHeight;

  core::TextScreen(lk);
  lk.core.screenName = "OTHR";
  s.NewLine();
  for (const char* line : {" All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD",
                           " command.  To also save a Track History and Beacon log, you must give a name",
                           " other than BACKUP or do a FILE-SAVE before you Quit, so that unique BK, LOG",
                           " and HST files are saved.   Default filenames include  date/time as follows:", "",
                           "       BKddhhmm.BK,      BLddhhmm.LOG     and     TKddhhmm.HST"}) {
    s.Print(line);
    s.NewLine();
  }
  // Shown after the screen is cleared, so the operator sees it while
  // deciding.
  const std::string restoreName = "RESTORE.TNC";
  const auto restore = ReadCommandFile(lk, restoreName);
  if (!restore) PrintAt(lk, r - 4, 2, "File SYSTEM\\" + restoreName + " not found!...");

  const int askRow = RowAt(lk, 0.4);
  PrintAt(lk, askRow, 1, " Hit RETURN to go back to program.  Hit Q to quit..");
  core::FrameRow(lk, askRow, 10);
  if (core::WaitKey(lk) != "Q") return "?";

  core::BlankRow(lk, askRow);
  WriteTnc(lk, "\x03");
  core::AlertSound(lk, 2);
  const int beaconRow = RowAt(lk, 0.48);
  PrintAt(lk, beaconRow, 3, "LORK has enabled your TNC BEACON (with your position) every 20 mins (B E 120)");
  core::FrameRow(lk, beaconRow, 14);
  const int askBeacon = RowAt(lk, 0.52);
  PrintAt(lk, askBeacon, 3, "To SILENCE your BEACON, enter 0.  Or enter a new value (if not 120)          ");
  s.Locate(askBeacon, 74);
  std::string every = Trim(core::InputLine(lk, 7));
  if (every.empty()) every = "120";
  // The KAM counts its beacon period in minutes.
  if (every == "120" && cfg.dualBandType == 1) every = "20";
  TncCommand(lk, "B E " + every);
  if (Instr(cfg.digiPath, "GATE") > 0) TncCommand(lk, "UN LORK VIA RELAY", 0);

  int row = r - 8;
  for (const char* line : {" LORK  has modified these TNC parameters:  ECHO, MCOM, BK, MSTAMP, FLOW, AUTOLF ",
                           " HEADERLINE, LFADD, SCRN plus any other ones you add to the SYSTEM\\InitTAPR.TNC ",
                           " file.   It will restore the ones that YOU set in the  SYSTEM\\RESTORE.TNC file. ",
                           " For AEA TNC's,  use InitAEA.TNC  and be sure to read the  README\\AEA.txt file. "})
    PrintAt(lk, row++, 1, line);

  if (restore) {
    for (const std::string& line : *restore) TncCommand(lk, line);
  }
  WriteTnc(lk, cfg.tncType == kAea ? "ALFD ON\r\n" : "AUTOLF ON\r\n");
  s.Box(0, h * (r - 9), platform::Screen::kWidth - 1, h * (r - 4) - 1, 12);
  return "Q";
}

}  // namespace lork::tnc
