/*
 * Keeps the own record in table slot 0 fresh and turns it into the text that is transmitted.
 * OwnPacketStep is the path through it: it decides on a new time stamp, builds the text and sends
 * that as a normal packet or as an AMTOR frame. The stamp must be settled before the text is
 * built, since the text includes it.
 */
#include "transmit/own_position.h"

#include "core/lork.h"
#include "core/text.h"
#include "map/plot.h"
#include "stations/table.h"
#include "tnc/commands.h"
#include "transmit/cycle.h"

namespace lork::transmit {

namespace {

constexpr int kWidth = 80;

// Returns the table entry itself, so edits through it stay. The fixed width lets the callers read
// up to column 80.
std::string& Own(Lork& lk) {
  std::string& rec = lk.stations.PositsTable[0];
  if (rec.size() != kWidth) rec = PadTo(rec, kWidth);
  return rec;
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// An entered stamp "@221530z" puts "221530" in columns 11-16 and all eight characters in 18-25.
void RestampOwn(Lork& lk) {
  std::string& rec = Own(lk);
  const std::string& entered = lk.stations.stampEntered;
  SetCols(rec, 11, PadTo(Mid(entered, 2, 6), 6));
  SetCols(rec, 18, PadTo(Left(entered, 8), 8));
}

// "090/012/" from column 45 gives 12.
double OwnSpeed(const std::string& rec) {
  if (Cols(rec, 45, 45) == "P" || Cols(rec, 48, 48) != "/") return 0;
  const std::string digits = Cols(rec, 49, 51);
  if (Instr(digits, "%") > 0) return 0;
  return Val(digits);
}

std::string OwnPacketText(Lork& lk) {
  const std::string& rec = Own(lk);
  // Grid-square mode leaves out columns 26-44, the latitude, longitude and symbol code.
  if (core::On(lk.cfg.gridSquareMode)) return RTrim(Cols(rec, 18, 25) + Cols(rec, 45, 80));
  return RTrim(Cols(rec, 18, 80));
}

// Column 7 is skipped, so "N0CALL-9" is sent as "N0CALL9". The closing literals are split because
// "\x03E" would be read as the single character 0x3E.
std::string AmtorPositionFrame(const std::string& record) {
  const std::string rec = PadTo(record, kWidth);
  std::string f = "\r";
  f += "LORK DE " + Cols(rec, 1, 6) + Cols(rec, 8, 8) + "/";
  f += Cols(rec, 19, 24) + "/" + Cols(rec, 26, 32);
  f += Cols(rec, 33, 33) == "N" ? "'" : ",";
  f += Cols(rec, 35, 42);
  f += Cols(rec, 43, 43) == "W" ? "(" : ")";
  f += RTrim(Cols(rec, 44, 80));
  // The frame must stay one line: only the final sequences are control bytes.
  return "\r" + PacketSafe(f.substr(1)) + "\x03" "T" "\x03" "E";
}

std::string OwnPacketStep(Lork& lk) {
  const auto& cfg = lk.cfg;
  std::string& rec = Own(lk);
  const double speed = OwnSpeed(rec);
  const bool liveSource = core::On(cfg.singlePortGps) || core::On(cfg.gpsPortEnabled) ||
                          core::On(cfg.gridSquareMode);
  if (!liveSource) {
    const std::string trimmed = RTrim(rec);
    const std::string sym = Cols(rec, stations::kColSymCode, stations::kColSymCode);
    // A comment with either ending gets a fresh stamp even when the record shows a speed.
    if (EndsWith(trimmed, "uto)") || EndsWith(trimmed, "/U2a")) {
      RestampOwn(lk);
    } else if (speed == 0 && sym != "_" && sym != "W") {
      RestampOwn(lk);
    } else if (lk.core.screenName == "MAP") {
      // A moving station keeps the time of its last fix; the map shows it
      // where dead reckoning puts it now.
      double replayPoint = 0;
      const std::string copy = rec;
      map::DrwUnit(lk, replayPoint, copy, "", 0, map::kDrawFull);
    }
  }
  const std::string text = OwnPacketText(lk);
  // The text is returned even when nothing is sent, because the caller compares it for changes.
  if (Cols(Own(lk), 26, 32) == "0000.00") return text;  // own position never set
  if (core::On(cfg.amtorMode))
    tnc::WriteTnc(lk, AmtorPositionFrame(Own(lk)));
  else
    SendToTnc(lk, 2, text);
  return text;
}

}  // namespace lork::transmit
