// One keyboard command per main-loop pass: the single-key and extended-key
// tables, the paging rule and the common tail.
#include "core/dispatch.h"

#include <algorithm>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/menus.h"
#include "core/prompts.h"
#include "core/text.h"
#include "core/views.h"
#include "files/settings.h"
#include "gps/nmea.h"
#include "help/help.h"
#include "map/draw.h"
#include "map/plot.h"
#include "receive/bulletins.h"
#include "receive/view_mode.h"
#include "special/controls.h"
#include "special/df.h"
#include "special/dx_calls.h"
#include "special/telemetry.h"
#include "special/weather.h"
#include "stations/lists.h"
#include "stations/select.h"
#include "stations/table.h"
#include "transmit/cycle.h"
#include "transmit/messages.h"
#include "transmit/objects.h"
#include "transmit/paths.h"

namespace lork::core {

namespace {

// Built from a counted string because a literal starting with NUL would convert to an empty
// std::string. The result has size 2, which is what DispatchCommand tests for.
std::string Ext(char scan) { return std::string(1, '\0') + scan; }

// Scan codes are written as the characters with the same value: 'I' is 73. They are compared after
// DispatchCommand has upper-cased the key, so a code in the range of a to z must be given here in
// its capital form.
const std::string kPgUp = Ext('I'), kPgDn = Ext('Q'), kCtrlPgUp = Ext('\x84'),
                  kCtrlPgDn = Ext('V'),  // scan 118 ('v'), upper-cased with the key
    kHome = Ext('G'), kIns = Ext('R'), kRight = Ext('M'), kLeft = Ext('K'), kUp = Ext('H'),
                  kDown = Ext('P'), kEnd = Ext('O');

// The limits for viewRange when zooming. The lower one also keeps the divisor in MoveCursor above
// zero.
constexpr double kMinRange = 0.03125, kMaxRange = 8192;

bool StartsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

// A list screen with the selection marker.
bool MarkerList(const std::string& screen) { return StartsWith(screen, "LS") || screen == "POSITS"; }

// Moves the map cursor by `units` cursor units; dLat north, dLon east.
void MoveCursor(Lork& lk, double units, int north, int east) {
  // Cursor units per degree, so a step covers less ground the closer the view is. With viewRange
  // 32 and yScale 1 this is 312.5, and a step of 20 units moves 0.064 degrees.
  const double perDegree = 10000 / std::max(lk.cfg.viewRange, kMinRange) * lk.core.yScale;
  const double d = units / perDegree;
  lk.map.cursorLat += north * d;
  lk.map.cursorLon -= east * d;  // longitudes grow westwards
  map::PlotCur(lk);
}

// Column constants count from 1, hence the -1 on the index. A record too short to have the column
// reads as unmarked.
char EntryMark(Lork& lk, int slot) {
  const std::string& rec = lk.stations.PositsTable[slot];
  return rec.size() >= stations::kColEntryMark ? rec[stations::kColEntryMark - 1] : ' ';
}

// Slots run from 0 to positCount inclusive, and a negative hookedPosit means no hook.
bool HookedSlot(Lork& lk) {
  const int h = lk.stations.hookedPosit;
  return h >= 0 && h <= lk.stations.positCount;
}

// +/-: the next or previous station in table order, wrapping.
void StepHook(Lork& lk, int step) {
  auto& st = lk.stations;
  const int n = st.positCount + 1;
  // With nothing hooked, + starts from -1 and lands on slot 0, while - starts from 0 and wraps to
  // the last slot.
  const int from = st.hookedPosit >= 0 ? st.hookedPosit : (step > 0 ? -1 : 0);
  // The remainder of a negative number is negative in C++, so n is added before the second one.
  // With five slots, stepping back from 0 gives (-1 + 5) % 5 = 4.
  st.curPosit = ((from + step) % n + n) % n;
  st.hookedPosit = st.curPosit;
  stations::ShowHooked(lk, st.curPosit);
}

// G: the last station marked for tracking (the own station when none).
void GotoTracked(Lork& lk) {
  auto& st = lk.stations;
  // Slot 0 is the fallback and is not searched; the loop runs to the end so that the highest
  // marked slot wins.
  int slot = 0;
  for (int i = 1; i <= st.positCount; ++i)
    if (st.PositsTable[i].size() >= stations::kColMark && st.PositsTable[i][stations::kColMark - 1] == 'T')
      slot = i;
  st.curPosit = slot;
  const auto pos = stations::RecordToLatLon(st.PositsTable[slot]);
  // Zooms in to 32 at most from a wider view; a closer view is left as it is.
  lk.cfg.viewRange = std::min(lk.cfg.viewRange, 32.0);
  if (pos.lat != 0 && pos.lon != 0) {
    lk.cfg.mapCentreLat = pos.lat;
    lk.cfg.mapCentreLon = pos.lon;
  }
  map::DrawMap(lk);
  // forceSend is "G": the station is only shown, the map is not drawn again.
  stations::CentreOnStation(lk);
}

// D: with a hooked station delete it (an own live object is killed
// instead); otherwise the digipeater list.
void DeleteKey(Lork& lk) {
  auto& st = lk.stations;
  if (!HookedSlot(lk)) {
    stations::ShowDigiList(lk);
    return;
  }
  const int slot = st.hookedPosit;
  if (EntryMark(lk, slot) == '+') {
    // KillObject is given no slot, so the target is made the current station first.
    st.curPosit = slot;
    transmit::KillObject(lk);
    map::DrawMap(lk);
    return;
  }
  // Hook and map change only if the station was really deleted; on false both stay.
  if (stations::DeletePosit(lk, slot)) {
    st.hookedPosit = -1;
    map::DrawMap(lk);
  }
}

// K: kill the hooked own live object; otherwise old incoming lines.
void KillKey(Lork& lk) {
  auto& st = lk.stations;
  if (HookedSlot(lk) && EntryMark(lk, st.hookedPosit) == '+') {
    st.curPosit = st.hookedPosit;
    transmit::KillObject(lk);
    map::DrawMap(lk);
    return;
  }
  transmit::KillIncoming(lk);
}

void EnterKey(Lork& lk) {
  const std::string& screen = lk.core.screenName;
  if (screen == "POSITS") {
    stations::PositsCommands(lk);
  } else if (StartsWith(screen, "LS")) {
    stations::LatestCommands(lk);
  } else if (screen == "MAP") {
    stations::HookAtCursor(lk);
  }
  // Read after the screen's own command, so the output is for the station which that command left
  // current, if there is one.
  if (lk.stations.curPosit >= 0) gps::NmeaOut(lk, lk.stations.curPosit);
}

void ControlsKey(Lork& lk) {
  std::string answer;
  special::ControlsMenu(lk, answer);
  // Only these answers need work here; after any other the screen stays as the menu left it.
  answer = UCase(answer);
  if (answer == "R" || answer == "F") {
    map::RedrawStations(lk);
  } else if (answer == "P") {
    stations::ShowPositsList(lk);
  }
}

// Expects k already in capitals, as DispatchCommand passes it. Odd digits recall views, even
// digits move the cursor 20 units, four times an arrow key's step.
void SingleKey(Lork& lk, char k) {
  auto& c = lk.core;
  switch (k) {
    case '1': case '3': case '5': case '7': case '9': RecallView(lk, k - '0'); break;
    case '\r': EnterKey(lk); break;
    case 'A': stations::ShowAllList(lk, true); break;
    case 'B': stations::ShowBulletins(lk); break;
    case 'C': ControlsKey(lk); break;
    case 'D': DeleteKey(lk); break;
    case 'E': transmit::EraseOutgoing(lk); break;
    case 'F': FileMenu(lk); break;
    case 'G': GotoTracked(lk); break;
    case 'H': stations::ShowHeardLog(lk); break;
    case '?': help::HelpMenu(lk); break;
    case 'I': InputsMenu(lk); break;
    case 'J': ShowJustMenu(lk); break;
    case 'K': KillKey(lk); break;
    case 'L': case '>': stations::ShowLatestList(lk); break;
    case 'M': MapMenu(lk); break;
    case 'N': stations::NextWxStation(lk); break;
    case 'O': OperationsMenu(lk); break;
    case 'P': stations::ShowPositsList(lk); break;
    case 'Q': QuitCommand(lk); break;
    case 'T': stations::ShowMail(lk); break;
    case ' ': ShowMap(lk); break;
    case 'S': transmit::ComposeMessage(lk); break;
    case 'R': transmit::MessagesPage(lk); break;
    case 'U':
      c.screenName = "VIA";
      help::ShowTextFile(lk, 0, "UNPROTO.sys");
      transmit::DigiPathCommand(lk);
      break;
    case 'V': receive::ViewMode(lk, false); break;  // the tail lists the ring
    case 'W': special::WeatherMenu(lk); break;
    case 'X': transmit::XmtCommand(lk); break;
    case 'Y':
      // The switch is stored as 0 or -1, as is qrtMode under F6.
      lk.map.perspectiveView = On(lk.map.perspectiveView) ? 0 : -1;
      map::DrawMap(lk);
      break;
    case '+': case '.': StepHook(lk, 1); break;
    case '-': case '<': case ',': StepHook(lk, -1); break;
    case '6': MoveCursor(lk, 20, 0, 1); break;
    case '4': MoveCursor(lk, 20, 0, -1); break;
    case '8': MoveCursor(lk, 20, 1, 0); break;
    case '2': MoveCursor(lk, 20, -1, 0); break;
    // Ctrl-N, the ^N that the NETCON warning in CommonTail tells the operator to press.
    case '\x0e': transmit::NetconToggle(lk); break;
    case '\t': map::SettingsLine(lk); break;
    // Esc puts the cursor back on the map centre without redrawing the map.
    case '\x1b':
      lk.map.cursorLat = lk.cfg.mapCentreLat;
      lk.map.cursorLon = lk.cfg.mapCentreLon;
      map::PlotCur(lk);
      break;
    default: break;  // Z and every key not in the table
  }
}

void SetupKey(Lork& lk) {
  const std::string result = files::SetupMenu(lk);
  if (result == "SAVE") {
    files::SaveSettings(lk);
  } else if (result == "DoPos") {
    stations::ShowPositsList(lk);
    transmit::FlagsLine(lk);
  }
}

void ExtendedKey(Lork& lk, const std::string& key) {
  auto& c = lk.core;
  // Must come first: it takes the page keys and Home on every screen, so none of them reaches the
  // tests below.
  if (PagingRule(lk, key)) return;
  const bool onList = MarkerList(c.screenName);
  if (key == kIns) {
    if (HookedSlot(lk)) stations::EditCourseSpeed(lk);
  } else if (key == kRight || key == kLeft) {
    // Left and right have no meaning on a marker list and are ignored there; up and down move its
    // marker.
    if (!onList) MoveCursor(lk, 5, 0, key == kRight ? 1 : -1);
  } else if (key == kUp || key == kDown) {
    if (onList) {
      stations::ListMarker(lk, key == kUp ? -1 : 1);
    } else {
      MoveCursor(lk, 5, key == kUp ? 1 : -1, 0);
    }
  } else if (key == kEnd) {
    HomeView(lk);
  } else {
    switch (static_cast<unsigned char>(key[1])) {
      case 30: special::DxCallAreas(lk); break;               // Alt-A
      case 48: files::BeaconTextCommand(lk); break;           // Alt-B
      case 18:                                                 // Alt-E
        if (c.screenName == "BLTNS") receive::EraseBulletins(lk);
        break;
      case 20: special::TelemetryPage(lk, true); break;       // Alt-T
      case 31: SetupKey(lk); break;                           // Alt-S
      case 59: help::HelpMenu(lk); break;                     // F1
      case 60: transmit::ComposeMessage(lk); break;           // F2: forceSend tells a reply
      case 61:                                                 // F3
        lk.map.mapSize /= 2;
        map::BordersAndLabels(lk);
        break;
      case 62:                                                 // F4
        lk.map.mapSize *= 2;
        map::BordersAndLabels(lk);
        break;
      case 63: special::AddFadePoint(lk); break;              // F5
      case 64:                                                 // F6
        lk.tx.qrtMode = On(lk.tx.qrtMode) ? 0 : -1;
        transmit::FlagsLine(lk);
        break;
      case 65: ToggleTextRows(lk); break;                     // F7
      case 66: gps::ForceGpsFix(lk); break;                   // F8
      case 67: map::FitAllStations(lk); break;                // F9
      case 68: DozeKey(lk); break;                            // F10
      default: break;
    }
  }
}

// Home on a LATEST/HEARD/DIGIPEATERS or POSITS list: hook the station on
// the row under the pointer and centre the map on it.
void HomeOnList(Lork& lk, bool posits) {
  auto& st = lk.stations;
  // Negative when the pointer is on no list row; the checks against the counts below reject rows
  // past the last entry.
  const int line = stations::ListLineUnderPointer(lk);
  if (line < 0) return;
  if (posits) {
    if (line > st.positCount) return;
    // A row of the POSITS list is itself the table slot, so no lookup is needed.
    st.curPosit = line;
  } else {
    if (line > st.latestCount) return;
    // The latest list has its own order, so the station is looked up by the first nine characters
    // of its line. FindPosit leaves its result in curPosit, negative when the station has no
    // entry.
    stations::FindPosit(lk, Left(st.LatestTable[line], 9));
    if (st.curPosit < 0) return;
  }
  st.hookedPosit = st.curPosit;
  stations::CentreOnStation(lk);
}

}  // namespace

bool PagingRule(Lork& lk, const std::string& key) {
  // Each key gets both meanings: factor zooms a map, scroll moves a list. PgUp is 2 and -16, so it
  // doubles the range or goes back 16. The Ctrl keys and Home keep scroll at 0.
  double factor;
  int scroll = 0;
  if (key == kPgUp) {
    factor = 2, scroll = -16;
  } else if (key == kPgDn) {
    factor = 0.5, scroll = 16;
  } else if (key == kCtrlPgUp) {
    factor = 8;
  } else if (key == kCtrlPgDn) {
    factor = 0.125;
  } else if (key == kHome) {
    // Home on the map leaves the range alone and only moves the centre to the cursor.
    factor = 1;
  } else {
    return false;
  }
  const bool home = key == kHome;
  const std::string& screen = lk.core.screenName;
  if (StartsWith(screen, "LS")) {
    if (home) {
      HomeOnList(lk, false);
    } else {
      stations::ScrollLatestList(lk, scroll);
    }
  } else if (screen == "DXmsgs") {
    stations::ScrollDxList(lk, scroll);
  } else if (screen == "POSITS") {
    if (home) {
      HomeOnList(lk, true);
    } else {
      stations::ScrollPositsList(lk, scroll);
    }
  } else if (screen == "ALL") {
    stations::ScrollAllList(lk, scroll);
  } else {
    // Clamped after multiplying: Ctrl-PgUp at 4096 would give 32768 and stops at 8192. The cursor
    // position becomes the new centre, so every zoom is around the cursor.
    lk.cfg.viewRange = std::clamp(factor * lk.cfg.viewRange, kMinRange, kMaxRange);
    lk.cfg.mapCentreLat = lk.map.cursorLat;
    lk.cfg.mapCentreLon = lk.map.cursorLon;
    map::DrawMap(lk);
  }
  // True even where the key changed nothing, so ExtendedKey does not try it again.
  return true;
}

void QuitCommand(Lork& lk) {
  const std::string name = "SYSTEM\\RESTORE.TNC";
  // The error trap puts errorContext in front of its messages, so a failure during the check names
  // this file. It is set to COMM before the quit for the same reason.
  lk.core.errorContext = name;
  if (!lk.pf.disk.Exists(name)) {
    lk.pf.screen.Locate(lk.core.textRows - 4, 2);
    lk.pf.screen.Print("File " + name + " not found!...");
  }
  lk.core.errorContext = "COMM";
  QuitProgram(lk);
}

void CommonTail(Lork& lk) {
  auto& c = lk.core;
  // Stamped after the command has run; DispatchCommand measures its pause for the cursor read-out
  // from here.
  c.lastKeyTime = lk.pf.clock.Now();
  if (lk.tx.netconPointer != 0)
    BottomNotice(lk, " ***  CAUTION!  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  *** ", 12);
  // Must stay ahead of the screen test below: renaming the screen to DOZ makes dozing drop the
  // hook like any other screen that is not the map.
  if (c.dozing) {
    lk.pf.screen.Locate(1, 60);
    lk.pf.screen.Print(" SCREEN is DOZing...");
    c.screenName = "DOZ";
  }
  if (c.screenName != "MAP") {
    // The kept map page still shows the hook's rows and ring: Space must
    // draw it again rather than show a hook that is gone.
    if (lk.stations.hookedPosit >= 0) c.mapPageStale = true;
    // A hook therefore outlives a command only while the map is showing. curPosit is not touched.
    lk.stations.hookedPosit = -1;
    lk.map.borderMode = 0;
    lk.map.hierarchyMode = 0;
    lk.map.showJust.clear();
    lk.map.showJustOff = -1;
  }
  // The second half of the V key: SingleKey calls ViewMode with false, and this call with true
  // follows in the same pass and after each later command on that screen.
  if (c.screenName == "VIEW") receive::ViewMode(lk, true);
  // A negative bulletinWarnTime lets the first warning through at once; later ones need more than
  // 10 seconds. After a warning at second 100, a command at 105 is silent and one at 111 warns
  // again.
  const bool minimised = lk.tx.netMinimizedTime != 0;
  if ((lk.rx.newBulletin || minimised) &&
      (c.bulletinWarnTime < 0 || SecondsSince(lk, c.bulletinWarnTime) > 10)) {
    // Both warnings share one time stamp, and a minimised net hides the bulletin notice.
    if (minimised) {
      TopNotice(lk, "NET MINIMIZED!  Overide with C-X)", 14);
    } else {
      TopNotice(lk, "NEW BULLETIN! CK B-PAGE", 13);
    }
    AlertSound(lk, 8);
    c.bulletinWarnTime = lk.pf.clock.Now();
  }
}

void DispatchCommand(Lork& lk) {
  auto& c = lk.core;
  // A queued command goes first; the typed key waits for the next pass.
  if (c.currentKey.empty() && c.pendingKey.empty() && lk.pf.keyboard) c.currentKey = lk.pf.keyboard->Poll();
  if (!c.pendingKey.empty()) {
    c.currentKey = c.pendingKey;
    c.pendingKey.clear();
  }
  // Placed before the return for an empty key, so that idle passes can finish a pending read-out.
  // Keys arriving quickly keep renewing lastKeyTime and so put it off until they pause for over
  // 0.1 seconds.
  if (lk.map.readoutPending && SecondsSince(lk, c.lastKeyTime) > 0.1) map::PlotCur(lk);
  if (c.currentKey.empty()) return;

  c.currentKey = UCase(c.currentKey);
  // Routines further down read forceSend to learn which key called them. The local copy keeps the
  // key steady while a command changes currentKey.
  c.forceSend = c.currentKey;
  const std::string key = c.currentKey;
  if (key.size() == 1) {
    SingleKey(lk, key[0]);
    c.currentKey.clear();
    c.forceSend.clear();
  } else if (key.size() == 2 && key[0] == '\0') {
    ExtendedKey(lk, key);
    c.currentKey.clear();  // forceSend keeps the key for the routine that reads it
  } else {
    // A key of any other length runs no command, yet the tail below still follows.
    c.currentKey.clear();
  }
  CommonTail(lk);
}

}  // namespace lork::core
