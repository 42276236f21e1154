// The HELPs menu and what it opens: the document list, the new-user help
// and the key summary.
#include "help/help.h"

#include <sys/sysinfo.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"
#include "core/text.h"
#include "help/title.h"
#include "map/symbols.h"
#include "transmit/cycle.h"

namespace lork::help {

namespace {

// A pixel width: boxes and lines end at kWidth - 1, while text is measured against Screen::kCols
// instead.
constexpr int kWidth = platform::Screen::kWidth;

void At(Lork& lk, int row, int col, std::string_view text) {
  lk.pf.screen.Locate(row, col);
  lk.pf.screen.Print(text);
}

// Waits for any key, Enter included, at most as long as the pager would.
void AnyKey(Lork& lk) {
  // The key only ends the wait and its value is dropped. Without a keyboard, only the timeout or
  // the end of the run gets out of this loop.
  const double start = lk.pf.clock.Now();
  while (!core::RunEnding(lk) && core::SecondsSince(lk, start) <= kPagerTimeout) {
    // Presented on each pass, so text printed just before the call is on display while the program
    // waits.
    if (lk.pf.presenter) lk.pf.presenter->Present(lk.pf.screen);
    if (lk.pf.keyboard && !lk.pf.keyboard->Poll().empty()) return;
    lk.pf.Idle();
  }
}

// Free memory in MiB: what the machine has free, and what it could give
// the program with its buffers dropped.
std::pair<double, double> FreeMemory() {
  // sysinfo returns 0 on success; a failure is shown as zeros. Its sizes count units of mem_unit
  // bytes, so 262144 units of 4096 bytes give 1024 MiB. A unit of 0 is taken as one byte.
  struct sysinfo info{};
  if (sysinfo(&info) != 0) return {0, 0};
  const double unit = info.mem_unit ? info.mem_unit : 1;
  const double free = static_cast<double>(info.freeram) * unit / (1024 * 1024);
  const double buffers = static_cast<double>(info.bufferram) * unit / (1024 * 1024);
  return {std::floor(free), std::floor(free + buffers)};
}

// The listing of README: names in columns of 16, as many rows as leave
// room for the question below them.
void ListDocuments(Lork& lk, int lastRow) {
  auto& scr = lk.pf.screen;
  lk.core.errorContext = "README";
  const std::vector<std::string> names = lk.pf.disk.List("README", "*.*");
  std::string row;
  for (const std::string& name : names) {
    // The added space keeps neighbouring names apart even when one fills its column. A
    // 10-character name becomes 11 and gets 5 blanks; a 15-character name is already 16, and the
    // outer % 16 keeps it from gaining a blank column; a 16-character name takes two columns.
    std::string cell = name + " ";
    cell.append((16 - cell.size() % 16) % 16, ' ');
    if (!row.empty() && row.size() + cell.size() > platform::Screen::kCols) {
      // Full rows stop short of lastRow and the names left over are not listed; only the final,
      // unfinished row below may use lastRow itself.
      if (scr.Row() >= lastRow) return;
      scr.Print(row);
      scr.NewLine();
      row.clear();
    }
    row += Left(cell, platform::Screen::kCols);
  }
  if (!row.empty() && scr.Row() <= lastRow) {
    scr.Print(row);
    scr.NewLine();
  }
}

}  // namespace

// A reply that matches no letter draws nothing and returns to the caller.
void HelpMenu(Lork& lk) {
  const std::string key = core::MenuPrompt(lk, "HELPs:  Digi, Files, Help, Logo, NEW, Symbols");
  if (key == "D") {
    lk.core.screenName = "VIA";
    ShowTextFile(lk, kPlaceSystem, "UNPROTO.sys");
    transmit::FlagsLine(lk);
  } else if (key == "H") {
    KeySummary(lk);
  } else if (key == "L") {
    TitleScreen(lk);
  } else if (key == "N") {
    NewUserHelp(lk);
    ShowTextFile(lk, kPlaceSystem, "SUMMARY.sys");
  } else if (key == "S") {
    map::SymbolChart(lk);
  } else if (key == "F") {
    DocumentList(lk);
  }
}

void DocumentList(Lork& lk) {
  auto& scr = lk.pf.screen;
  core::TextScreen(lk);
  lk.core.screenName = "OTHR";
  scr.Locate(1, 1);
  for (std::string_view line :
       {"The following TXT files are available in the LORK\\README directory.  You may",
        "select any of these files to review and use the PageDOWN and the DOWN arrow",
        "keys to scan through the file.  Although you can scan forward at will, you",
        "cannot scan backward but one full page.", ""}) {
    scr.Print(line);
    scr.NewLine();
  }
  // With the last name row at textRows - 3, the blank line after it puts the question on textRows
  // - 1, so it does not run off the screen.
  ListDocuments(lk, lk.core.textRows - 3);
  scr.NewLine();
  scr.Print("Enter filename (or END)? ");
  // Trimmed and upper-cased first, so blanks count as no answer and "end" leaves too. The file
  // name is passed on in capitals as well.
  const std::string name = UCase(Trim(core::InputLine(lk, platform::Screen::kCols)));
  lk.core.errorContext = "COMM";
  if (name.empty() || name == "END") return;
  // A leading backslash marks a path to be used as typed; other names are looked up among the
  // documents. The empty check above must stay ahead of name[0].
  ShowTextFile(lk, name[0] == '\\' ? kPlaceAsTyped : kPlaceDocuments, name);
}

void NewUserHelp(Lork& lk) {
  auto& c = lk.core;
  auto& scr = lk.pf.screen;
  ShowTextFile(lk, kPlaceSystem, "HELPNEW.sys");
  const int h = c.charHeight;
  // Drawn after the text file, since the bar and title go over the top of its page. With a
  // charHeight of 14 the bar ends at pixel 32, just below text row 2.
  scr.FillBox(0, 0, kWidth - 1, static_cast<int>(2.3 * h), 14);
  At(lk, 2, 3, " SIMPLIFIED HELP FOR NEW USERS ");
  scr.Locate(4, 1);
  c.screenName = "HELPNEW";
  scr.Box(0, 0, kWidth - 1, 23 * h, 15);
  At(lk, c.textRows, 1, " Hit any key to continue...");
  AnyKey(lk);
  // Clears the prompt so it does not linger; HelpMenu opens SUMMARY.sys right after this.
  core::BlankRow(lk, c.textRows);
}

// Draws the page and returns without waiting for a key.
void KeySummary(Lork& lk) {
  auto& c = lk.core;
  auto& scr = lk.pf.screen;
  core::TextScreen(lk);
  const int h = c.charHeight;
  scr.FillBox(0, 0, kWidth - 1, static_cast<int>(1.3 * h), 14);
  c.screenName = "HELP";
  At(lk, 1, 3, " HELP vr " + std::string(kEditionLabel) + " ");

  const bool gps = core::On(lk.cfg.gpsPortEnabled) || core::On(lk.cfg.singlePortGps);
  // Each string's place in the array fixes its screen row, starting at 3. The rules and the DX
  // labels below use fixed rows, so adding or removing a string means moving them too.
  const std::string rows[] = {
      " DISPLAY SCREENS:    OTHER COMMANDS:       TAB - Shows CONTROLS and SETUP",
      " A - ALL BCNS        G - Goto TRACK        F1  - HELP menu (or ?)",
      " B - BULLETINS       J - Just some symbols F3/4- More or fewer map labels",
      std::string(" D - Digi's used     N - Next WX stn       ") + (gps ? "F6  - Speed=0 for mobile" : ""),
      " H - HEARD log       Q - Quit              F7  - Toggle VGA/EGA mode",
      " L - LATEST Bcns     U - Unproto via digi  F8  - Force instant HSP/GPS fix",
      " P - POSITIONS       X - XMT packets       F9  - Center map on all stations",
      " V - VIEW Packets    Y - Yaxis to 3D       F10 - Doz mode for WINDOZ",
      " MAJOR MENUS:        MSG TRAFFIC CMDS:     ALTERNATE KEYS:      ",
      " C - CONTROLS        E - Erase TO          alt-A ALL DX call areas",
      " F - FILES           K - Kill FROM         alt-B Alter BEACON text",
      " I - INPUT POS/DF    S - Send              alt-S SETUP and CONFIG save",
      " M - MAP FUNCTIONS   R - READ Messages     alt-T TELEMETRY PAGE",
      " O - OPERATIONS      T - Traffic    ",
      " W - WEATHER CMDS    F2- Reply             For DX Cluster, use alt-S-MODES-DX",
      " SpaceBar        - Display MAP (Use JUST command to select some symbols) ",
      " White Arrows    - Move cursor (shift moves 5 times faster)    ",
      " Home            - Home screen to cursor.   ESC - Escape cursor to center     ",
      " PgDn/Up  (ctrl) - ZOOM in/out (ctrl zooms by factor of 8)     ",
      " End (or 1,3...9)- Draw Map in Ur configFile or saved in keys 1,3,5,7 and 9 ",
      " ENTER or +/-,<> - Hook/Unhook. +/- cycles thru all objects. <> on-screen only.",
  };
  int row = 3;
  for (const std::string& text : rows) At(lk, row++, 1, text);

  // Pixel 10 * h is the top edge of row 11, "MAJOR MENUS"; 17 * h is the lower edge of row 17, the
  // weather line. The frame closes under row 23, the last string.
  scr.Line(0, 10 * h, kWidth - 1, 10 * h, 15);
  scr.Line(0, 17 * h, kWidth - 1, 17 * h, 15);
  scr.Line(330, h, 330, 17 * h, 15);
  scr.Box(0, 0, kWidth - 1, 23 * h, 15);

  const auto [freeMib, largestMib] = FreeMemory();
  // The second figure is free memory plus buffers, so it is never below the first.
  At(lk, 1, 52, " Memory:" + NumText(freeMib) + NumText(largestMib));

  // Printed over the finished table: rows 4 and 6 replace the A and D entries, and row 16 fills
  // the empty third column beside OPERATIONS. The new texts must end before column 22, where the
  // second column starts.
  if (core::On(lk.cfg.dxClusterMode)) {
    At(lk, 4, 2, "A - ALL DX spots");
    At(lk, 6, 2, "D - DX Message List");
    At(lk, 16, 44, "alt-F Filter DX spots");
  }
}

}  // namespace lork::help
