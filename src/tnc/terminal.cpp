#include "tnc/terminal.h"

#include <algorithm>
#include <string_view>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"
#include "core/text.h"
#include "tnc/commands.h"
#include "tnc/ports.h"
#include "tnc/reader.h"

namespace lork::tnc {

namespace {

using core::On;

const std::string kEsc = "\x1b";
const std::string kAltX = std::string("\0", 1) + '\x2d';  // scan code 45
const std::string kF8 = std::string("\0", 1) + '\x42';    // scan code 66
constexpr size_t kReadChunk = 4096;
// Chunks shown before the keyboard is looked at again, so a device that
// never stops talking cannot lock the operator out.
constexpr int kChunksPerPoll = 16;

// Text from a port on the terminal screen: CR and LF end the line (a CR LF
// pair once), BS steps back, tabs go to the next stop of 8; every other
// byte shows its glyph.
class TerminalOutput {
 public:
  explicit TerminalOutput(platform::Screen& s) : s_(s) {}
  void Show(std::string_view text) {
    for (const char ch : text) {
      const bool pairedLf = ch == '\n' && lastCr_;
      lastCr_ = ch == '\r';
      switch (ch) {
        case '\r': s_.NewLine(); break;
        case '\n':
          if (!pairedLf) s_.NewLine();
          break;
        case '\b':
          if (s_.Col() > 1) s_.Locate(s_.Row(), s_.Col() - 1);
          break;
        case '\t': {
          const int to = (s_.Col() - 1) / 8 * 8 + 9;
          s_.Print(Spaces(std::min(to, platform::Screen::kCols + 1) - s_.Col()));
          break;
        }
        case '\0':
        case '\a': break;
        default: s_.Print(std::string_view(&ch, 1));
      }
    }
  }

 private:
  platform::Screen& s_;
  bool lastCr_ = false;
};

void Present(Lork& lk) {
  if (lk.pf.presenter) lk.pf.presenter->Present(lk.pf.screen);
}

std::string PollKey(Lork& lk) { return lk.pf.keyboard ? lk.pf.keyboard->Poll() : std::string(); }

// What waits on `port`, shown; `skipLoneBackslash` drops a chunk that is a
// single "\" (the TNC's echo of a deleted character). The last bytes shown
// stay in `recent` (bounded), for the disconnect report.
void ShowPortOutput(platform::SerialPort* port, TerminalOutput& out, bool skipLoneBackslash,
                    std::string* recent = nullptr) {
  for (int n = 0; n < kChunksPerPoll && port != nullptr && port->IsOpen() && port->BytesWaiting() > 0; ++n) {
    const std::string chunk = port->Read(kReadChunk);
    if (skipLoneBackslash && chunk == "\\") continue;
    out.Show(chunk);
    if (recent != nullptr) {
      *recent += chunk;
      if (recent->size() > 256) recent->erase(0, recent->size() - 64);
    }
  }
}

}  // namespace

void TNCcomms(Lork& lk, const std::string& device, const std::string& notice) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;
  if (!On(lk.cfg.tncPortUsed)) return;
  const std::string savedTrace = c.traceText;
  c.traceText = "TNCcomms";

  bool toGps = device == "G";
  SwitchSharedLine(lk, toGps);
  const std::string head = Left(notice, 8);
  if (head == "*** CONN") {
    core::AlertSound(lk, 9);
    PrepareTerminal(lk, notice);
  } else if (head == "Entering") {
    PrepareTerminal(lk, notice);
  }

  TncPause(lk, 0.01);
  DropTncReplies(lk);
  if (c.screenMode >= 8) s.Color(15, 1);
  // Output scrolls above the bottom row, which keeps the terminal's notice.
  s.SetPrintRegion(1, c.textRows - 1);

  const double limit = 120 + 120 * c.bandFactor;
  s.Locate(1, 1);
  double lastKeyTime = lk.pf.clock.Now();
  bool afterBackspace = false, skipRestore = false;
  TerminalOutput out(s);
  std::string recent;
  const bool connected = head == "*** CONN";
  for (;;) {
    ShowPortOutput(lk.tnc.tncPort.get(), out, afterBackspace, &recent);
    // The end of the run closes the terminal as if the operator had left.
    if (core::RunEnding(lk)) break;
    // The caller has gone: nothing is left to wait for.
    if (connected && recent.find("*** DISCONNECTED") != std::string::npos) break;
    const std::string key = PollKey(lk);
    if (key.empty()) {
      if (core::SecondsSince(lk, lastKeyTime) >= limit) break;
      Present(lk);
      lk.pf.Idle();
      continue;
    }
    lastKeyTime = lk.pf.clock.Now();
    if (key == kAltX) {
      skipRestore = true;
      break;
    }
    if (key == kEsc) break;
    WriteTnc(lk, key);
    if (key == kF8) {
      toGps = !toGps;
      SwitchSharedLine(lk, toGps);
    }
    afterBackspace = key == "\b";
    if (afterBackspace) {
      if (s.Col() > 1) s.Locate(s.Row(), s.Col() - 1);
      const int row = s.Row(), col = s.Col();
      s.Print("\x16");
      s.Locate(row, col);
    }
  }

