/*
 * Decodes raw ACARS frames and files each accepted one under the aircraft's registration, or under
 * "ACARS" when there is none. Parsing cuts the fixed header by position and then the optional
 * text, and touches no shared state. The message step builds a packet-like header and a display
 * text, finds or adds the station's slot, and updates its path, count and latest line. Only text
 * that differs from the last goes on to the lists and the bottom line.
 */
#include "receive/acars.h"

#include <algorithm>

#include "core/lork.h"
#include "core/text.h"
#include "receive/dispatch.h"
#include "receive/list_line.h"
#include "stations/state.h"
#include "stations/table.h"

namespace lork::receive {

namespace {

constexpr char kSoh = '\x01', kStx = '\x02', kEtx = '\x03', kEtb = '\x17';
// Offsets: SOH 0, mode 1, registration 2 to 8, ack 9, label 10 and 11, block 12; text can start at
// 13.
constexpr size_t kHeaderLen = 13;  // SOH, mode, registration, ack, label, block

// Printable text: control bytes become blanks, runs of blanks one.
std::string Printable(std::string_view raw) {
  std::string out;
  for (char ch : raw) {
    const auto c = static_cast<unsigned char>(ch & 0x7f);
    const char shown = (c < 32 || c == 127) ? ' ' : static_cast<char>(c);
    // Drops leading blanks as well; a single trailing one is left for RTrim.
    if (shown == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += shown;
  }
  return RTrim(out);
}

// A registration or flight as a station name: letters, digits and "-".
std::string Name(std::string_view raw) {
  // Other characters are dropped, not replaced: ".N123AB" becomes "N123AB".
  std::string out;
  for (char ch : raw) {
    const char c = static_cast<char>(ch & 0x7f);
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') out += c;
    else if (c >= 'a' && c <= 'z') out += static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::optional<AcarsFrame> ParseAcars(const std::string& raw) {
  std::string frame = raw;
  for (char& c : frame) c = static_cast<char>(c & 0x7f);
  // The length test also keeps the fixed substr offsets below in range. Only mode 2 frames whose
  // registration field starts with "." are accepted.
  if (frame.size() < kHeaderLen || frame.compare(0, 3, std::string(1, kSoh) + "2.") != 0) return std::nullopt;
  AcarsFrame f;
  f.mode = frame[1];
  f.registration = Name(frame.substr(2, 7));
  f.label = Printable(frame.substr(10, 2));
  f.block = Printable(frame.substr(12, 1));
  if (frame.size() > kHeaderLen && frame[kHeaderLen] == kStx) {
    std::string body = frame.substr(kHeaderLen + 1);
    // With neither end mark, the whole rest of the frame is taken as text.
    const size_t end = body.find_first_of(std::string{kEtx, kEtb});
    if (end != std::string::npos) body.resize(end);
    // A digit as block marks a downlink, whose text opens with a message number of 4 and a flight
    // of 6 characters: "M01ABA0123HELLO" gives "M01A", "BA0123" and "HELLO".
    if (!f.block.empty() && f.block[0] >= '0' && f.block[0] <= '9' && body.size() >= 10) {
      f.msgNo = Name(body.substr(0, 4));
      f.flight = Name(body.substr(4, 6));
      body.erase(0, 10);
    }
    f.text = Printable(body);
  }
  return f;
}

void AcarsMessage(Lork& lk, const std::string& frame) {
  const std::optional<AcarsFrame> f = ParseAcars(frame);
  if (!f) return;
  auto& st = lk.stations;
  auto& rx = lk.rx;
  lk.core.traceText = "ACARS";
  const std::string reg = f->registration.empty() ? "ACARS" : f->registration;
  const std::string unit = PadTo(reg, 9);

  // The header as a packet header would read: who, to what, and how.
  std::string header = reg + ">" + (f->flight.empty() ? "ACARS" : f->flight) + ",MODE-" + f->mode + ",LBL-" +
                       f->label + ",BLK-" + f->block;
  if (!f->msgNo.empty()) header += ",MSG-" + f->msgNo;
  header += ":";

  std::string text = "ACARS " + f->label;
  if (!f->flight.empty()) text += " " + f->flight;
  text += ": " + f->text;

  stations::FindLatest(lk, unit);
  if (st.curLatest == -1) stations::AddLatest(lk, unit);
  // Without a usable slot the message is dropped here, before any table is indexed.
  if (st.curLatest <= 0 || st.curLatest >= static_cast<int>(st.LatestTable.size())) return;
  const int slot = st.curLatest;

  if (!core::On(lk.cfg.dxClusterMode)) {
    // Frames come straight from the aircraft: heard direct.
    st.PathTable[slot] = PadTo("*" + header, stations::kPathWidth);
  }
  auto& cell = st.HeardCounts[std::clamp(st.hourCount, 0, 25)][slot];
  // The count stops at 99.
  cell = static_cast<int16_t>(std::min(cell + 1, 99));

  std::string& latest = st.LatestTable[slot];
  const std::string newLatest = PadTo(unit + " " + st.stampRecved + text, stations::kLatestWidth);
  // Must be worked out before `latest` is overwritten. Differences before position 18, where the
  // name and the start of the stamp stand, do not count.
  const bool repeat = Mid(latest, 18) == Mid(newLatest, 18);
  latest = newLatest;
  rx.rxStatus = "ACRS";
  // A repeat has still renewed the count, the latest line and the status.
  if (repeat) return;
  if (!core::On(lk.cfg.dxClusterMode)) stations::AddAllLine(lk, latest);
  ShowListLine(lk, latest, " Bcn");
  BottomLine(lk, 6, Left(header + " " + f->text, 74));
}

}  // namespace lork::receive
