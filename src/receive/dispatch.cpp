// DoRcvPkt: one monitored line from cleaning to the decoders and the
// station's reception lists.
#include <algorithm>
#include <random>
#include <string>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "gps/nmea.h"
#include "receive/dispatch.h"
#include "receive/dispatch_detail.h"
#include "receive/list_line.h"
#include "receive/modern.h"
#include "receive/position.h"
#include "receive/routes.h"
#include "receive/weather.h"
#include "special/grids.h"
#include "special/morse.h"
#include "special/telemetry.h"
#include "stations/table.h"
#include "tnc/reader.h"
#include "tnc/terminal.h"
#include "transmit/cycle.h"

namespace lork::receive {

namespace {

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';

// Port prefixes of dual-port TNCs ("p1 ", "p2 ", "pms:") and the "cmd:"
// prompts a TNC prints ahead of a line. A "cmd:" further in is text.
void CleanLine(std::string& line) {
  if (!line.empty() && line[0] == 'p') {
    if (line.compare(1, 3, "ms:") == 0) line.erase(0, 4);
    if (line.size() >= 3 && line[0] == 'p' && line[2] == ' ' && (line[1] == '1' || line[1] == '2')) line.erase(0, 3);
  }
  // Only a prompt starting within the first 8 characters counts: no need
  // to look further in.
  const auto prompt = [&line] {
    const size_t p = std::string_view(line).substr(0, 11).find("cmd:");
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
  };
  for (int p = prompt(); p >= 1 && p <= 8; p = prompt()) line.erase(0, static_cast<size_t>(p) + 3);
}

// The TNC's line is switched to the TNC (not lent to the GPS); a missing
// port has nothing switched away.
bool LineWithTnc(const Lork& lk) {
  const auto* port = lk.tnc.tncPort.get();
  return port == nullptr || port->Dtr();
}

// Position of the STX that starts a navigation-device burst (at the start
// of the line or right after an ETX, before position 8), else 0.
int NavBurstStart(const std::string& line) {
  const int p = FindChar(line, kStx);
  if (p == 0 || p >= 8) return 0;
  return (p == 1 || line[p - 2] == kEtx) ? p : 0;
}

// The own navigation receiver's burst arrives in the TNC stream: it is
// reported under the own callsign.
void OwnNavBurst(Lork& lk, std::string& line, int stx, std::string& outRecord) {
  auto& rx = lk.rx;
  const std::string& own = lk.stations.PositsTable[0];
  line = Cols(own, 1, 9) + ">LORK:" + Mid(line, stx);
  rx.colonPos = 15;
  rx.lineLen = static_cast<int>(line.size());
  lk.stations.curPosit = 0;
  gps::ArnavDecode(lk, line, rx.colonPos, rx.followUpLine);
  rx.lineLen = static_cast<int>(line.size());
  const std::string record = Cols(own, 1, 17) + Mid(line, rx.colonPos + 1);
  outRecord = PadTo(record, stations::kPositWidth);
  lk.stations.positReady = true;
  rx.rxStatus = "ARN:" + record;
}

// Lines that are TNC chatter or device data rather than packets. True when
// the line has been dealt with.
bool NotAPacket(Lork& lk, std::string& line, std::string& outRecord) {
  auto& rx = lk.rx;
  auto& c = lk.core;
  auto& st = lk.stations;
  if (line.starts_with("*** CON")) {
    // A replay has no TNC to talk to: the report is shown, not obeyed.
    if (!c.dozing && !tnc::ReplayPort(lk)) tnc::TNCcomms(lk, "T", line);
    return true;
  }
  if (rx.lineLen > kMaxLineLen) {
    rx.rxStatus = "Long";
    return true;
  }
  if (core::On(lk.cfg.singlePortGps)) {
    if (c.gpsHoldTime == 0 && line.size() >= 7 && line[0] == '$' && line[6] == ',') {
      st.curPosit = 0;
      lk.gps.gpsFlushRequest = false;
      lk.gps.gpsPosTaken = false;
      gps::NmeaDecode(lk, line, 0, Cols(st.PositsTable[0], 1, 9), outRecord);
      return true;
    }
    if (core::On(lk.cfg.arnavEnabled)) {
      if (const int stx = NavBurstStart(line); stx > 0) {
        OwnNavBurst(lk, line, stx, outRecord);
        return true;
      }
    }
  }
  if (c.gpsHoldIndex > -1 && c.gpsHoldIndex < static_cast<int>(st.PositsTable.size()) &&
      MidView(line, 4, 4) == "VTG,") {
    rx.rxStatus = "LN2:";
    st.curPosit = c.gpsHoldIndex;
    gps::NmeaDecode(lk, line, 0, Cols(st.PositsTable[c.gpsHoldIndex], 1, 9), outRecord);
    return true;
  }
  return false;
}

}  // namespace

namespace {

// `text` equals `upper` (upper case) with its letters in either case.
bool SameLetters(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) != upper[i]) return false;
  }
  return true;
}

}  // namespace

