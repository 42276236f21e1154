// Outgoing messages and the messages pages.
//
// OutMsgs line j (slots 1..outCount, in order of composition):
//   columns 1-3   route: "To " for the normal path, else a named path's
//                 two-letter code and a space
//   columns 4-12  addressee, upper case, padded to 9
//   column 13     ":", then the text (6..67 characters), "{" and the
//                 line's number 1-9
// What goes on the air is the line from column 4. The addressee's
// acknowledgement overwrites columns 13-18 with "*ACK* " ("*REJ* " when it
// refused the line); a marked line stays listed but is no longer sent.
// Only the first unmarked line per addressee is in transmission; its
// acknowledgement releases the next one at once.
#pragma once

#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::transmit {

inline constexpr int kMaxOutgoing = 10;  // OutMsgs slots 1..10

// S on the messages page, and F2 (reply to the last message received): the
// command key in forceSend tells which.
void ComposeMessage(Lork& lk);
// E: erase outgoing lines.
void EraseOutgoing(Lork& lk);
// K without a hooked station: kill old incoming lines.
void KillIncoming(Lork& lk);
// R: the messages screen.
void MessagesPage(Lork& lk);
// T: the MAIL page of heard traffic between other stations.
void MailPage(Lork& lk);

// The addressee `from` (padded to 9) acknowledged (`word` "ACK") or refused
// ("REJ") its line numbered `number`: the first such unmarked line is
// marked and the next line queued to that station is released. An answer
// that matches no line changes nothing.
void AckArrived(Lork& lk, const std::string& from, const std::string& number, const std::string& word);

// Logs a message heard between other stations in the MailLog ring, once.
void MailLogAdd(Lork& lk, std::string_view sender, std::string_view addressee, std::string_view text);

// An outgoing bulletin line (OutMsgs form) enters the own bulletin board as
// if heard from the own station.
void OwnBulletin(Lork& lk, const std::string& outLine);

// True when an OutMsgs line carries an acknowledgement or refusal mark.
bool LineMarked(const std::string& outLine);

// Shared by the files of this side.
// outCount and inCount as far as their tables reach (counts can come from
// a backup).
int OutCount(const Lork& lk);
int InCount(const Lork& lk);
// Frames text rows top..bottom across the screen.
void FrameRows(Lork& lk, int top, int bottom, int colour);
// Drops one outgoing line to make room (the E key's rule); false when
// nothing could be dropped or the command does not act here.
bool DropOneOutgoing(Lork& lk, bool fromComposeS);

}  // namespace lork::transmit
