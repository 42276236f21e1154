// Finding, adding, deleting and ordering entries of the station table and
// the latest, path, heard and ALL lists.
#include "stations/table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "tnc/ports.h"

namespace lork::stations {

namespace {

// A station's key as the records hold it: 9 characters, blank-padded,
// held as one 8-byte word and the ninth character so that a slot is told
// apart by two compares instead of a call into the library.
struct Key9 {
  explicit Key9(std::string_view unit) {
    char c[9];
    const size_t n = std::min<size_t>(unit.size(), 9);
    std::memcpy(c, unit.data(), n);
    std::memset(c + n, ' ', 9 - n);
    std::memcpy(&head, c, 8);
    last = c[8];
  }
  uint64_t head;
  char last;
};

// Records of any width (a damaged backup may hold short ones) compare as
// compare(0, 9, key) would.
bool KeyIs(const std::string& rec, const Key9& key) {
  if (rec.size() < 9) return false;
  uint64_t head;
  std::memcpy(&head, rec.data(), 8);
  return head == key.head && rec[8] == key.last;
}

// The first of slots 0..last whose record starts with the key; -1 when none.
template <size_t N>
int FindKey(const std::array<std::string, N>& table, int last, std::string_view unit) {
  const Key9 key(unit);
  for (int i = 0; i <= last; ++i)
    if (KeyIs(table[i], key)) return i;
  return -1;
}

// Blanks at both ends, as Trim gives them, without a copy.
std::string_view TrimmedView(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return RTrimView(s.substr(first));
}

// Slots first+1..last move down by one and slot first comes out at last,
// as std::rotate by one does it, by moves alone: records are strings, and
// a full table turns this over on nearly every new station.
template <class Table>
void ShiftDown(Table& table, int first, int last) {
  if (first >= last) return;
  auto out = std::move(table[first]);
  for (int i = first; i < last; ++i) table[i] = std::move(table[i + 1]);
  table[last] = std::move(out);
}

// Counts read back from a backup are not trusted to stay in range.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

void MoveHeardRow(StationsState& st, int to, int from) {
  for (int c = 1; c <= st.hourCount && c < static_cast<int>(st.HeardCounts.size()); ++c)
    st.HeardCounts[c][to] = st.HeardCounts[c][from];
}

// Moves LatestTable slot `from` (with its path and counts) to slot `to`.
void MoveLatest(Lork& lk, int to, int from) {
  auto& st = lk.stations;
  st.LatestTable[to] = st.LatestTable[from];
  if (!core::On(lk.cfg.dxClusterMode)) st.PathTable[to] = st.PathTable[from];
  MoveHeardRow(st, to, from);
}

void SwapLatest(Lork& lk, int a, int b) {
  auto& st = lk.stations;
  std::swap(st.LatestTable[a], st.LatestTable[b]);
  if (!core::On(lk.cfg.dxClusterMode)) std::swap(st.PathTable[a], st.PathTable[b]);
  for (int c = 1; c <= st.hourCount && c < static_cast<int>(st.HeardCounts.size()); ++c)
    std::swap(st.HeardCounts[c][a], st.HeardCounts[c][b]);
}

void MovePosit(StationsState& st, int to, int from) {
  st.PositsTable[to] = st.PositsTable[from];
  st.positNextSend[to] = st.positNextSend[from];
  st.positSendPeriod[to] = st.positSendPeriod[from];
}

// An index that names a slot follows its station through a swap.
void FollowSwap(int& index, int a, int b) {
  if (index == a)
    index = b;
  else if (index == b)
    index = a;
}

// An index that names a slot after `removed` moves down with it; one that
// named the removed slot no longer names anything.
void FollowRemoval(int& index, int removed) {
  if (index == removed)
    index = -1;
  else if (index > removed)
    --index;
}

void RemovePosit(Lork& lk, int slot);

void RefuseOwnObjectDelete(Lork& lk) {
  core::PromptRow(lk);
  lk.pf.screen.Print("KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!");
  core::FrameRow(lk, lk.core.textRows - 2, 12);
  core::AlertSound(lk, 1);
  tnc::TncPause(lk, 3);
}

}  // namespace

void FindPosit(Lork& lk, std::string_view unit) {
  auto& st = lk.stations;
  st.curPosit = FindKey(st.PositsTable, Clamp(st.positCount, 0, kMaxPosits), unit);
}

void AddPosit(Lork& lk, std::string_view unit) {
  auto& st = lk.stations;
  lk.rx.rxStatus = "Add:";
  st.positCount = Clamp(st.positCount, 0, kMaxPosits);
  if (st.positCount >= kMaxPosits) {
    const std::string& second = st.PositsTable[2];
    if (second.size() >= static_cast<size_t>(kColMark) && second[kColMark - 1] == 'T') {
      // The tracked station outlives the oldest: drop slot 1, move the
      // tracked one behind all others.
      RemovePosit(lk, 1);
      const int keep = st.positCount + 1;
      MovePosit(st, keep, 1);
      if (lk.core.gpsHoldIndex == 1) lk.core.gpsHoldIndex = keep;
      if (st.alarmPosit == 1) st.alarmPosit = keep;
      st.positCount = keep;
      RemovePosit(lk, 1);
    } else {
      RemovePosit(lk, 1);
    }
  }
  const int slot = ++st.positCount;
  st.curPosit = slot;
  // Built in the slot's own buffer: a busy channel adds stations all the time.
  std::string& rec = st.PositsTable[slot];
  rec.assign(Padded<9>(unit)).append(" ").append(Padded<7>(st.stampRecved)).append(kFreshPosit);
  AssignPadded(rec, rec, kPositWidth);
  st.positNextSend[slot] = 0;
  st.positSendPeriod[slot] = 8;
}

bool DeletePosit(Lork& lk, int slot) {
  auto& st = lk.stations;
  st.positCount = Clamp(st.positCount, 0, kMaxPosits);
  // The own station and slots beyond the count are not in the list.
  if (slot < 1 || slot > st.positCount) return false;
  // Also in slot 1: a live object deleted by hand would never be killed on
  // the other screens. Only a full table drops slot 1 unasked.
  if (Mid(st.PositsTable[slot], kColEntryMark, 1) == "+") {
    RefuseOwnObjectDelete(lk);
    return false;
  }
  RemovePosit(lk, slot);
  return true;
}

namespace {
void RemovePosit(Lork& lk, int slot) {
  auto& st = lk.stations;
  --st.positCount;
  if (slot >= 0 && slot <= st.positCount) {
    // Moved down by one, not copied: the slot that comes out last is the
    // vacated one, blanked below.
    ShiftDown(st.PositsTable, slot, st.positCount + 1);
    ShiftDown(st.positNextSend, slot, st.positCount + 1);
    ShiftDown(st.positSendPeriod, slot, st.positCount + 1);
  }
  // The vacated slot must not keep a copy of the last station.
  AssignPadded(st.PositsTable[st.positCount + 1], "", kPositWidth);
  st.positNextSend[st.positCount + 1] = 0;
  st.positSendPeriod[st.positCount + 1] = 0;

  // A held GPS update follows its station; one for the removed station is
  // dropped rather than written into its successor.
  if (lk.core.gpsHoldIndex > 0) FollowRemoval(lk.core.gpsHoldIndex, slot);
  FollowRemoval(st.alarmPosit, slot);
  // The current station too: left as it was it would point past the table
  // or at the next station.
  FollowRemoval(st.curPosit, slot);
  st.hookedPosit = -1;
}
}  // namespace

void FindLatest(Lork& lk, std::string_view unit) {
  auto& st = lk.stations;
  st.curLatest = FindKey(st.LatestTable, Clamp(st.latestCount, 0, kMaxLatest), unit);
}

void AddLatest(Lork& lk, std::string_view unit) {
  auto& st = lk.stations;
  std::string_view text = "NEW";
  if (TrimmedView(lk.rx.rxStatus) == "DX") {
    text = "DXcluster user";
  } else {
    lk.rx.rxStatus = "Add:";
  }
  st.latestCount = Clamp(st.latestCount, 0, kMaxLatest) + 1;
  if (st.latestCount > kMaxLatest) {
    st.latestCount = kMaxLatest;
    // The oldest goes: the rest move down by one (moved, not copied) and
    // the last slot, written below, is free.
    ShiftDown(st.LatestTable, 1, kMaxLatest);
    if (!core::On(lk.cfg.dxClusterMode)) ShiftDown(st.PathTable, 1, kMaxLatest);
    for (int c = 1; c <= st.hourCount && c < static_cast<int>(st.HeardCounts.size()); ++c)
      ShiftDown(st.HeardCounts[c], 1, kMaxLatest);
  }
  const int slot = st.latestCount;
  st.curLatest = slot;
  std::string& rec = st.LatestTable[slot];
  rec.assign(Padded<9>(unit)).append(" ").append(Padded<7>(st.stampRecved)).append(text);
  AssignPadded(rec, rec, kLatestWidth);
  AssignPadded(st.PathTable[slot], "", kPathWidth);
  // A new station starts with no packets heard, whatever the slot held.
  for (auto& col : st.HeardCounts) col[slot] = 0;
}

void DeleteLatest(Lork& lk) {
  auto& st = lk.stations;
  st.latestCount = Clamp(st.latestCount, 0, kMaxLatest);
  const int slot = st.curLatest;
  // The own line in slot 0 is not a list entry.
  if (slot < 1 || slot > st.latestCount) return;
  --st.latestCount;
  if (st.latestLast > st.latestCount) st.latestLast = st.latestCount;
  for (int i = slot; i <= st.latestCount; ++i) MoveLatest(lk, i, i + 1);
  const int gone = st.latestCount + 1;
  st.LatestTable[gone] = BlankRecord(kLatestWidth);
  if (!core::On(lk.cfg.dxClusterMode)) st.PathTable[gone] = BlankRecord(kPathWidth);
  for (auto& col : st.HeardCounts) col[gone] = 0;
}

void AddAllLine(Lork& lk, std::string_view line) {
  auto& st = lk.stations;
  auto& f = lk.files;
  const bool logging = core::On(lk.cfg.logEnabled);
  st.allCount = Clamp(st.allCount, 0, kMaxAll) + 1;
  f.unloggedLines = Clamp(f.unloggedLines, 0, kMaxAll) + 1;
  if (st.allCount > kMaxAll) {
    // A line no log holds yet waits for the next one rather than scroll off.
    if (f.unloggedLines > kMaxAll) {
      if (logging) f.logPending.push_back(RTrim(st.AllTable[1]));
      f.unloggedLines = kMaxAll;
    }
    st.allCount = kMaxAll;
    // Moved, not copied: the slot that comes out last is written below.
    ShiftDown(st.AllTable, 1, kMaxAll);
  }
  st.AllTable[st.allCount] = PadTo(line, kAllWidth);
  if (logging && f.unloggedLines >= kMaxAll) f.logSaveRequest = true;
}

void OrderLists(Lork& lk) {
  auto& st = lk.stations;
  auto& scr = lk.pf.screen;
  scr.Print("Ordering LATEST list with latest last.");
  scr.NewLine();
  const int nLatest = Clamp(st.latestCount, 0, kMaxLatest);
  for (int i = 1; i <= nLatest; ++i) {
    for (int j = i + 1; j <= nLatest; ++j) {
      if (Cols(st.LatestTable[j], 11, 16) < Cols(st.LatestTable[i], 11, 16)) {
        SwapLatest(lk, i, j);
        FollowSwap(st.curLatest, i, j);
      }
    }
  }
  scr.Print("Now ordering POSITS list with latest last...");
  scr.NewLine();
  const int nPosits = Clamp(st.positCount, 0, kMaxPosits);
  for (int i = 1; i <= nPosits; ++i) {
    for (int j = i + 1; j <= nPosits; ++j) {
      if (Cols(st.PositsTable[j], 11, 16) < Cols(st.PositsTable[i], 11, 16)) {
        std::swap(st.PositsTable[i], st.PositsTable[j]);
        std::swap(st.positNextSend[i], st.positNextSend[j]);
        std::swap(st.positSendPeriod[i], st.positSendPeriod[j]);
        // Indices kept elsewhere keep naming the same station.
        FollowSwap(st.curPosit, i, j);
        FollowSwap(st.hookedPosit, i, j);
        FollowSwap(st.alarmPosit, i, j);
        FollowSwap(lk.core.gpsHoldIndex, i, j);
      }
    }
  }
}

void ZeroMemory(Lork& lk) {
  auto& st = lk.stations;
  const int nLatest = Clamp(st.latestCount, 0, kMaxLatest);
  for (int i = 1; i <= nLatest; ++i) {
    st.LatestTable[i] = BlankRecord(kLatestWidth);
    for (int c = 1; c <= st.hourCount && c < static_cast<int>(st.HeardCounts.size()); ++c)
      st.HeardCounts[c][i] = 0;
  }
  st.latestCount = 0;
  const int nPosits = Clamp(st.positCount, 0, kMaxPosits);
  for (int i = 1; i <= nPosits; ++i) st.PositsTable[i] = BlankRecord(kPositWidth);
  st.positCount = 0;
  for (int i = 1; i <= kMailSlots; ++i) st.MailLog[i] = BlankRecord(kMailWidth);
  st.mailIndex = 0;
  lk.core.forceSend = "L";
  st.allCount = 0;
  st.hourCount = 0;
  // Nothing but the own station is left to point at.
  st.hookedPosit = st.alarmPosit = -1;
  if (st.curPosit > 0) st.curPosit = -1;
  if (st.curLatest > 0) st.curLatest = -1;
  if (lk.core.gpsHoldIndex > 0) lk.core.gpsHoldIndex = -1;
}

}  // namespace lork::stations
