// The first-run questions, asked when no configuration file can be read.
#include <string>
#include <string_view>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "files/config_ask.h"
#include "files/settings.h"
#include "help/title.h"
#include "map/plot.h"
#include "platform/serial.h"
#include "stations/table.h"
#include "transmit/modes.h"

namespace lork::files {

namespace {

bool StartsWith(std::string_view text, char c) {
  return !text.empty() && (text[0] == c || text[0] == c + ('a' - 'A'));
}

// Asks until the answer names a port; Enter alone gives `empty`.
std::string AskPort(Lork& lk, std::string_view question, std::string_view empty) {
  for (;;) {
    std::string answer = Ask(lk, question);
    if (answer.empty()) answer = std::string(empty);
    std::string port = PortFromAnswer(answer);
    if (!port.empty()) return port;
    if (core::RunEnding(lk)) return PortFromAnswer(empty);
  }
}

// A speed typed as digits; anything else keeps `old`.
std::string BaudAnswer(std::string_view answer, const std::string& old) {
  if (answer.empty() || answer.size() > 7) return old;
  for (char c : answer)
    if (c < '0' || c > '9') return old;
  return std::string(answer);
}

void Conflict(Lork& lk) {
  core::BottomNotice(lk, "*** COMM PORT CONFLICT.  ACARS IGNORED!", 12);
  core::AlertSound(lk, 1);
  lk.pf.Wait(1);
  core::AlertSound(lk, 1);
  lk.pf.Wait(3);
}

// The COM port an answer stands for: its number, or the COM port whose
// device it names (KISS framing or not); 0 for none.
int ComOf(Lork& lk, const std::string& port) {
  if (const int com = platform::ComNumber(port)) return com;
  std::string device = port;
  if (UCase(Left(device, 5)) == "KISS:") device = Mid(device, 6);
  if (device.empty() || device[0] != '/') return 0;
  for (int com = 1; com <= 4; ++com)
    if (lk.pf.ports.ComTarget(com) == device) return com;
  return 0;
}

void OtherPortQuestions(Lork& lk) {
  auto& c = lk.cfg;
  const std::string other =
      AskPort(lk, "Will your other COMM port be used?  Which one? (1,2,3,4 or None) [N]", "N");
  if (other == "NONE") {
    c.otherPortName = "NONE";
    return;
  }
  c.otherPortName = other;
  // Each port counts as the COM port it is, whatever form the other has:
  // a TNC elsewhere does not make COM3 share an interrupt any less.
  const int tncCom = ComOf(lk, c.tncPortName);
  const int otherCom = ComOf(lk, other);
  bool conflict = UCase(other) == UCase(c.tncPortName) || (tncCom != 0 && tncCom == otherCom);
  // COM1 shares its interrupt with COM3, COM2 with COM4.
  if (tncCom != 0 && otherCom != 0 && tncCom != otherCom && tncCom % 2 == otherCom % 2) conflict = true;
  if (tncCom > 2 || otherCom > 2) {
    core::PromptRow(lk);
    lk.pf.screen.Print("WARNING!  COM3/4 MUST use the same interrupts as 1/2 for this to work!!!!!!");
    conflict = true;
  }
  if (conflict) {
    Conflict(lk);
    return;
  }
  const std::string device = UCase(Ask(lk, "Type of device on " + other + " (ACARS tnc)? "));
  if (!device.empty() && device != "A") {
    c.otherPortName = "NONE";
    return;
  }
  c.acarsDevice = -1;
  c.refreshPeriod = 60;
  c.sensorPeriod = 180;
  c.otherBaud = BaudAnswer(Ask(lk, " Enter ACARS TNC baudrate (4800)? "), "4800");
  transmit::PosRatePrompts(lk);
}

}  // namespace

std::string Ask(Lork& lk, std::string_view question) {
  core::PromptRow(lk);
  lk.pf.screen.Print(Left(question, 76));
  return Trim(core::InputLine(lk, 80 - lk.pf.screen.Col()));
}

bool IsNumber(std::string_view text) {
  std::string t = Trim(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  if (i < t.size() && t[i] == '.') ++i;
  return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

std::string PortFromAnswer(std::string_view answer) {
  const std::string a = Trim(answer);
  const std::string u = UCase(a);
  if (a.size() == 1 && a[0] >= '1' && a[0] <= '4') return "COM" + a + ":";
  if (StartsWith(u, 'N')) return "NONE";
  if (const int com = platform::ComNumber(u)) return "COM" + std::to_string(com) + ":";
  if (!a.empty() && a[0] == '/') return a;  // a device path
  for (std::string_view form : {"TCP:", "KISS:", "KISSTCP:", "SIM:", "FILE:"})
    if (u.size() >= form.size() && u.compare(0, form.size(), form) == 0) return a;
  return "";
}

void FirstRunSetup(Lork& lk) {
  auto& c = lk.cfg;
  auto& st = lk.stations;
  // The prompt field of the top-right status area.
  lk.pf.screen.Box(404, 0, platform::Screen::kWidth - 1, lk.core.charHeight, 14);

  std::string call = UCase(Ask(lk, "Enter your radio CALLSIGN ?  "));
  if (call.size() < 3) call = "NOCALL";
  call = PadTo(call, 9);

  c.tncBaud = "4800";
  c.portDevice = "TNC";
  c.digiPath = " VIA RELAY";

  const std::string port = AskPort(lk, "Enter TNC COM port (1,2,3,4 or None) [1]", "1");
  if (port == "NONE") {
    c.tncPortName = "NONE";
    c.tncPortUsed = 0;
    c.transmitEnabled = 0;
  } else {
    c.tncPortUsed = -1;
    c.tncPortName = port;
    c.tncBaud = BaudAnswer(Ask(lk, "TNC baud rate (4800)"), c.tncBaud);
    if (StartsWith(Ask(lk, "Band HF or VHF (VHF)"), 'H')) {
      c.hfBand = -1;
      c.digiPath.clear();
    }
    const std::string type = Ask(lk, "Type of TNC (AEA, PICO or TAPR)");
    if (StartsWith(type, 'A')) c.tncType = -1;
    if (StartsWith(type, 'P')) c.tncType = 9;
    const std::string dual = Ask(lk, "Dual band KAM (K),  AEA PK-900/2232 (A) or Neither [N]");
    if (StartsWith(dual, 'K')) c.dualBandType = 1;
    if (StartsWith(dual, 'A')) c.dualBandType = 2;
  }

  c.utcOffsetHours = -5;
  c.zuluClock = 0;
  if (StartsWith(Ask(lk, "PC clock in (Z)ulu or (L)ocal? (L)"), 'Z')) c.zuluClock = -1;
  const std::string zone = Ask(lk, "Enter Time Zone (-5 if EST, -8 if PST etc)");
  if (IsNumber(zone)) {
    const double hours = Val(zone);
    if (hours > -12 && hours < 12) c.utcOffsetHours = hours;
  }

  OtherPortQuestions(lk);
  UseModernFormats(lk);

  lk.core.screenName = "MAP";
  map::PlotCur(lk);
  // The zone and band answers change the stamps.
  stations::MakeStamps(lk);
  const std::string head = call + " " + st.stampRecved + st.stampEntered;
  st.PositsTable[0] = PadTo(head + "0000.00N/00000.00W/NewUser", stations::kPositWidth);
  st.LatestTable[0] = PadTo(head + "LORK " + std::string(help::kEditionLabel) + " on line.", stations::kLatestWidth);
  c.mapCentreLat = c.mapCentreLon = 0;
  c.viewRange = 8192;
  lk.map.centreUnset = lk.map.defaultMapNotice = true;
  // The own position is still 0/0: the map shows how to set it.
  lk.map.qthUnset = -1;
  lk.tx.queryRepeats = 2;
  RememberDxReturnView(lk);

  // The answers are kept at once, as a set-up is expected to: no Alt-S
  // SAVE needed. Written whole or not at all.
  const std::string name = ConfigFileName(lk.core.configExt);
  if (WriteSettingsFile(lk, name)) {
    core::TopNotice(lk, "Set-up saved in " + name.substr(1), 10);
  } else {
    core::TopNotice(lk, "Set-up NOT saved: use Alt-S SAVE", 12);
  }
}

}  // namespace lork::files