bool NetControlAllowed(std::string_view list, std::string_view call) {
  std::string word;
  bool any = false;
  for (size_t i = 0; i <= list.size(); ++i) {
    const char ch = i < list.size() ? list[i] : ' ';
    if (ch == ' ' || ch == ',' || ch == '\t') {
      if (!word.empty()) {
        any = true;
        if (UCase(word) == UCase(std::string(call))) return true;
      }
      word.clear();
    } else {
      word += ch;
    }
  }
  return !any;
}

namespace {

// A network notice for this hour; a genuine one (its two numbers multiply
// to the network's check value, sent today) holds the own transmissions.
bool NetworkNotice(Lork& lk, const std::string& line) {
  const std::string& stamp = lk.stations.stampDDHHMM;
  if (InfoView(lk, line, 19, 2) != Mid(stamp, 3, 2)) return false;
  if (!lk.core.dozing) {
    lk.pf.screen.Locate(12, 20);
    lk.pf.screen.Print(Left(Info(lk, line, 1), platform::Screen::kCols - 19));
  }
  const double product = Val(InfoView(lk, line, 12, 3)) * Val(InfoView(lk, line, 25, 3));
  if (product != lk.cfg.netCheckValue || InfoView(lk, line, 32, 2) != Left(stamp, 2)) return false;
  // The check value is no secret: only the listed net-control stations
  // may silence us, when the operator lists any.
  const std::string sender = UCase(Trim(lk.rx.fromCall));
  if (!NetControlAllowed(lk.cfg.netControlCalls, sender)) {
    lk.rx.rxStatus = "Net?";
    return false;
  }
  transmit::NetMinimize(lk);
  lk.tx.holdBy = sender;
  core::StatusNotice(lk, " XMT HELD: C X lifts", 12);
  return true;
}

// Queries, network commands and raw weather: the information prefixes that
// are handled whole here. Gives the acceptance code left over.
int PrefixCommands(Lork& lk, std::string& line, std::string& outRecord, int ok) {
  auto& rx = lk.rx;
  const int infoLen = rx.lineLen - rx.colonPos;
  const char first = InfoChar(lk, line, 1);
  // Most packets start with none of the prefixes.
  if (first != '?' && first != '!' && first != 'P' && first != '*' && first != '#' && first != '$') return ok;
  if (SameLetters(InfoView(lk, line, 1, 6), "?LORK?")) {
    QueryResponse(lk, line, rx.colonPos, true);
    return kReject;
  }
  if (InfoView(lk, line, 1, 4) == "?WX?" && Cols(lk.stations.PositsTable[0], 44, 44) == "_") {
    lk.tx.positNextTime = lk.pf.clock.Now() + std::uniform_real_distribution<double>(0, 30)(lk.core.rng);
    return kReject;
  }
  if (InfoView(lk, line, 1, 7) == "!LORK1<" && infoLen == 24) {
    lk.cfg.ssidSymbols = Info(lk, line, 8, 17);
    return kReject;
  }
  if (InfoView(lk, line, 1, 7) == "!LORKM>") return NetworkNotice(lk, line) ? kReject : ok;
  if (InfoView(lk, line, 1, 6) == "Ping! ") {
    if (rx.lastPingTime >= 0 && core::SecondsSince(lk, rx.lastPingTime) <= 10) return ok;
    rx.lastPingTime = lk.pf.clock.Now();
    core::AlertSound(lk, 5);
    return kReject;
  }
  if ((first == '*' || first == '#') && infoLen == 14) {
    StoreWxReport(lk, line, rx.colonPos, outRecord, ok);
  } else if (InfoView(lk, line, 1, 4) == "$ULT" && infoLen == 49) {
    StoreWxReport(lk, line, rx.colonPos + 3, outRecord, ok);
  } else if (InfoView(lk, line, 1, 2) == "!!" && infoLen == 42) {
    StoreWxReport(lk, line, rx.colonPos, outRecord, ok);
  }
  return ok;
}

// Space mode: the first digipeater of the own path (the space station) was
// heard itself.
void SpaceDigiHeard(Lork& lk) {
  const std::string& path = lk.cfg.digiPath;  // " VIA " + digipeaters
  int end = Instr(path, "/");
  if (end < 7) end = static_cast<int>(path.size()) + 1;
  if (end <= 7) return;
  const std::string digi = Mid(path, 6, end - 6);
  if (static_cast<int>(digi.size()) <= 9 && Left(lk.rx.fromCall, static_cast<int>(digi.size())) == digi)
    lk.tx.spaceDigiHeard = lk.pf.clock.Now();
}

}  // namespace

