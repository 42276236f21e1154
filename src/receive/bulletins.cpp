/*
 * Keeps the bulletin board in sort order, with a twelve-column key at the head of each stored
 * line. An arriving line is compared with the slots in use, then dropped as identical, written
 * over the line with its key, or inserted where it sorts. Erasing blanks the slots and resets the
 * count.
 */
#include "receive/bulletins.h"

#include <algorithm>

#include "core/lork.h"
#include "core/text.h"
#include "receive/messages.h"
#include "stations/lists.h"

namespace lork::receive {

// The key fills twelve columns whatever the call's length, as n + 1 + 1 + (10 - n). N0CALL-11 to
// BLN1 gives "N0CALL-11>B1"; a five-character call keeps the whole name after a blank.
std::string BulletinKey(const std::string& fromCall, const std::string& addressee) {
  const std::string call = RTrim(Left(fromCall, 9));
  const int n = static_cast<int>(call.size());
  const std::string key = call + ">" + (n > 6 ? "B" : " ") + Right(addressee, 10 - n);
  return Left(PadTo(key, 12), 12);
}

void BulletinReceive(Lork& lk, const std::string& line, int colonPos, const std::string& fromCall,
                     const std::string& addressee) {
  auto& rx = lk.rx;
  const std::string key = BulletinKey(fromCall, addressee);
  std::string text = Mid(line, colonPos + 10);
  // The line number goes, so a bulletin repeated under a new number still compares equal.
  if (const int brace = Instr(text, "{"); brace > 0) text = Left(text, brace - 1);
  auto& board = rx.Bulletins;
  const std::string work = Left(PadTo(key + text, kBulletinWidth), kBulletinWidth);
  board[kMaxBulletins + 1] = work;

  // Counts can come from a backup; the board is never read past its slots.
  int count = std::clamp(rx.bulletinCount, 0, kMaxBulletins);
  int at = 1;
  bool replace = false;
  for (int i = 1; i <= count; ++i) {
    const std::string stored = PadTo(board[static_cast<size_t>(i)], kBulletinWidth);
    if (stored == work) return;
    if (stored < work) at = i + 1;
    if (Left(stored, 12) == key) {
      at = i;
      replace = true;
      break;
    }
  }
  rx.newBulletin = true;
  if (!replace) {
    count = std::min(count + 1, kMaxBulletins);
    // Runs downwards; going up would copy the line at `at` into every later slot.
    for (int i = count; i > at; --i) board[static_cast<size_t>(i)] = board[static_cast<size_t>(i - 1)];
  }
  rx.bulletinCount = count;
  // Past a full board the new line sorts last and is the one that drops out.
  if (at <= kMaxBulletins) board[static_cast<size_t>(at)] = work;
}

void EraseBulletins(Lork& lk) {
  auto& rx = lk.rx;
  for (int i = 1; i <= kMaxBulletins + 1; ++i) rx.Bulletins[static_cast<size_t>(i)] = PadTo("", kBulletinWidth);
  rx.bulletinCount = 0;
  rx.newBulletin = false;
  if (lk.core.screenName == "BLTNS") stations::ShowBulletins(lk);
}

}  // namespace lork::receive
