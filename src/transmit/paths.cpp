/*
 * Manages the digipeater paths and keeps the TNC set to the one wanted. cfg.digiPath is the
 * regular path, tx.chosenPath the one wanted now and tx.tncPath the one the TNC was last given or
 * reported. PathSelect compares the last two and reprograms the TNC when they differ. The menus
 * change the saved table or the regular path, and SendingNotice warns of paths that would load the
 * channel.
 */
#include "transmit/paths.h"

#include <algorithm>
#include <random>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "tnc/commands.h"
#include "tnc/ports.h"
#include "tnc/reader.h"
#include "transmit/cycle.h"
#include "transmit/screens.h"

namespace lork::transmit {

namespace {

// Two characters of name, then the path. A "*" in column 1 marks a free entry.
constexpr int kEntryWidth = 64;
constexpr int kEntries = 12;
// The longest path kept from a TNC's answer: eight digipeaters and more.
constexpr int kMaxPath = 64;
constexpr std::string_view kNoNamedPath = "NO Digipath saved under that name.  Use OPS-DIGI-S to save a Digipath.";

// `i` counts from 1. Fixing the width here lets the callers compare and cut entries without
// checking their length.
std::string& Entry(Lork& lk, int i) {
  std::string& e = lk.tx.DigiPathTable[static_cast<size_t>(i)];
  if (e.size() != kEntryWidth) e = PadTo(Left(e, kEntryWidth), kEntryWidth);
  return e;
}

// The prompt row with `question` and one answer after it.
std::string Ask(Lork& lk, const std::string& question, int maxLen = 60) {
  core::PromptRow(lk);
  lk.pf.screen.Print(question);
  return core::InputLine(lk, maxLen);
}

void PromptNotice(Lork& lk, std::string_view text) {
  core::PromptRow(lk);
  lk.pf.screen.Print(Left(text, platform::Screen::kCols - 1));
}

// Boxed warning lines from row 7, column 17.
void Warning(Lork& lk, const std::vector<std::string_view>& lines) {
  auto& s = lk.pf.screen;
  const int h = lk.core.charHeight;
  core::AlertSound(lk, 2);
  // The box encloses the rows printed below: four lines stand in rows 7 to 10, which end at pixel
  // 10 * h.
  s.FillBox(120, 6 * h - 2, 536, (6 + static_cast<int>(lines.size())) * h + 1, 12);
  for (size_t i = 0; i < lines.size(); ++i) {
    s.Locate(7 + static_cast<int>(i), 17);
    s.Print(lines[i]);
  }
  core::AlertSound(lk, 2);
}

void ShowPathList(Lork& lk) {
  auto& s = lk.pf.screen;
  core::TextScreen(lk);
  lk.core.screenName = "DIGipath";
  s.FillBox(0, 0, platform::Screen::kWidth - 1, 2 * lk.core.charHeight, 9);
  s.Locate(2, 3);
  s.Print(" DIGIPEATER PATHS SAVED ");
  for (int i = 1; i <= kEntries; ++i) {
    s.Locate(3 + i, 1);
    s.Print(Left(RTrim(Entry(lk, i)), platform::Screen::kCols));
  }
}

}  // namespace

// "AA VIA WIDE" gives " VIA WIDE". The leading blank must stay, since PathSelect appends this text
// directly to the unproto command.
std::string NamedPathText(Lork& lk, int i) {
  const std::string& e = Entry(lk, i);
  if (Left(e, 1) == "*") return {};
  return RTrim(Mid(e, 3));
}

// The short pause lets late echoes arrive before they are dropped, so they are not taken for the
// answer to the next command.
void FlushTncInput(Lork& lk) {
  if (!core::On(lk.cfg.tncPortUsed)) return;
  tnc::TncPause(lk, 0.02);
  tnc::DropTncReplies(lk);
}

// Mode 1 picks the path for a regular transmission; mode 0 applies the chosenPath that is already
// set. NamedPathLookup calls back with mode 0, which picks nothing, so the nesting ends there. On
// return both paths agree and the outer call sends no second command.
void PathSelect(Lork& lk, int mode) {
  auto& tx = lk.tx;
  auto& cfg = lk.cfg;
  if (mode == 1) {
    tx.chosenPath = cfg.digiPath;
    if (cfg.altPathPercent != 0) {
      const double r = std::uniform_real_distribution<double>(0, 1)(lk.core.rng);
      // With 25 percent the alternate is taken when r exceeds 0.75. If its name is not in the
      // table, chosenPath stays the regular path.
      if (r > 1 - cfg.altPathPercent / 100) NamedPathLookup(lk, cfg.altPathName);
    }
  }
  // Cleaned before the comparison because tncPath holds cleaned text; otherwise a path altered by
  // the cleaning would look new and be sent again each time.
  tx.chosenPath = PacketSafe(tx.chosenPath);
  if (tx.chosenPath != tx.tncPath) {
    // Keep the channel clear of the last transmission before the TNC leaves
    // converse mode. Bounded: a clock that went back cannot hold us here.
    const double start = lk.pf.clock.Now();
    while (core::SecondsSince(lk, tx.lastSendTime) <= 5 && core::SecondsSince(lk, start) < 5.5 &&
           !core::RunEnding(lk)) {
      core::StatusNotice(lk, "Pause, changing DIGI ", 9);
      lk.pf.Wait(0.1);
    }
    core::StatusNotice(lk, " ", 12);
    // Ctrl-C brings the TNC to command mode and "conv" returns it to converse mode. The path must
    // be set between the two, or the command would go out on the air as text.
    tnc::WriteTnc(lk, "\x03");
    tnc::TncPause(lk, 0.1);
    tnc::TncCommand(lk, lk.tnc.unprotoCommand + tx.chosenPath, 0);
    tnc::TncPause(lk, 0.1);
    // Longer paths get more time: 40 characters add 0.2 to the pause.
    tnc::TncPause(lk, 0.005 * static_cast<double>(tx.chosenPath.size()));
    tnc::TncCommand(lk, "conv", 0);
    tnc::TncPause(lk, 0.1);
    tx.tncPath = tx.chosenPath;
    tnc::TncPause(lk, 0.1);
    FlushTncInput(lk);
  }
  if (!ListScreenShown(lk)) FlagsLine(lk);
}

// A match also switches the TNC to the path before true is returned. Names with "*" are refused,
// since that character marks free entries.
bool NamedPathLookup(Lork& lk, const std::string& name) {
  const std::string key = Left(name, 2);
  if (key.size() < 2 || Instr(key, "*") > 0) return false;
  for (int i = 1; i <= kEntries; ++i) {
    if (Left(Entry(lk, i), 2) != key) continue;
    lk.tx.chosenPath = NamedPathText(lk, i);
    PathSelect(lk, 0);
    return true;
  }
  return false;
}

bool ReadTncPath(Lork& lk) {
  // Old input must go first, or it would be read as the reply to "UN ".
  FlushTncInput(lk);
  tnc::TncCommand(lk, "UN ", 0);
  const std::string reply = tnc::ReadTncReply(lk, 1).text;
  // A TNC that says nothing tells nothing about its path: keep ours.
  if (reply.empty()) return false;
  // In "UNPROTO APRS VIA WIDE" the word is found at 14, so the path is taken from 13 as " VIA
  // WIDE", blank included. A "VIA" outside the expected range, or none, counts as no path. Only
  // the search ignores case; the path keeps the reply's own letters.
  const int k = Instr(UCase(reply), "VIA", 7);
  if (k - 1 >= 12 && k - 1 <= 20)
    lk.cfg.digiPath = Left(RTrim(PacketSafe(Mid(reply, k - 1))), kMaxPath);
  else
    lk.cfg.digiPath.clear();
  return true;
}

// The path is read back after the change, so the settings hold what the TNC reports and not what
// was typed. In meteor-scatter mode any answer clears the path. "conv" is sent even after an empty
// answer, because the Ctrl-C at the start has left converse mode.
void DigiPathCommand(Lork& lk) {
  auto& cfg = lk.cfg;
  tnc::WriteTnc(lk, "\x03");
  if (ReadTncPath(lk)) lk.tx.tncPath = cfg.digiPath;
  core::BottomNotice(lk, " Current digipeater path is" + cfg.digiPath, 14);
  const std::string answer = Trim(Ask(lk, "Enter a new path, or NONE? "));
  if (!answer.empty()) {
    const bool none = UCase(answer) == "NONE" || core::On(lk.tx.meteorScatterMode);
    tnc::TncCommand(lk, none ? lk.tnc.unprotoCommand : lk.tnc.unprotoCommand + " VIA " + answer, 0);
    tnc::TncPause(lk, 0.2);
    tnc::TncPause(lk, 0.003 * static_cast<double>(answer.size()));
    if (ReadTncPath(lk)) lk.tx.tncPath = cfg.digiPath;
  }
  core::BlankRow(lk, lk.core.textRows - 2);
  tnc::TncPause(lk, 0.02);
  tnc::TncCommand(lk, "conv", 0);
  FlushTncInput(lk);
  if (!ListScreenShown(lk)) FlagsLine(lk);
}

// One letter is a menu command and two are a path name, so the two cannot clash.
void NamedPathsMenu(Lork& lk) {
  auto& cfg = lk.cfg;
  std::string menu = "SELECT:  [Lst/Sav/Del/Alt],";
  for (int i = 1; i <= kEntries; ++i) menu += (i > 1 ? "," : "") + std::string(" ") + Left(Entry(lk, i), 2);
  const std::string answer = UCase(Trim(Ask(lk, menu + "? ", 10)));
  if (answer.empty()) return;
  if (answer == "D") {
    const std::string name = Left(UCase(Trim(Ask(lk, " Delete which TWO letter path name? ", 2))), 2);
    if (name.size() == 2)
      for (int i = 1; i <= kEntries; ++i)
        if (Left(Entry(lk, i), 2) == name) Entry(lk, i) = PadTo("*", kEntryWidth);
    ShowPathList(lk);
  } else if (answer == "S") {
    core::BottomNotice(lk, " Enter TWO letter path NAME followed by  VIA  and then DIGI LIST (with commas)", 14);
    const std::string path = UCase(Trim(Ask(lk, "Path NAME, VIA and DIGIs? ", kEntryWidth)));
    if (path.size() > 4 && Left(path, 1) != "*") {
      // An entry of the same name is replaced first, then the highest-numbered free one is used;
      // with the table full, entry 12 is overwritten.
      int slot = 0;
      for (int i = 1; i <= kEntries && slot == 0; ++i)
        if (Left(Entry(lk, i), 2) == Left(path, 2)) slot = i;
      for (int i = kEntries; i >= 1 && slot == 0; --i)
        if (Left(Entry(lk, i), 1) == "*") slot = i;
      if (slot == 0) slot = kEntries;
      Entry(lk, slot) = PadTo(Left(path, kEntryWidth), kEntryWidth);
    }
    ShowPathList(lk);
  } else if (answer == "L") {
    ShowPathList(lk);
  } else if (answer == "A") {
    ShowPathList(lk);
    const std::string name = UCase(Trim(Ask(lk, "Enter two character Alt path? ", 2)));
    if (!name.empty()) cfg.altPathName = name;
    const std::string pct = Trim(Ask(lk, "Enter PERCENTAGE of using Alternate path? ", 5));
    // Text that does not begin with a digit or a point keeps the old percentage, and "150" is cut
    // to 100.
    if (!pct.empty() && (std::isdigit(static_cast<unsigned char>(pct[0])) || pct[0] == '.'))
      cfg.altPathPercent = std::clamp(Val(pct), 0.0, 100.0);
    core::BlankRow(lk, lk.core.textRows - 2);
  } else if (NamedPathLookup(lk, answer)) {
    // The lookup has already set the TNC. Making this the regular path too keeps the next mode 1
    // call of PathSelect from switching back.
    cfg.digiPath = lk.tx.tncPath;
    core::BlankRow(lk, lk.core.textRows - 2);
  } else {
    PromptNotice(lk, kNoNamedPath);
  }
}

void SendingNotice(Lork& lk) {
  if (ListScreenShown(lk)) return;
  auto& cfg = lk.cfg;
  lk.tx.lastSendNoticeTime = lk.pf.clock.Now();
  core::StatusNotice(lk, " Sending to TNC ", 14);
  core::AlertSound(lk, 13);
  lk.pf.Wait(0.2);
  const std::string& path = cfg.digiPath;
  const bool hf = core::On(cfg.hfBand);
  // The position tells how many hops come before GATE. " VIA GATE," gives 6 and passes, while "
  // VIA WIDE,GATE," gives 11 and warns. With a dual-band type set, VHF allows up to 22. The
  // warnings do not stop the transmission.
  const int gate = Instr(path, "GATE,");
  if (hf && Instr(path, "ECHO") > 0) {
    Warning(lk, {" You have ECHO in your HF path!  Every packet from ",
                 " your station  will be  REPEATED by  ALL  stations ",
                 " Nationwide!   YOU  ARE TOTALLY  BLOCKING THE FREQ ",
                 " FOR EVERYONE ELSE!   Is your EGO that BIG ??????? "});
  } else if (hf && gate > 9) {
    core::AlertSound(lk, 2);
    PromptNotice(lk, " Do you really need to digipeat on HF?.  This cuts channel capacity in HALF! ");
  } else if (!hf && ((cfg.dualBandType == 0 && gate > 9) || (cfg.dualBandType != 0 && gate > 22))) {
    Warning(lk, {" You have GATE in your  VHF  path!   All of your ",
                 " packets are going to HF via the local GATE.  HF ",
                 " is 4 times slower and  VHFers via GATE will tie ",
                 " up the HF net nationwide!  GATE is for HF boats ",
                 " and mobiles to relay their  movements back home ",
                 " onto VHF.  The net will choke if VHFers use it. "});
  }
}

}  // namespace lork::transmit