// The station's latest entry, its path line and its count for this hour.
void UpdateLists(Lork& lk, const std::string& line) {
  auto& rx = lk.rx;
  auto& st = lk.stations;
  if (st.curLatest == -1) stations::AddLatest(lk, rx.fromCall);
  if (st.curLatest < 0) return;
  if (!core::On(lk.cfg.dxClusterMode)) {
    std::string& path = st.PathTable[st.curLatest];
    AssignPadded(path, path, stations::kPathWidth);
    SetCols(path, 2, Padded<stations::kPathWidth - 1>(std::string_view(line).substr(0, std::max(rx.colonPos, 0))));
    const int star = HeaderStar(line, rx.colonPos);
    if (star == 0 || star < rx.sourceLen) path[0] = '*';
  }
  if (st.curLatest > 0) {
    auto& cell = st.HeardCounts[std::clamp(st.hourCount, 0, 25)][st.curLatest];
    cell = static_cast<int16_t>(std::min(cell + 1, 99));
  }
}

namespace {

// Locator reports: after the fixed-column forms, in the information field
// ("[" or "@" first) or, in a special mode, in the destination field.
void GridSquareReport(Lork& lk, std::string& line, std::string& outRecord) {
  auto& rx = lk.rx;
  const bool special = AnyModeActive(lk);
  int start = special ? rx.sourceLen : rx.colonPos;
  int offset = 1;
  if (!special) {
    offset = 0;
    if (InfoView(lk, line, 8, 1) == "]") offset = 9;
    if (InfoView(lk, line, 6, 1) == "]") offset = 7;
  }
  if (offset == 0) return;
  std::string posText, symText;
  special::parseGdSq(lk, line, start, rx.fromCall, posText, symText);
  if (posText.empty()) return;
  const std::string head = Mid(line, start + 1, 8);
  outRecord = PadTo(rx.fromCall + " " + lk.stations.stampRecved + head + posText + symText,
                    stations::kPositWidth);
  Posit(lk, line, head.empty() ? ' ' : head[0], "", start, offset, 0);
}

}  // namespace

// The packet's text becomes the station's latest text; a new text goes to
// the ALL list with its sound.
void LatestText(Lork& lk) {
  auto& rx = lk.rx;
  auto& st = lk.stations;
  if (!rx.beaconPending || st.curLatest <= 0 || rx.objectFlag) return;
  std::string& latest = st.LatestTable[st.curLatest];
  const int rem = rx.lineLen - rx.colonPos;
  const auto right = [rem](std::string_view t) {
    return rem <= 0 ? std::string_view() : t.substr(t.size() - std::min<size_t>(t.size(), static_cast<size_t>(rem)));
  };
  const bool repeat = right(rx.beaconText) == right(RTrimView(latest));
  rx.textRepeated = repeat;
  rx.rxStatus = "BCN:";
  // Written in the entry's own buffer.
  latest.assign(rx.fromCall).append(" ").append(st.stampRecved).append(rx.beaconText);
  AssignPadded(latest, latest, stations::kLatestWidth);
  const bool listed = TypeFilter(lk) || AnyModeActive(lk);
  if (!core::On(lk.cfg.dxClusterMode) && !repeat && listed) {
    stations::AddAllLine(lk, latest);
    if (core::On(lk.cfg.cwEnabled)) {
      const std::string& newest = st.AllTable[std::clamp(st.allCount, 0, stations::kMaxAll)];
      BottomLine(lk, 6, newest);
      special::SendMorse(lk, "de " + Left(newest, 9) + RTrim(Mid(newest, 25, 96)));
    }
    rx.rxStatus = "New:";
    core::AlertSound(lk, 6);
  }
  if (!repeat) ShowListLine(lk, latest, " Bcn");
  if (MidView(latest, 18, 2) == "T#" && lk.core.screenName == "TLM") special::TelemetryPage(lk, false);
}

