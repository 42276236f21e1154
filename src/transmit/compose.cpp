// Composing an outgoing line from the keyboard.
#include <algorithm>
#include <string>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "stations/table.h"
#include "tnc/init.h"
#include "transmit/cycle.h"
#include "transmit/messages.h"

namespace lork::transmit {

namespace {

constexpr int kAnswerLen = 16;  // addressee, "/" and a path code, with room to spare
constexpr int kTextLen = 67;
constexpr int kMinText = 6;

void At(Lork& lk, int row, int col, const std::string& text) {
  if (row < 1 || row > lk.core.textRows) return;
  lk.pf.screen.Locate(row, col);
  lk.pf.screen.Print(text);
}

// A bulletin name proposed again moves on to the next one, so a series of
// bulletins does not overwrite itself: digits count up and wrap to "0";
// a letter starts the digits afresh.
std::string NextBulletin(std::string to) {
  to = PadTo(to, 9);
  if (Left(to, 3) != "BLN") return to;
  const auto c = static_cast<unsigned char>(to[3]);
  to[3] = (c >= '0' && c < '9') ? static_cast<char>(c + 1) : '0';
  return to;
}

// The operator's answer as it may go on the air.
std::string Typed(const std::string& answer) { return PacketSafe(answer); }

}  // namespace

void ComposeMessage(Lork& lk) {
  auto& tx = lk.tx;
  auto& c = lk.core;
  auto& st = lk.stations;
  const bool keyS = c.forceSend == "S";

  bool room = true;
  if (OutCount(lk) >= 9) room = DropOneOutgoing(lk, keyS);
  if (!room || OutCount(lk) >= kMaxOutgoing || OutCount(lk) + InCount(lk) > 21) {
    core::AlertSound(lk, 1);
    core::BottomNotice(lk, " *** Outgoing MSG buffer full!   ", 12);
    return;
  }

  const int slot = OutCount(lk) + 1;
  tx.outCount = slot;
  tx.OutMsgs[static_cast<size_t>(slot)].clear();
  MessagesPage(lk);
  const int row = c.textRows - 2 - InCount(lk);
  const int top = c.textRows - 1 - InCount(lk) - slot;

  std::string prefix = "To ";
  std::string to;
  const int hooked = st.hookedPosit;
  if (hooked >= 0 && hooked < static_cast<int>(st.PositsTable.size())) {
    to = PadTo(Left(st.PositsTable[static_cast<size_t>(hooked)], 9), 9);
    st.hookedPosit = -1;
  } else if (keyS && slot > 1) {
    const std::string& prev = tx.OutMsgs[static_cast<size_t>(slot - 1)];
    to = PadTo(Cols(prev, 4, 12), 9);
    prefix = PadTo(Left(prev, 3), 3);
  } else if (InCount(lk) >= 1) {
    to = PadTo(Left(lk.rx.MsgInText[static_cast<size_t>(InCount(lk))], 9), 9);
  }
  to = NextBulletin(to);

  At(lk, row, 1, "To:" + PadTo(to, 9) + Spaces(68));
  FrameRows(lk, top, row, 14);
  core::AlertSound(lk, 2);
  if (keyS || Trim(to).empty()) {
    lk.pf.screen.Locate(row, 4);
    std::string answer = Typed(core::InputLine(lk, kAnswerLen));
    if (Left(answer, 1) == " ") answer.erase(0, 1);
    const int slash = Instr(answer, "/");
    if (slash > 0) prefix = PadTo(UCase(Mid(answer, slash + 1, 2)), 2) + " ";
    const std::string call = Trim(slash > 0 ? Left(answer, slash - 1) : answer);
    if (!call.empty()) to = PadTo(UCase(call), 9);
  }

  At(lk, row, 1, "Entr MsgText:           ");
  FrameRows(lk, top, row, 14);
  core::AlertSound(lk, 2);
  lk.pf.screen.Locate(row, 14);
  std::string text = Typed(core::InputLine(lk, kTextLen));

  if (text.size() == 1) {
    const int n = static_cast<int>(Val(text));
    if (n >= 1 && n < slot) {
      const std::string& from = tx.OutMsgs[static_cast<size_t>(n)];
      if (Cols(from, 14, 16) != "ACK") {
        const std::string body = Mid(from, 14);
        text = Left(body, static_cast<int>(body.size()) - 2);
      }
    }
  }
  if (to == "LOG      ") {
    stations::AddAllLine(lk, "LOG NOTE: " + text);
    text.clear();
  }
  const bool bulletin = Left(to, 3) == "BLN";
  if (text.empty() || Trim(to).empty() || (lk.cfg.masterSlaveRole == -1 && !bulletin)) {
    tx.OutMsgs[static_cast<size_t>(slot)].clear();
    tx.outCount = slot - 1;
    // The lines move down one row: their old top row goes.
    lk.pf.screen.FillBox(0, (top - 1) * c.charHeight, platform::Screen::kWidth - 1, row * c.charHeight - 1, 0);
    At(lk, top, 1, Spaces(platform::Screen::kCols));
    MessagesPage(lk);
    return;
  }

  if (static_cast<int>(text.size()) < kMinText) text += "    ";
  tx.msgNumber = (tx.msgNumber >= 1 && tx.msgNumber < 9) ? tx.msgNumber + 1 : 1;
  const std::string line = prefix + to + ":" + Left(text, kTextLen) + "{" + std::to_string(tx.msgNumber);
  tx.OutMsgs[static_cast<size_t>(slot)] = line;
  tx.msgNextSend[static_cast<size_t>(slot)] = static_cast<float>(lk.pf.clock.Now() - 1);
  tx.msgSendPeriod[static_cast<size_t>(slot)] = 8;
  MessagePass(lk, "");

  if (!core::On(lk.cfg.dxClusterMode)) stations::AddAllLine(lk, ">" + Mid(line, 4));
  if (core::On(tx.meteorScatterMode) && OutCount(lk) > 1) {
    for (int k = 2; k <= OutCount(lk); ++k) tx.OutMsgs[static_cast<size_t>(k)].clear();
    tx.outCount = 1;
    tnc::InitTnc(lk);
  }
  MessagesPage(lk);
}

}  // namespace lork::transmit