  s.SetPrintRegion(1, c.textRows);
  if (c.screenMode >= 8) s.Color(15, 0);
  if (!skipRestore) {
    WriteTnc(lk, "\x03");
    TncPause(lk, 0.02);
    TncCommand(lk, "Echo OFF");
    TncCommand(lk, "FLOW off");
    TncCommand(lk, "MCON off");
    TncCommand(lk, "D", 0);
    TncCommand(lk, "CONV", 0);
  }
  core::TextScreen(lk);
  ResumeNotice(lk);
  if (device == "G") SwitchSharedLine(lk, false);
  c.traceText = savedTrace;
}

void PrepareTerminal(Lork& lk, const std::string& notice) {
  auto& s = lk.pf.screen;
  WriteTnc(lk, "\x03");
  TncPause(lk, 0.1);
  core::TextScreen(lk);
  lk.core.screenName = "OTHR";
  s.Print(Left(notice, platform::Screen::kCols));
  s.Locate(3, 1);
  TncCommand(lk, "FLOW on");
  TncCommand(lk, "BK off");
  TncCommand(lk, "Echo ON");
  if (Left(notice, 8) == "*** CONN") {
    TncPause(lk, 0.2);
    TncCommand(lk, "K", 0);  // converse with the station that called
  }
  s.Locate(lk.core.textRows, 1);
  // The notice is one column wider than the row: its last blank is left
  // off rather than scrolling the screen.
  s.Print(Left("***  LORK is suspended.   Hit F8 to toggle HSP.   To restore   LORK, hit ESC  ***",
               platform::Screen::kCols));
}

void SwitchSharedLine(Lork& lk, bool toGps) {
  auto* port = lk.tnc.tncPort.get();
  if (toGps) {
    if (port != nullptr) port->SetDtr(false);
    core::StatusNotice(lk, " Toggling for NMEA...", 10);
    if (lk.cfg.tncType == 9) WriteTnc(lk, "\x05");  // the PICO hands its line over on Ctrl-E
  } else {
    if (port != nullptr) {
      port->SetDtr(true);
      port->SetRts(true);
    }
    core::StatusNotice(lk, " HSP returned to TNC...", 12);
  }
}

void Port2Terminal(Lork& lk) {
  auto& cfg = lk.cfg;
  auto& s = lk.pf.screen;
  const int r = lk.core.textRows;
  if (!On(cfg.gpsPortEnabled) && !On(cfg.wxStationDevice) && !On(cfg.acarsDevice)) {
    core::PromptRow(lk);
    s.Print("COMM port not activated for that device...");
    return;
  }
  core::TextScreen(lk);
  lk.core.screenName = "OTHR";
  s.Locate(r, 41);
  s.Print("[ ***  Hit ESC to return to LORK *** ]");
  s.SetPrintRegion(1, r - 1);
  s.Locate(1, 1);

  auto* port = lk.tnc.port2.get();
  auto send = [&](std::string_view bytes) {
    if (port != nullptr && port->IsOpen()) port->Write(bytes);
  };
  TerminalOutput out(s);
  int typedCol = 0;
  bool atLineStart = true, done = false;
  while (!done && !core::RunEnding(lk)) {
    // Keys first: while a line is being typed the port waits.
    for (;;) {
      const std::string key = PollKey(lk);
      if (key == kEsc || core::RunEnding(lk)) {
        done = true;
        break;
      }
      if (key.empty()) {
        if (atLineStart) break;
        Present(lk);
        lk.pf.Idle();
        continue;
      }
      atLineStart = false;
      // The typed line stays on the bottom row: a long one starts over.
      if (++typedCol > platform::Screen::kCols) typedCol = 1;
      if (typedCol == 1) core::BlankRow(lk, r);
      s.Locate(r, typedCol);
      if (key != "\r") s.Print(Left(key, platform::Screen::kCols + 1 - typedCol));
      send(key);
      if (key == "\r") {
        send("\n");
        typedCol = 0;
        atLineStart = true;
        s.Locate(r - 1, 1);
        break;
      }
    }
    if (done) break;
    const bool waiting = port != nullptr && port->IsOpen() && port->BytesWaiting() > 0;
    if (waiting) {
      ShowPortOutput(port, out, false);
    } else {
      Present(lk);
      lk.pf.Idle();
    }
  }
  s.SetPrintRegion(1, r);
  s.Cls();
  s.Print("Enter next LORK command...");
}

void ResumeNotice(Lork& lk) {
  core::BlankRow(lk, lk.core.textRows);
  core::PromptRow(lk);
  lk.pf.screen.Print("LORK HAS RESUMED PROCESSING... Enter next LORK command...");
}

}  // namespace lork::tnc
