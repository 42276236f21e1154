/*
 * Sorts messages by addressee: those for others go to the bulletin board or the mail log, those
 * for the own callsign are answered as queries, matched as acknowledgements, or stored. MsgReceive
 * does the sorting and passes ordinary text to MsgToMe, which stores it and composes the reply
 * that MsgReceive then sends. Incoming and outgoing messages share one allowance of slots.
 */
#include "receive/messages.h"

#include <algorithm>
#include <string>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "receive/bulletins.h"
#include "receive/dispatch.h"
#include "receive/routes.h"
#include "special/morse.h"
#include "stations/table.h"
#include "transmit/cycle.h"
#include "transmit/messages.h"

namespace lork::receive {

namespace {

constexpr int kRoutingWarningAfter = 3;  // repeats of one line before the warning

bool On(double flag) { return core::On(flag); }

}  // namespace

std::string Addressee(const std::string& line, int colonPos) {
  // Only a space among the addressee's own 9 characters ends it early.
  const size_t from = static_cast<size_t>(std::max(colonPos + 2, 0));
  const size_t space = from < line.size() ? line.find(' ', from) : std::string::npos;
  // The index found is 0-based: with colonPos 10 and "BLN1" padded by blanks, the space at 14
  // gives length 4.
  const int len = (space != std::string::npos && static_cast<int>(space) < colonPos + 9) ? static_cast<int>(space) - colonPos : 9;
  std::string to(MidView(line, colonPos + 1, len));
  for (char& c : to)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return to;
}

void MsgReceive(Lork& lk, std::string& line, int colonPos, const std::string& fromCall) {
  auto& rx = lk.rx;
  rx.rxStatus = "Msg:";
  if (colonPos <= 0) return;
  const std::string to = Addressee(line, colonPos);
  const std::string_view me = RTrimView(ColsView(lk.stations.PositsTable[0], 1, 9));
  // Without an own callsign nothing counts as addressed here, not even an empty addressee.
  if (me.empty() || to != me) {
    if (MidView(line, colonPos + 1, 3) == "BLN")
      BulletinReceive(lk, line, colonPos, fromCall, to);
    else
      transmit::MailLogAdd(lk, fromCall, to, MidView(line, colonPos + 10));
    FrameEchoRow(lk, 5);
    return;
  }

  const std::string word = UCase(Mid(line, colonPos + 11, 3));
  const std::string sender = PadTo(fromCall, 9);
  if (word == "?LO") {
    QueryResponse(lk, line, colonPos, false);
    // A six-character query such as ?LORK? fills offsets 11 to 16; only a line with more after it
    // goes on to be stored and acknowledged.
    if (static_cast<int>(line.size()) < colonPos + 17) return;
  } else if (word == "ACK") {
    transmit::AckArrived(lk, sender, Mid(line, colonPos + 14, 1), "ACK");
    // An acknowledgement gets no reply, or two stations would answer each other without end.
    return;
  } else if (word == "REJ") {
    // The other station's store is full: the line stops being repeated
    // into it, marked as refused.
    core::AlertSound(lk, 12);
    transmit::AckArrived(lk, sender, Mid(line, colonPos + 14, 1), "REJ");
    return;
  }
  std::string reply;
  // The sender must stay nine columns wide, because MsgToMe splits the record at that width.
  MsgToMe(lk, line, sender + Left(Mid(line, colonPos + 10), kMaxMsgText), reply);
  if (lk.cfg.masterSlaveRole != -1) transmit::SendToTnc(lk, 3, sender + reply);
}

void MsgToMe(Lork& lk, const std::string& line, const std::string& stored, std::string& reply) {
  auto& rx = lk.rx;
  const int outCount = std::clamp(lk.tx.outCount, 0, 10);
  int count = std::clamp(rx.inCount, 0, kMaxIncoming);
  int dupe = 0;
  for (int i = 1; i <= count; ++i)
    if (rx.MsgInText[static_cast<size_t>(i)] == stored) dupe = i;

  const int n = static_cast<int>(line.size());
  // Only a single character after "{" counts: "{5" gives ":ack5", while "{12" gives a bare ":ack".
  const std::string id = (n >= 2 && line[static_cast<size_t>(n - 2)] == '{') ? line.substr(static_cast<size_t>(n - 1)) : "";
  reply = ":ack" + id;

  if (dupe > 0) {
    float& repeats = rx.MsgInDupes[static_cast<size_t>(dupe)];
    repeats += 1;
    rx.rxStatus = "DUPE[" + NumTextTrim(repeats) + "] " + Left(line, 70);
    // The fourth repeat, the fifth copy in all, is the first to warn.
    if (repeats > kRoutingWarningAfter && !On(lk.tx.meteorScatterMode)) {
      core::AlertSound(lk, 4);
      core::BottomNotice(lk, " Your ACKS to may not be routed correctly.  Check your digipeater path", 12);
      core::AlertSound(lk, 4);
    }
    // The reply composed above still goes out, since a repeat suggests the earlier one was not
    // heard.
    return;
  }

  // Three outgoing messages leave three fewer incoming slots. A refused message is not stored, so
  // its next repeat is judged afresh.
  if (count + 1 > kMaxIncoming - outCount) {
    reply = ":rej" + id;
  } else {
    ++count;
    rx.inCount = count;
    rx.MsgInText[static_cast<size_t>(count)] = stored;
    rx.MsgInDupes[static_cast<size_t>(count)] = 0;
    if (!lk.core.dozing) transmit::MessagesPage(lk);
    if (!On(lk.cfg.dxClusterMode)) {
      // The ALL list shows the text without the ":" and the line's "{n"; a
      // directed packet's text has no ":" to drop.
      std::string text = Mid(stored, 10);
      if (Left(text, 1) == ":") text.erase(0, 1);
      const int len = static_cast<int>(text.size());
      if (len >= 2 && text[static_cast<size_t>(len - 2)] == '{') text = Left(text, len - 2);
      stations::AddAllLine(lk, Left(stored, 9) + " " + text);
      if (On(lk.cfg.cwEnabled)) {
        auto& st = lk.stations;
        const std::string& newest = st.AllTable[static_cast<size_t>(std::clamp(st.allCount, 0, stations::kMaxAll))];
        BottomLine(lk, 6, newest);
        special::SendMorse(lk, "de " + Left(newest, 9) + RTrim(Mid(newest, 25, 96)));
      }
    }
  }
  core::AlertSound(lk, 7);
}

}  // namespace lork::receive
