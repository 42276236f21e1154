/*
 * Decides what the station transmits and when, and writes it to the TNC. TransmitCycle runs the
 * beacon, position, object and message passes in that order; each compares stored next-send times
 * with the clock, sends what is due and moves those times on. The value "X" in forceSend makes the
 * passes ignore the schedule, and TransmitCycle clears it at its end. The passes also work
 * together through lk.tx: PositPass leaves a command in pendingTncCommand, and the next
 * BeaconDialogue delivers it. Packet text goes through SendToTnc, while AMTOR and meteor-scatter
 * text is written to the TNC directly.
 */
#include "transmit/cycle.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/plot.h"
#include "stations/table.h"
#include "tnc/commands.h"
#include "tnc/ports.h"
#include "tnc/reader.h"
#include "transmit/messages.h"
#include "transmit/objects.h"
#include "transmit/own_position.h"
#include "transmit/paths.h"
#include "transmit/screens.h"
#include "receive/modern.h"

namespace lork::transmit {

namespace {

using core::On;

double Now(Lork& lk) { return lk.pf.clock.Now(); }

// Slot 0 of the table is the own record. Padding to 120 makes the fixed columns cut by the callers
// exist even when the record is short or empty.
std::string OwnLatest(Lork& lk) { return PadTo(lk.stations.LatestTable[0], 120); }

// A position source feeds the own record: the report follows it at its own
// period rather than the decaying one.
bool SensorAttached(Lork& lk) {
  const auto& c = lk.cfg;
  return On(c.gpsPortEnabled) || On(c.singlePortGps) || On(c.hspMode) || On(c.lowBaudDevice) ||
         On(c.acarsDevice) || On(c.wxStationDevice) || On(c.dfspEnabled);
}

// Waits on the program clock; the run's end cuts it short.
void Hold(Lork& lk, double seconds) {
  // The clock is polled in steps of 0.05 s, so an ending run is noticed within about one step
  // instead of after the full wait.
  const double start = Now(lk);
  while (core::SecondsSince(lk, start) < seconds && !core::RunEnding(lk)) lk.pf.Wait(0.05);
}

// The TNC's answer to a dialogue line (1 s at most); packets heard
// meanwhile are kept for reception.
tnc::TncReply Reply(Lork& lk) { return tnc::ReadTncReply(lk, 1); }

// Command mode, callsign, pending command, UNPROTO address, converse mode.
void BeaconDialogue(Lork& lk) {
  auto& tx = lk.tx;
  tnc::WriteTnc(lk, "\x03");
  tnc::TncPause(lk, 0.02);
  tnc::TncReply reply = Reply(lk);
  // Complete silence earns one carriage return as a second try. Any text counts as an answer here,
  // even without a prompt.
  if (!reply.prompt && reply.text.empty()) {
    tnc::WriteTnc(lk, "\r");
    tnc::TncPause(lk, 0.02);
    reply = Reply(lk);
  }
  // A capture being replayed has no TNC to answer.
  if (!reply.prompt && !tnc::ReplayPort(lk)) core::StatusNotice(lk, " TNC not responding ", 12);
  tnc::TncCommand(lk, "MYCALL " + PacketSafe(Trim(Cols(lk.stations.PositsTable[0], 1, 9))), 0);
  // Each command's answer is read before the next command is written, so replies cannot pile up
  // and be taken for the answer to a later line.
  Reply(lk);
  tnc::TncCommand(lk, "D", 0.02);
  Reply(lk);
  if (!tx.pendingTncCommand.empty()) {
    tnc::TncCommand(lk, PacketSafe(tx.pendingTncCommand), 0);
    // Cleared as soon as it is written, so a command goes out with one beacon only. PositPass sets
    // a new one when the position report changes.
    tx.pendingTncCommand.clear();
    Reply(lk);
  }
  const std::string path = PacketSafe(lk.cfg.digiPath);
  tnc::TncCommand(lk, lk.tnc.unprotoCommand + path, 0.05);
  // Its "was" line is no packet: read here, it never reaches reception.
  Reply(lk);
  // Remembers the address in the filtered form the TNC was given, which can differ from the raw
  // digiPath.
  tx.tncPath = path;
  // Converse mode has to come last: only there does the TNC take the text that BeaconPass writes
  // next as packet data rather than as a command.
  tnc::TncCommand(lk, "conv", 0.1);
}

}  // namespace

// Tells whether a list page occupies the screen. The callers here test it before FlagsLine, so the
// flags bar is not drawn over a list.
bool ListScreenShown(Lork& lk) {
  const std::string& n = lk.core.screenName;
  return Left(n, 2) == "LS" || n == "POSITS" || n == "ALL" || n == "BLTNS" || n == "MAIL" || n == "MSGS" ||
         n == "DXmsgs" || n == "DIGipath" || n == "TLM";
}

// forceSend also carries other command keys, such as the "S" that DropOneOutgoing tests. Only "X"
// overrides the schedules.
bool Forced(Lork& lk) { return lk.core.forceSend == "X"; }

// Writes `value` only on success, so a caller can preload a default and ignore the result. Just
// the first character is checked for a digit, point or sign; the rest is left to Val.
bool NumberAnswer(const std::string& answer, double& value) {
  const std::string a = Trim(answer);
  if (a.empty()) return false;
  const char c = a[0];
  if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-')) return false;
  const double v = Val(a);
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

std::string PacketSafe(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Without the cast, bytes from 128 up would be negative where char is signed, fail the test
    // against 32 and be dropped.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c != 127) out += ch;
  }
  return out;
}

void SendToTnc(Lork& lk, int mode, const std::string& text) {
  auto& cfg = lk.cfg;
  if (mode == 2) SendingNotice(lk);
  // The text is filtered before the carriage return is added, so the only line end the TNC sees is
  // the one written here. An embedded one would split the packet in two.
  const std::string body = RTrim(PacketSafe(text));
  tnc::WriteTnc(lk, body + "\r");
  tnc::TncPause(lk, 0.02);
  // With two ports, modes above 1 send the body a second time. The two switch strings around the
  // copy swap places with the band, so the last one undoes the first and the next call starts from
  // the same port.
  if (On(cfg.twoPortMode) && mode > 1) {
    const std::string other = cfg.dualBandType == 2 ? "|0" : "~a";
    const bool hf = On(cfg.hfBand);
    tnc::WriteTnc(lk, hf ? "|A" : other);
    tnc::WriteTnc(lk, body + "\r");
    tnc::TncPause(lk, 0.02);
    tnc::WriteTnc(lk, hf ? other : "|A");
  }
  lk.tx.lastSendTime = Now(lk);
}

void TransmitCycle(Lork& lk) {
  auto& tx = lk.tx;
  auto& cfg = lk.cfg;
  auto& st = lk.stations;
  const double now = Now(lk);
  // The clock counts seconds of the day, so a reading below the previous one means midnight has
  // passed. With a beaconPeriod of 600 the next beacon is then due at 600, ten minutes into the
  // new day.
  if (now < tx.lastCycleTime) {
    // A new day: every schedule counts from midnight, so nothing waits a
    // day and nothing goes out in a burst.
    tx.beaconNextTime = cfg.beaconPeriod;
    tx.positNextTime = cfg.positPeriod;
    for (size_t j = 1; j <= 10 && j < tx.msgNextSend.size(); ++j) tx.msgNextSend[j] = tx.msgSendPeriod[j];
    const int count = std::min(st.positCount, static_cast<int>(st.positNextSend.size()) - 1);
    for (int i = 1; i <= count; ++i) st.positNextSend[static_cast<size_t>(i)] = st.positSendPeriod[static_cast<size_t>(i)];
  }
  tx.lastCycleTime = now;
  // A forced run goes ahead even while transmission is switched off.
  if (Forced(lk) || On(cfg.transmitEnabled)) {
    BeaconPass(lk);
    PositPass(lk);
    ObjectPass(lk);
    MessagePass(lk, "");
  }
  // Cleared even when nothing was sent; otherwise one forced run would force the following ones
  // too.
  lk.core.forceSend.clear();
}

// Writes to the TNC itself because the frame ends in control sequences that SendToTnc would strip.
// The variable fields are filtered one by one instead, so only the control codes placed here reach
// the TNC.
void AmtorBeacon(Lork& lk) {
  const std::string l0 = OwnLatest(lk);
  std::string frame = "\r";
  frame += PacketSafe("LORK DE " + Left(l0, 6) + Mid(l0, 8, 1)) + "\r";
  frame += PacketSafe("/" + Mid(l0, 19, 6) + " " + Trim(Mid(l0, 26))) + "\r";
  frame += "\x03" "T" "\x03" "E";
  tnc::WriteTnc(lk, frame);
}

void BeaconPass(Lork& lk) {
  auto& tx = lk.tx;
  auto& cfg = lk.cfg;
  const bool forced = Forced(lk);
  if (!(tx.beaconNextTime < Now(lk)) && !forced) return;
  if (On(cfg.amtorMode)) {
    AmtorBeacon(lk);
  } else if (cfg.masterSlaveRole != -1) {
    if (On(cfg.spaceMode)) {
      SendToTnc(lk, 1, RTrim(Mid(OwnLatest(lk), 26)));
    } else {
      // Must precede the text: it sets callsign and path and leaves the TNC in converse mode.
      BeaconDialogue(lk);
      // Today's decoders read a beacon text as a status report.
      const std::string text = RTrim(Mid(OwnLatest(lk), 18));
      SendToTnc(lk, 2, (receive::ModernFormats(lk) && Left(text, 1) != ">" ? ">" : "") + text);
    }
  }
  if (!forced) {
    // The interval runs 4, 10, 22, 46 and so on, up to twice maxPeriod. It grows even when
    // masterSlaveRole is -1 and no beacon was sent.
    cfg.beaconPeriod = std::min(2 * cfg.beaconPeriod + 2, 2 * cfg.maxPeriod);
    tx.beaconNextTime = Now(lk) + cfg.beaconPeriod;
  }
  if (lk.core.screenName == "MAP" && On(cfg.redrawAfterBeacon)) map::DrawMap(lk);
}

void PositPass(Lork& lk) {
  auto& tx = lk.tx;
  auto& cfg = lk.cfg;
  if (cfg.masterSlaveRole == -1) return;
  const bool forced = Forced(lk);
  if (!forced && !(tx.positNextTime < Now(lk))) return;
  PathSelect(lk, 1);
  const std::string text = OwnPacketStep(lk);
  // Columns 8-41 and everything from 53 on are compared. A difference confined to columns 1-7 or
  // 42-52 does not count as a change and so does not restart the interval.
  const bool changed = Mid(text, 8, 34) != Mid(tx.lastPositSent, 8, 34) || Mid(text, 53) != Mid(tx.lastPositSent, 53);
  if (changed) {
    // A change brings the interval back to 8 s, or to the sensor period (at least 10 s) when a
    // source is attached. Unchanged reports then follow at 8, 18, 38, 78 s and so on, up to
    // maxPeriod.
    cfg.positPeriod = SensorAttached(lk) ? std::max(cfg.sensorPeriod, 10.0) : 8;
    // The TNC's own beacon text follows the position, once there is one.
    if (Cols(lk.stations.PositsTable[0], 26, 32) != "0000.00")
      tx.pendingTncCommand = "BT /" + RTrim(Mid(text, 2));
  } else if (!forced) {
    cfg.positPeriod = 2 * cfg.positPeriod + 2;
  }
  cfg.positPeriod = std::min(cfg.positPeriod, cfg.maxPeriod);
  tx.lastPositSent = text;
  // A forced report also restarts the countdown from now, so the scheduled one does not follow
  // right behind it.
  tx.positNextTime = Now(lk) + cfg.positPeriod;
}

void ObjectPass(Lork& lk) {
  auto& tx = lk.tx;
  auto& st = lk.stations;
  auto& cfg = lk.cfg;
  // Ten minutes is only the fallback. The loop lowers it to the earliest future time among the
  // marked entries, so objectNextTime tells when the next pass has work.
  tx.objectNextTime = Now(lk) + 600;
  tx.objectsPending = false;
  if (!On(cfg.uplinksEnabled)) return;
  const bool forced = Forced(lk);
  const int count = std::min(st.positCount, static_cast<int>(st.PositsTable.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const auto slot = static_cast<size_t>(i);
    std::string& rec = st.PositsTable[slot];
    const std::string mark = Cols(rec, stations::kColEntryMark, stations::kColEntryMark);
    // Only these two marks are scheduled here; entries marked "*" belong to NetconStep.
    if (mark != "+" && mark != "_") continue;
    tx.objectsPending = true;
    const double now = Now(lk);
    if (st.positNextSend[slot] > now && st.positNextSend[slot] < tx.objectNextTime)
      tx.objectNextTime = st.positNextSend[slot];
    // The transmit switch is tested per entry rather than on entry to the pass, so objectsPending
    // and objectNextTime stay current while transmission is off.
    if (!((st.positNextSend[slot] < now && On(cfg.transmitEnabled)) || forced)) continue;
    PathSelect(lk, 1);
    if (lk.core.screenName == "MAP") {
      double replayPoint = 0;
      const std::string copy = rec;
      map::DrwUnit(lk, replayPoint, copy, lk.map.showJust, 0, map::kDrawFull);
    }
    // Leaves a gap before each object so that several due at once do not reach the TNC back to
    // back; the gap is doubled on HF.
    Hold(lk, On(cfg.hfBand) ? 0.8 : 0.4);
    SendObject(lk, mark[0], i);
    SetCols(rec, stations::kColRecved, Left(PadTo(lk.stations.stampDDHHMM, 6), 6));
    if (!forced) {
      // Grows by half plus 2: a period of 8 becomes 14, then 23, up to maxPeriod.
      st.positSendPeriod[slot] = static_cast<float>(std::min(1.5 * st.positSendPeriod[slot] + 2, cfg.maxPeriod));
      st.positNextSend[slot] = static_cast<float>(Now(lk) + st.positSendPeriod[slot]);
      tx.objectNextTime = std::min(tx.objectNextTime, static_cast<double>(st.positNextSend[slot]));
    }
  }
}

void MessagePass(Lork& lk, const std::string& kind) {
  auto& tx = lk.tx;
  auto& cfg = lk.cfg;
  const bool forced = Forced(lk);
  if (!forced && !On(cfg.transmitEnabled)) return;
  tx.messageNextTime = Now(lk) + 750;
  tx.messagesPending = false;
  std::vector<std::string> inTransmission;  // addressees, first pending line each
  const int count = std::min(tx.outCount, 10);
  for (int j = 1; j <= count; ++j) {
    const auto slot = static_cast<size_t>(j);
    const std::string line = tx.OutMsgs[slot];
    // A line shorter than 13 characters has no column 13 to hold the mark or colon, so it is
    // passed over as well.
    if (line.size() < 13 || Mid(line, 13, 1) == "*") continue;  // acknowledged
    const std::string to = Cols(line, 4, 12);
    if (std::find(inTransmission.begin(), inTransmission.end(), to) != inTransmission.end()) continue;
    // The addressee is noted even when this line is not due yet, so a later line to the same
    // station cannot overtake it.
    inTransmission.push_back(to);
    tx.messagesPending = true;
    const bool bulletin = Left(to, 3) == "BLN";
    // "@" sorts just below "A", so BLNA is permanent while BLN3 is not. Permanent bulletins escape
    // the maxPeriod cap below and keep growing rarer.
    const bool permanent = bulletin && Mid(to, 4, 1) > "@";
    const double now = Now(lk);
    const bool due = tx.msgNextSend[slot] < now || forced;
    // `kind` holds back the other sort of line only for this pass; its schedule stays as it was.
    const bool cancelled = (bulletin && kind == "M") || (!bulletin && kind == "U");
    if (due && !cancelled) {
      const std::string route = Left(line, 3);
      if (route != "To ")
        NamedPathLookup(lk, route);
      else
        PathSelect(lk, 1);
      SendToTnc(lk, 2, (receive::ModernFormats(lk) ? ":" : "") + Mid(line, 4));
      if (!forced) {
        double period = 1.5 * tx.msgSendPeriod[slot] + 2;
        if (!permanent) period = std::min(period, cfg.maxPeriod);
        tx.msgSendPeriod[slot] = static_cast<float>(period);
        tx.msgNextSend[slot] = static_cast<float>(Now(lk) + period);
      }
    }
    // Looks at every pending line, sent or not, but only at times still ahead, so messageNextTime
    // ends as the earliest of them or the 750 s fallback.
    if (tx.msgNextSend[slot] > now) tx.messageNextTime = std::min(tx.messageNextTime, static_cast<double>(tx.msgNextSend[slot]));
    // Done on each pass, whether or not the bulletin was due for sending.
    if (bulletin) OwnBulletin(lk, line);
  }
}

void XmtCommand(Lork& lk) {
  auto& tx = lk.tx;
  const std::string key = core::MenuPrompt(lk, "XMT WHICH PACKET:  All,  Beacon, bUlletin,  Messages,  Posit,  Objects");
  // The absolute value covers midnight: a last send at 86390 and a clock of 5 give 86385, not a
  // negative number that would refuse the command. Whole seconds count, so a new send needs at
  // least 9 s.
  const double d = std::floor(std::fabs(Now(lk) - tx.lastManualXmtTime));
  if (d <= 8) {
    core::BottomNotice(lk, " XMT aborted.  You are transmitting too rapidly.  (Wait" + NumText(8 - d) + " secs)...", 14);
    return;
  }
  lk.core.forceSend = "X";
  const auto& cfg = lk.cfg;
  if (key == "A") {
    if (!On(cfg.gridSquareMode) && !On(cfg.spaceMode)) TransmitCycle(lk);
  } else if (key == "B") {
    BeaconPass(lk);
  } else if (key == "M" || key == "U") {
    MessagePass(lk, key);
  } else if (key == "P") {
    PositPass(lk);
  } else if (key == "O") {
    ObjectPass(lk);
  }
  if (!key.empty()) {
    core::BottomNotice(lk, " Transmitting...", 14);
    Hold(lk, 1);
    core::BlankRow(lk, lk.core.textRows - 1);
    // The notice stood on the flags bar.
    if (!ListScreenShown(lk)) FlagsLine(lk);
  }
  tx.lastManualXmtTime = Now(lk);
}

void NetMinimize(Lork& lk) {
  lk.cfg.transmitEnabled = 0;
  // Doubles as the flag that a hold is running; zero means none.
  lk.tx.netMinimizedTime = Now(lk);
  if (!ListScreenShown(lk) && !lk.core.dozing) FlagsLine(lk);
}

void NetMinimizeHold(Lork& lk) {
  auto& tx = lk.tx;
  if (tx.netMinimizedTime == 0) return;
  // The hold lasts at least 400 s, however short netMinimizeHold is. Transmission comes back on
  // even when a list page or dozing suppresses the redraw.
  if (core::SecondsSince(lk, tx.netMinimizedTime) >= std::max(400.0, lk.cfg.netMinimizeHold)) {
    tx.netMinimizedTime = 0;
    lk.cfg.transmitEnabled = -1;
    if (!ListScreenShown(lk) && !lk.core.dozing) {
      FlagsLine(lk);
      core::TopNotice(lk, "", 0);
      lk.pf.screen.Box(132, 0, 402, lk.core.charHeight, 0);
    }
  }
}

void NetconStep(Lork& lk) {
  auto& tx = lk.tx;
  auto& st = lk.stations;
  const int count = std::min(st.positCount, static_cast<int>(st.PositsTable.size()) - 1);
  if (count < 1) return;
  // The pointer moves one row per call and wraps to 1. The search runs from there to the end of
  // the table and stops at the first "*" entry.
  int p = tx.netconPointer + 1;
  if (p > count || p < 1) p = 1;
  tx.netconPointer = p;
  for (int i = p; i <= count; ++i) {
    if (Cols(st.PositsTable[static_cast<size_t>(i)], stations::kColEntryMark, stations::kColEntryMark) != "*") continue;
    if (On(lk.cfg.uplinksEnabled)) {
      lk.core.forceSend = "X";
      PathSelect(lk, 1);
      SendObject(lk, '+', i);
      // Cleared at once, so that the force covers this one object and not the next scheduled pass.
      lk.core.forceSend.clear();
    }
    break;
  }
}

void NetconToggle(Lork& lk) {
  auto& tx = lk.tx;
  if (tx.netconPointer != 0) {
    tx.netconPointer = 0;
    return;
  }
  core::PromptRow(lk);
  lk.pf.screen.Print("Enter cycle period? ");
  double v = 0;
  // A refused or non-positive answer keeps the earlier period; 5 is used only when none has been
  // set.
  if (NumberAnswer(core::InputLine(lk, 8), v) && v > 0) tx.netconPeriod = v;
  core::BlankRow(lk, lk.core.textRows - 2);
  // Never faster than one step a periodic pass allows anyway.
  if (tx.netconPeriod <= 0) tx.netconPeriod = 5;
  tx.netconPointer = 1;
  tx.netconLastTime = Now(lk);
}

void SpaceModeRule(Lork& lk) {
  auto& tx = lk.tx;
  const double now = Now(lk);
  if (!tx.spaceSuccess && tx.spaceDigiHeard != 0 && now - tx.spaceDigiHeard < 9 && now - tx.spaceDigiHeard >= 0 &&
      now > 10) {
    // Clearing the time lets one heard digipeater re-arm the beacon only once.
    tx.spaceDigiHeard = 0;
    lk.cfg.beaconPeriod = 4;
    // The random delay of up to 15 s spreads out stations that heard the same digipeater.
    tx.beaconNextTime = now + 15 * std::uniform_real_distribution<double>(0, 1)(lk.core.rng);
  } else if (now > 600 && now - tx.spaceSuccessTime > 600) {
    tx.spaceSuccess = false;
  }
}

void MeteorScatterPass(Lork& lk) {
  auto& tx = lk.tx;
  const double now = Now(lk);
  const int secs = static_cast<int>(std::fmod(now, 60));
  // Seconds 0-14 give window 1, 15-29 give 2, 30-44 give 3 and 45-59 give 4.
  const int window = secs / 15 + 1;
  const double duty = std::clamp(tx.msDutyCycle, 0.0, 100.0);
  // The chance of a burst is about 1/f. A duty of 33 gives f = 2.94, so r must be below 0.34; a
  // duty of 100 gives 0.99, which always passes. The cap of 3 keeps the chance from falling below
  // one third.
  const double f = std::min(100 / (duty + 1), 3.0);
  const double r = std::uniform_real_distribution<double>(0, 1)(lk.core.rng);
  if (window == tx.msSector && static_cast<int>(r * f) == 0) {
    auto& s = lk.pf.screen;
    s.Locate(2, 54);
    s.Print(" TRANSMITTING MSCATTER");
    s.Box(424, lk.core.charHeight, platform::Screen::kWidth - 1, 2 * lk.core.charHeight, 14);
    core::AlertSound(lk, 1);
    std::string text;
    // A single outgoing line replaces the status text: the message starts at column 14, and its
    // last two characters, the "{" and number, are cut off.
    if (tx.outCount == 1) {
      const std::string m = Mid(tx.OutMsgs[1], 14);
      text = RTrim(Left(m, static_cast<int>(m.size()) - 2));
    } else {
      text = RTrim(Mid(OwnLatest(lk), 26));
    }
    const std::string line = PacketSafe(text) + "\r";
    // From 8 repeats at duty 0 to 20 at duty 100; 33 gives 12.
    const int repeats = static_cast<int>(duty / 8 + 8);
    for (int n = 0; n < repeats; ++n) tnc::WriteTnc(lk, line);
  }
  tx.msWindow = window;
}

void QueryCommand(Lork& lk) {
  auto& cfg = lk.cfg;
  const double radiusDefault = On(cfg.hfBand) ? 4096 : 64;
  std::string answer;
  core::TextPrompt(lk, "Enter Query radius in miles (" + NumText(radiusDefault) + ") or Callsign", answer);
  answer = Trim(PacketSafe(UCase(answer)));
  // Tells a number from a callsign that starts with a digit: the value must reach 10 times the
  // length less 10. "4096" needs 30 and is a radius; "4XAB" also needs 30 but reads as 4, so it is
  // a callsign.
  const bool radius = answer.empty() || Val(answer) >= 10.0 * static_cast<double>(answer.size()) - 10;
  if (radius) {
    const double r = answer.empty() ? radiusDefault : Val(answer);
    cfg.queryText = "?LORK?" + Left(NumText(lk.map.cursorLat), 6) + "," + Left(NumText(-lk.map.cursorLon) + "  ", 7) +
                    "," + NumText(r);
  } else {
    cfg.queryText = PadTo(Left(answer, 9), 9) + ":?LORK?";
  }
  const int row = lk.core.textRows - 2;
  core::BlankRow(lk, row);
  core::FrameRow(lk, row, 14);
  // Nothing is sent here; the command only stores the query text and how often it is to be
  // repeated.
  lk.tx.queryRepeats = 2;
}

}  // namespace lork::transmit
