/*
 * Keeps the outgoing message lines, the incoming list and the log of other stations' mail, and
 * draws the page that shows the first two. An outgoing line's text, next-send time and period sit
 * in three parallel tables, filled from slot 1 without gaps, so they have to move together.
 * AckArrived marks an answered line; MessagePass then skips it and takes up the next one to that
 * station. Erasing a line on either side shifts the later ones down and redraws through
 * MessagesPage, which stacks both lists at the bottom of the screen.
 */
#include "transmit/messages.h"

#include <algorithm>
#include <string>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "receive/bulletins.h"
#include "stations/lists.h"
#include "tnc/init.h"
#include "transmit/cycle.h"

namespace lork::transmit {

namespace {

constexpr int kPageColour = 5, kListFrame = 13;

void At(Lork& lk, int row, int col, const std::string& text) {
  // Long lists can start above the screen: with 25 rows, 22 incoming and 10 outgoing lines the top
  // row works out as -8. Such rows are dropped here, so callers need not clip.
  if (row < 1 || row > lk.core.textRows) return;
  lk.pf.screen.Locate(row, col);
  lk.pf.screen.Print(text);
}

// A line as the page lists it: without its trailing "{n".
std::string Shown(const std::string& line) {
  // "HELLO{3" is shown as "HELLO". Only a "{" in the last place but one counts, so one elsewhere
  // in the text stays.
  const int n = static_cast<int>(line.size());
  return (n >= 2 && line[static_cast<size_t>(n - 2)] == '{') ? Left(line, n - 2) : line;
}

void DropOutgoing(Lork& lk, int j) {
  auto& tx = lk.tx;
  const int count = OutCount(lk);
  // Text, time and period shift together; moving only the text would leave a line with its
  // neighbour's schedule.
  for (int k = j; k < count; ++k) {
    const auto s = static_cast<size_t>(k);
    tx.OutMsgs[s] = tx.OutMsgs[s + 1];
    tx.msgNextSend[s] = tx.msgNextSend[s + 1];
    tx.msgSendPeriod[s] = tx.msgSendPeriod[s + 1];
  }
  if (count >= 1) {
    const auto last = static_cast<size_t>(count);
    tx.OutMsgs[last].clear();
    tx.msgNextSend[last] = tx.msgSendPeriod[last] = 0;
  }
  tx.outCount = std::max(count - 1, 0);
}

}  // namespace

int OutCount(const Lork& lk) { return std::clamp(lk.tx.outCount, 0, kMaxOutgoing); }
int InCount(const Lork& lk) { return std::clamp(lk.rx.inCount, 0, 22); }

void FrameRows(Lork& lk, int top, int bottom, int colour) {
  const int h = lk.core.charHeight;
  top = std::max(top, 1);
  bottom = std::min(bottom, lk.core.textRows);
  if (bottom < top) return;
  // Turns 1-based text rows into pixels: rows 3 to 4 at a height of 16 cover y 32 to 63.
  lk.pf.screen.Box(0, (top - 1) * h, platform::Screen::kWidth - 1, bottom * h - 1, colour);
}

bool LineMarked(const std::string& outLine) { return Mid(outLine, 13, 1) == "*"; }

bool DropOneOutgoing(Lork& lk, bool fromComposeS) {
  const auto& c = lk.core;
  const bool keyS = c.forceSend == "S";
  if (!(c.screenName == "MSGS" || c.screenMode == 2 || fromComposeS)) return false;
  auto& tx = lk.tx;
  const int count = OutCount(lk);
  int j = 0;
  for (int k = 1; k <= count && j == 0; ++k)
    if (LineMarked(tx.OutMsgs[static_cast<size_t>(k)])) j = k;
  for (int k = 1; k <= count && j == 0 && !keyS; ++k)
    if (Cols(tx.OutMsgs[static_cast<size_t>(k)], 4, 6) != "BLN") j = k;
  bool firstDropped = false;
  if (j == 0 && !keyS && count >= 1) {
    j = 1;
    firstDropped = true;
  }
  if (j == 0) return false;
  // The list is about to start one row lower, so its old top row is blanked. This must use the
  // count taken before DropOutgoing shortens the list.
  if (const int top = c.textRows - 1 - InCount(lk) - count; top >= 1) core::BlankRow(lk, top);
  DropOutgoing(lk, j);
  if (firstDropped && OutCount(lk) >= 1) {
    // Due now: a time equal to the clock is not yet past.
    tx.msgNextSend[1] = static_cast<float>(lk.pf.clock.Now() - 1);
    tx.msgSendPeriod[1] = 8;
    MessagePass(lk, "");
  }
  if (core::On(tx.meteorScatterMode)) tnc::InitTnc(lk);
  MessagesPage(lk);
  return true;
}

void EraseOutgoing(Lork& lk) { DropOneOutgoing(lk, false); }

void KillIncoming(Lork& lk) {
  auto& c = lk.core;
  if (!(c.screenName == "MSGS" || c.screenMode == 2)) return;
  auto& rx = lk.rx;
  const int count = InCount(lk);
  if (count >= 1) {
    // Slot 1, the top incoming line on the page, is the one that goes. The duplicate counts shift
    // with the texts so each stays with its own message.
    for (int i = 1; i < count; ++i) {
      const auto s = static_cast<size_t>(i);
      rx.MsgInText[s] = rx.MsgInText[s + 1];
      rx.MsgInDupes[s] = rx.MsgInDupes[s + 1];
    }
    rx.MsgInText[static_cast<size_t>(count)].clear();
    rx.MsgInDupes[static_cast<size_t>(count)] = 0;
  }
  rx.inCount = std::max(count - 1, 0);
  // The list now starts a row lower: its old top row is freed.
  if (const int top = c.textRows - 1 - count - OutCount(lk); count >= 1 && top >= 1) core::BlankRow(lk, top);
  MessagesPage(lk);
}

void AckArrived(Lork& lk, const std::string& from, const std::string& number, const std::string& word) {
  auto& tx = lk.tx;
  if (number.empty()) return;
  const std::string to = PadTo(UCase(from), 9);
  const int count = OutCount(lk);
  for (int j = 1; j <= count; ++j) {
    std::string& line = tx.OutMsgs[static_cast<size_t>(j)];
    // The last character of a line is its number, so it is compared with `number` directly.
    // Skipping marked lines means a repeated acknowledgement does not release the queue again.
    if (Cols(line, 4, 12) != to || Right(line, 1) != number || LineMarked(line)) continue;
    // Exactly six columns, 13 to 18, are overwritten; the number at the end of the line survives.
    SetCols(line, 13, "*" + PadTo(word, 3) + "* ");
    if (!lk.core.dozing) {
      MessagesPage(lk);
      // A refusal has its own sound, played by reception.
      if (word != "REJ") core::AlertSound(lk, 4);
    }
    // All later lines to this station become due with a fresh 8 s period, but MessagePass sends
    // only the first unmarked one per addressee, so the rest still wait their turn.
    for (int k = j + 1; k <= count; ++k) {
      const auto s = static_cast<size_t>(k);
      if (Cols(tx.OutMsgs[s], 4, 12) != to) continue;
      tx.msgNextSend[s] = static_cast<float>(lk.pf.clock.Now() - 1);
      tx.msgSendPeriod[s] = 8;
      MessagePass(lk, "");
    }
    return;
  }
}

namespace {

// An acknowledgement (":ack", any case) is no mail worth logging.
bool IsAck(std::string_view text) {
  if (text.size() < 4 || text[0] != ':') return false;
  const auto upper = [&](size_t i) { return text[i] >= 'a' && text[i] <= 'z' ? text[i] - 32 : text[i]; };
  return upper(1) == 'A' && upper(2) == 'C' && upper(3) == 'K';
}

// RTrim(field) == trimmed, where trimmed ends in no blank: most fields
// differ in their first characters, and a blank tail is only looked at on
// a match.
bool ReadsAs(std::string_view field, std::string_view trimmed) {
  if (!field.starts_with(trimmed)) return false;
  for (char c : field.substr(trimmed.size()))
    if (c != ' ') return false;
  return true;
}

}  // namespace

void MailLogAdd(Lork& lk, std::string_view sender, std::string_view addressee, std::string_view text) {
  if (IsAck(text)) return;
  auto& st = lk.stations;
  // Heard every few lines: the log is searched in place.
  const std::string_view t = RTrimView(MidView(text, 1, 68));
  for (int i = 1; i <= stations::kMailSlots; ++i)
    if (ReadsAs(ColsView(st.MailLog[static_cast<size_t>(i)], 12, 79), t)) return;
  const std::string call = RTrim(Left(sender, 9));
  // The slots form a ring from 1 to kMailSlots; an index outside it starts again at 1, overwriting
  // the entry there.
  st.mailIndex = (st.mailIndex >= stations::kMailSlots || st.mailIndex < 0) ? 1 : st.mailIndex + 1;
  // The key is 11 wide: a 5-letter call and ">" leave room for the last 5 characters of the
  // addressee.
  const std::string key = PadTo(call + ">" + Right(addressee, 10 - static_cast<int>(call.size())), 11);
  std::string& entry = st.MailLog[static_cast<size_t>(st.mailIndex)];
  entry.assign(key).append(MidView(text, 1, 71));
  AssignPadded(entry, entry, stations::kMailWidth);
  if (lk.core.screenName == "MAIL" && !lk.core.dozing) MailPage(lk);
}

void MailPage(Lork& lk) { stations::ShowMail(lk); }

void OwnBulletin(Lork& lk, const std::string& outLine) {
  const std::string own = PadTo(Cols(lk.stations.PositsTable[0], 1, 9), 9);
  const std::string packet = RTrim(own) + ">LORK:" + Mid(outLine, 4);
  // The 1-based place of the colon: ">LORK:" adds six characters, so after a 4-letter call it is
  // 10.
  const int colonPos = static_cast<int>(RTrim(own).size()) + 6;
  receive::BulletinReceive(lk, packet, colonPos, own, RTrim(Cols(outLine, 4, 12)));
}

void MessagesPage(Lork& lk) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;
  const int rows = c.textRows;
  // The heading and help are drawn only when the page is opened; later calls, such as those from
  // AckArrived, repaint just the lists.
  if (c.screenName != "MSGS" && c.screenMode > 2) {
    core::TextScreen(lk);
    c.screenName = "MSGS";
    s.FillBox(0, 0, platform::Screen::kWidth - 1, static_cast<int>(2.3 * c.charHeight), kPageColour);
    At(lk, 2, 4, " ALL MESSAGES TO/FROM YOU ");
    static const char* const kHelp[] = {
        " You may have a max of 10 outgoing  or 23 incoming lines until the screen fills.",
        " Then msgs will be REJected.   Use S to send, E to erase your lines or K to kill",
        " old msgs.  Use F2 to reply to last message.   Use /XX after TO call to indicate",
        " which of your OPS-DIGI paths to use. To copy a msg, enter a single digit line#.",
        " Send temporary Bulletins to BLN# and permanent ones to BLNx.",
        "",
        " To reduce QRM, please use the minimum UNPROTO/OPS-DIGI path for realtime chats.",
    };
    int row = 4;
    for (const char* line : kHelp) At(lk, row++, 1, line);
    if (rows == 43) {
      const int y = static_cast<int>(22.5 * c.charHeight);
      s.Line(0, y, platform::Screen::kWidth - 1, y, kPageColour);
    }
  }
  const int in = InCount(lk), out = OutCount(lk);
  // With 25 rows, 3 incoming and 2 outgoing lines, the outgoing ones take rows 19-20 and the
  // incoming ones 21-23. Lines are padded to the full width to wipe what stood there before.
  const int outTop = rows - 1 - in - out;
  for (int j = 1; j <= out; ++j)
    At(lk, outTop + j - 1, 1, PadTo(Shown(lk.tx.OutMsgs[static_cast<size_t>(j)]), platform::Screen::kCols));
  if (c.screenName == "VIEW") {
    FrameRows(lk, outTop, rows - 1 - in, kListFrame);
    return;
  }
  const int inTop = rows - 1 - in;
  for (int i = 1; i <= in; ++i)
    At(lk, inTop + i - 1, 1, PadTo("Fm " + Shown(lk.rx.MsgInText[static_cast<size_t>(i)]), platform::Screen::kCols));
  FrameRows(lk, outTop, rows, kListFrame);
  // A second frame around the outgoing lines alone parts the two lists. With none outgoing its
  // bottom lies above its top, and FrameRows draws nothing.
  FrameRows(lk, outTop, inTop - 1, kListFrame);
  core::AlertSound(lk, 2);
}

}  // namespace lork::transmit
