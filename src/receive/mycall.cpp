// MyCall: splitting a monitored line's header and deciding whether the
// program handles the packet at all.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/alerts.h"
#include "core/text.h"
#include "receive/dispatch.h"
#include "receive/routes.h"
#include "receive/dispatch_detail.h"
#include "receive/modern.h"

namespace lork::receive {

namespace {

// Destination types of the network's own packets, taken while the type
// filter is on.
constexpr std::array<std::string_view, 14> kAcceptedTypes = {
    "LO", "BE", "MA", "ID", "CQ", "DF", "SK", "QS", "GP", "WX", "SP", "TE", "DR", "QT"};

bool AcceptedType(std::string_view type) {
  if (type.size() != 2) return false;
  for (auto t : kAcceptedTypes)
    if (t[0] == type[0] && t[1] == type[1]) return true;
  return false;
}

// The own packet came back through the space digipeater: everyone else can
// hear it too, so the quick repeats give way to the longest interval.
void SpaceSuccess(Lork& lk) {
  auto& tx = lk.tx;
  const double now = lk.pf.clock.Now();
  tx.spaceSuccess = true;
  tx.spaceSuccessTime = now;
  if (!lk.core.dozing) {
    auto& s = lk.pf.screen;
    const int row = lk.core.textRows - 2;
    s.Locate(row, 1);
    s.Print(" CONGRATS!!!   YOUR PACKET WAS DIGIPEATED!!   EVERYONE ELSE SHOULD SEE YOU TOO! ");
    core::FrameRow(lk, row, 13);
  }
  core::AlertSound(lk, 10);
  lk.cfg.positPeriod = lk.cfg.maxPeriod;
  lk.cfg.beaconPeriod = lk.cfg.maxPeriod;
  tx.positNextTime = now + lk.cfg.maxPeriod;
  tx.beaconNextTime = now + lk.cfg.maxPeriod;
}

// Game mode: the other side's move number, read from the packet.
void ShowOpponentMove(Lork& lk, const std::string& line) {
  lk.rx.gameHisMove = Val(InfoView(lk, line, 34, 4));
  if (lk.core.dozing) return;
  auto& s = lk.pf.screen;
  s.Locate(2, 35);
  s.Print("His #" + NumText(lk.rx.gameHisMove));
  const int h = lk.core.charHeight;
  s.Box(148, h, 360, 2 * h - 1, 14);
}

// "In MyCall:j= 7 and TL= 6": written in the trace's own buffer, as the
// numbers' text would read (a blank for the sign of a positive one).
void TraceHeader(std::string& trace, int j, int tl) {
  char buf[48] = "In MyCall:j=";
  char* at = buf + 12;
  const auto number = [&](int v) {
    if (v >= 0) *at++ = ' ';
    at = std::to_chars(at, buf + sizeof buf, v).ptr;
  };
  number(j);
  std::memcpy(at, " and TL=", 8);
  at += 8;
  number(tl);
  trace.assign(buf, static_cast<size_t>(at - buf));
}

}  // namespace

bool AnyModeActive(const Lork& lk) {
  return core::On(lk.cfg.spaceMode) || core::On(lk.tx.meteorScatterMode) ||
         core::On(lk.cfg.gridSquareMode);
}

int MyCall(Lork& lk, std::string& line) {
  auto& rx = lk.rx;
  const std::string& own = lk.stations.PositsTable[0];
  // Every way out sets rxStatus: "To?" for a packet not taken.
  bool statusSet = false;
  rx.destType.clear();
  rx.colonPos = 0;
  int ok = kReject;
  const int lineLen = rx.lineLen;

  const int gt = FindChar(line, '>', 4);
  rx.sourceLen = gt - 1;
  if (gt == 0 || rx.sourceLen < 3 || rx.sourceLen > 10) {
    rx.fromCall.assign(9, ' ');
    rx.rxStatus = "No>:";
    return kReject;
  }
  const int sourceLen = rx.sourceLen;
  // Needed before the own-packet test, which looks for a "*" ahead of it.
  rx.colonPos = FindChar(line, ':', 7);
  const int colonPos = rx.colonPos;
  const int star = HeaderStar(line, colonPos);

  std::string_view source = std::string_view(line).substr(0, static_cast<size_t>(sourceLen));
  if (star == sourceLen) source.remove_suffix(1);
  if (core::On(lk.cfg.directOnly) && star > sourceLen) {
    rx.fromCall.assign(9, ' ');
    rx.rxStatus = "Via?";
    return kReject;
  }
  AssignPadded(rx.fromCall, source, 9);

  if (rx.fromCall == ColsView(own, 1, 9) && lk.cfg.masterSlaveRole == 0) {
    rx.rxStatus = "My:";
    lk.tx.lastOwnHeard = lk.pf.clock.Now();
    if (core::On(lk.cfg.spaceMode) && star > sourceLen + 2 && star < colonPos) SpaceSuccess(lk);
    return kReject;
  }

  if (colonPos == 0 || colonPos < 7 || colonPos < sourceLen + 3 ||
      (lineLen - 3 < colonPos && !AnyModeActive(lk))) {
    rx.rxStatus = "Hdr?";
    return kReject;
  }

  if (core::On(lk.cfg.gateFilter) && Instr(line, "GATE", sourceLen) > 0) {
    rx.rxStatus = "GFL*";
    FrameEchoRow(lk, 12, 4, 208);
    return kReject;
  }

  // AEA order: source, digipeaters, destination; the destination is the
  // last element before the ":".
  if (lk.cfg.tncType == -1) {
    for (int p = FindChar(line, '>', rx.sourceLen + 3, colonPos); p > 0;
         p = FindChar(line, '>', rx.sourceLen + 3, colonPos))
      rx.sourceLen = p - 1;
  }
  const int destStart = rx.sourceLen + 2;

  // Destination length (plus 2): up to the ":", or to the first "," (or
  // "/") of the header not far behind the destination's start.
  int tl = colonPos - rx.sourceLen;
  const int markEnd = std::min(rx.sourceLen + 12, colonPos);
  if (const int comma = FindChar(line, ',', rx.sourceLen + 4, markEnd); comma > 0) tl = comma - rx.sourceLen;
  if (const int slash = FindChar(line, '/', rx.sourceLen + 4, markEnd); slash > 0) tl = slash - rx.sourceLen;
  TraceHeader(lk.core.traceText, rx.sourceLen, tl);

  if (rx.myCallTrim.empty()) rx.myCallTrim = RTrim(Cols(own, 1, 9));
  if (!rx.myCallTrim.empty() && MidView(line, destStart, tl - 2) == rx.myCallTrim) {
    // A repeat's DUPE status stays on a packet not taken.
    rx.rxStatus = "To?";
    statusSet = true;
    std::string reply;
    MsgToMe(lk, line, rx.fromCall + Info(lk, line, 1, 67), reply);
  }

  rx.destType.assign(MidView(line, destStart, 2));
  // The line is not changed below: the destination is looked at in place.
  const std::string_view dest = MidView(line, destStart, colonPos - destStart);

  if (dest.starts_with("DGPS")) {
    core::TopNotice(lk, "DGPS ACTIVE ON FREQ", 11);
    if (core::On(lk.cfg.dgpsEnabled) && core::On(lk.cfg.gpsPortEnabled)) {
      auto* gps = lk.tnc.port2.get();
      if (gps != nullptr && gps->IsOpen()) gps->Write(Mid(line, colonPos + 1) + "\r\n");
    }
    if (InfoChar(lk, line, 20) == '.') ok = kAccept;
  }
  if (AcceptedType(rx.destType) || ModernAccepts(lk, line)) ok = kAccept;
  if (AnyModeActive(lk)) ok = kAccept;

  if (core::On(lk.cfg.specialMode)) {
    ok = (dest.starts_with("SPCL") || UCase(InfoView(lk, line, 10, 4)) == ":ACK") ? kAccept : kReject;
  }
  if (!lk.cfg.altNetTo.empty()) {
    ok = dest.starts_with(lk.cfg.altNetTo) ? kAccept : kReject;
  }
  if (core::On(lk.cfg.gameMode)) {
    ok = kReject;
    if (rx.destType == "GA") {
      ok = kAccept;
      ShowOpponentMove(lk, line);
    }
  }
  if (!TypeFilter(lk)) ok = kAccept;

  if (InfoChar(lk, line, 1) == '\x1c' && (lineLen - colonPos == 7 || InfoChar(lk, line, 8) == '*'))
    ok = kCompactReport;
  if (ok != kReject) {
    rx.rxStatus = "LRK";
  } else if (!statusSet) {
    rx.rxStatus = "To?";
  }
  return ok;
}

}  // namespace lork::receive
