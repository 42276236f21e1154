// The main loop: one thread, one pass after another, each source of work
// served in a fixed order.
#include <cmath>
#include <exception>
#include <iostream>
#include <new>

#include "core/dispatch.h"
#include "core/error_trap.h"
#include "core/lork.h"
#include "core/run.h"
#include "files/backup.h"
#include "gps/nmea.h"
#include "receive/acars.h"
#include "receive/list_line.h"
#include "stations/table.h"
#include "tnc/ports.h"
#include "tnc/reader.h"

namespace lork::core {

namespace {

constexpr double kDay = 86400;

// Runs `step`; a failure that needs the red panel gives its number, 0 when
// none.
template <typename Step>
int Guarded(Step&& step) {
  try {
    step();
  } catch (const RedPanel& e) {
    return e.number;
  } catch (const std::bad_alloc&) {
    return platform::kErrOutOfMemory;
  } catch (const std::exception&) {
    return kErrInternal;
  }
  return 0;
}

void ShowPanel(Lork& lk, int number) {
  // Nothing may escape the panel; if it fails itself, the run ends.
  if (Guarded([&] { RedPanelDialog(lk, number); }) != 0) lk.core.endProgram = true;
}

bool IsAcarsFrame(const std::string& frame) {
  return frame.size() >= 3 && frame[0] == '\x01' && frame[1] == '2' && frame[2] == '.';
}

void CommitHeldGps(Lork& lk) {
  auto& c = lk.core;
  auto& st = lk.stations;
  const int slot = c.gpsHoldIndex;
  st.curPosit = slot;
  c.gpsHoldIndex = -1;
  st.NewPosit = c.gpsHoldRecord;
  c.gpsHoldTime = 0;
  lk.gps.gpsPosTaken = false;
  // A hold without a valid station has nothing to store.
  if (slot < 0 || slot >= static_cast<int>(st.PositsTable.size())) return;
  stations::StorePosit(lk);
  receive::ShowListLine(lk, st.PositsTable[slot], " Pos");
}

// One pass; true when it did something (otherwise the loop idles).
bool Pass(Lork& lk) {
  auto& c = lk.core;
  auto& pf = lk.pf;
  bool busy = false;

  // 1.
  c.lastError = 0;
  if (c.trap) c.trap->NewOperation();

  // 2. Periodic pass; the absolute difference lets it run at once after
  // midnight.
  if (std::fabs(pf.clock.Now() - c.nextPeriodicTime) > 4.5) {
    PeriodicPass(lk);
    busy = true;
  }

  // 3. Held GPS update.
  if (c.gpsHoldTime != 0 && pf.clock.Now() - c.gpsHoldTime > 2.3) {
    CommitHeldGps(lk);
    busy = true;
  }

  // 4. TNC input, when a whole line waits or is likely to: a short last
  // line is a line too. A link that dropped or came back says so first.
  tnc::WatchTncLink(lk);
  if (On(lk.cfg.tncPortUsed) && lk.cfg.portDevice == "TNC" && tnc::TncInputReady(lk)) {
    tnc::ReceiveLoop(lk);
    // A replay can outrun the periodic pass: its lines wait for no log.
    if (lk.files.logPending.size() >= files::kMaxLogPending) files::SaveLog(lk);
    busy = true;
  }

  // 5. Mouse.
  c.currentKey.clear();
  if (c.mousePresent && pf.mouse) {
    const platform::MouseState m = pf.mouse->State();
    MouseService(lk, m.buttons, m.x, m.y);
    if (c.currentKey == "c") {
      c.currentKey.clear();
      pf.mouse->SetPosition(320, c.centreY);
      busy = true;
    }
  }

  // 6. Keyboard: the mouse's command, else one key; a queued command
  // replaces either. The keyboard is not read while a command is queued,
  // so the operator's key waits for the next pass instead of being lost.
  if (!c.pendingKey.empty()) {
    c.currentKey = c.pendingKey;
    c.pendingKey.clear();
  } else if (c.currentKey.empty() && pf.keyboard) {
    c.currentKey = pf.keyboard->Poll();
  }
  if (!c.currentKey.empty()) busy = true;
  DispatchCommand(lk);

  // 7. Second port. Without an open second port there is nothing to read.
  auto* port2 = lk.tnc.port2.get();
  if (gps::OwnGpsOnPort2(lk)) {
    if (gps::PollOwnGps(lk)) busy = true;
  } else if (port2 && port2->IsOpen() && port2->BytesWaiting() > 0) {
    const std::string frame = tnc::ReadPort2Frame(lk);
    if (IsAcarsFrame(frame)) receive::AcarsMessage(lk, frame);
    busy = true;
  }
  return busy;
}

}  // namespace

void MainLoopPass(Lork& lk) {
  bool busy = true;
  const int panel = Guarded([&] { busy = Pass(lk); });
  if (panel != 0) ShowPanel(lk, panel);
  if (lk.pf.presenter) lk.pf.presenter->Present(lk.pf.screen);
  if (!busy && !lk.core.endProgram) lk.pf.Idle();
}

bool RunEnding(Lork& lk) {
  auto& c = lk.core;
  const double now = lk.pf.clock.Now();
  if (c.runLastNow >= 0) {
    double d = now - c.runLastNow;
    // Midnight restarts the clock; a small step back (the time set from
    // GPS) is no day gone by.
    if (d < -kDay / 2) d += kDay;
    if (d > 0) c.runElapsed += d;
  }
  c.runLastNow = now;
  if (c.endProgram || lk.pf.exitRequested) return true;
  if (c.endSignal && *c.endSignal) return true;
  if (c.runLimit > 0 && c.runElapsed >= c.runLimit) return true;
  return lk.pf.presenter && lk.pf.presenter->CloseRequested();
}

void EndNote(const std::string& text) { std::cerr << "lork: " << text << std::endl; }

int Run(Lork& lk, const RunOptions& opt) {
  auto& c = lk.core;
  c.runElapsed = 0;
  c.runLastNow = -1;
  if (opt.exitAfter > 0) c.runLimit = opt.exitAfter;  // else any limit the Lork carries
  RunEnding(lk);  // starts the count

  // A red panel during start-up resumes at the main loop, like any other.
  const int panel = Guarded([&] { StartUp(lk, opt); });
  if (panel != 0) ShowPanel(lk, panel);

  while (!RunEnding(lk)) MainLoopPass(lk);

  // A closed window or an end signal ends the run as the quit command does.
  const bool signalled = c.endSignal && *c.endSignal;
  const bool closed = lk.pf.presenter && lk.pf.presenter->CloseRequested();
  if (!c.endProgram && (signalled || (!lk.pf.exitRequested && closed))) {
    Guarded([&] { QuitProgram(lk); });  // a failure was reported by the trap
    c.endProgram = true;
  }
  return c.exitCode;
}

}  // namespace lork::core