namespace {

// An accepted packet, from the information prefixes to the latest text.
void Dispatch(Lork& lk, std::string& line, std::string& outRecord, int ok) {
  auto& rx = lk.rx;
  auto& st = lk.stations;
  stations::FindPosit(lk, rx.fromCall);
  if (InfoChar(lk, line, 1) == kStx && core::On(lk.cfg.arnavEnabled)) {
    gps::ArnavDecode(lk, line, rx.colonPos, rx.followUpLine);
    rx.lineLen = static_cast<int>(line.size());
  }
  if (ok == kCompactReport) {
    // A copy: the decoder rewrites the line the destination lives in.
    CompactDecode(lk, Mid(line, rx.sourceLen + 2, 6), line);
    rx.lineLen = static_cast<int>(line.size());
  }
  ok = PrefixCommands(lk, line, outRecord, ok);
  if (ok == kReject) return;

  if (core::On(lk.cfg.spaceMode)) SpaceDigiHeard(lk);
  if (ModernDispatch(lk, line, outRecord)) return;

  // A killed object ("_") is handled as a kill report ("-").
  const char c10 = InfoChar(lk, line, 10);
  if (c10 == '_') line[rx.colonPos + 9] = '-';

  // A kill of an object (or station) the table does not hold changes no
  // table, not even the sender's counts.
  if (c10 == '_') {
    const std::string object = ObjectName(lk, line);
    stations::FindPosit(lk, object.empty() ? rx.fromCall : object);
    const bool unknown = st.curPosit == -1;
    stations::FindPosit(lk, rx.fromCall);
    if (unknown) {
      rx.rxStatus = "Kld:";
      return;
    }
  }
  stations::FindLatest(lk, rx.fromCall);
  UpdateLists(lk, line);

  if (rx.destType == "ID" && st.curLatest >= 0 && !RTrimView(st.LatestTable[st.curLatest]).ends_with("NEW")) {
    rx.rxStatus = "ID: ";
    return;
  }
  if (c10 == ':' && (InfoView(lk, line, 7, 3) == "   " || InfoView(lk, line, 4, 4).find('-') != std::string_view::npos)) {
    MsgReceive(lk, line, rx.colonPos, rx.fromCall);
    return;
  }
  if (c10 == '*' || c10 == '_') {
    ConvertObject(lk, line);
    rx.lineLen = static_cast<int>(line.size());
  }
  if (c10 == '_' && st.curPosit == -1) {
    rx.rxStatus = "Kld:";
    return;
  }
  if (InfoChar(lk, line, 1) == '$') {
    gps::NmeaDecode(lk, line, rx.colonPos, rx.fromCall, outRecord);
    return;
  }

  rx.rxStatus = "LRK:";
  rx.beaconPending = true;
  rx.textRepeated = false;
  rx.beaconText.assign(InfoView(lk, line, 1));
  if (!DecodePosition(lk, line, outRecord)) {
    const char first = InfoChar(lk, line, 1);
    if (first == '[' || first == '@' || AnyModeActive(lk)) GridSquareReport(lk, line, outRecord);
  }
  LatestText(lk);
}

}  // namespace

void DoRcvPkt(Lork& lk, std::string& line, std::string& outRecord) {
  auto& rx = lk.rx;
  lk.core.traceText = "In DoRcvPkt";
  rx.rxStatus = "Hrd:";
  rx.colonPos = 0;
  rx.sourceLen = 0;
  rx.objectFlag = false;
  rx.beaconPending = false;
  rx.textRepeated = false;
  rx.beaconText.clear();

  CleanLine(line);
  rx.lineLen = static_cast<int>(line.size());

  EchoLine(lk, line);
  if (rx.lineLen > 12 && LineWithTnc(lk)) BottomLine(lk, 6, line);

  if (!NotAPacket(lk, line, outRecord)) {
    if (line.starts_with("LORK DE")) {
      ConvertLorkDe(lk, line);
      rx.lineLen = static_cast<int>(line.size());
    }
    if (const int ok = MyCall(lk, line); ok != kReject) {
      Dispatch(lk, line, outRecord, ok);
      ModernFinish(lk, outRecord);
    }
  }

  if (rx.lineLen > 12) BottomLine(lk, 2, rx.rxStatus);
  lk.core.traceText = "Finished RcvPkt";
}

}  // namespace lork::receive
