// The fixed-column position forms, Posit, objects and the "LORK DE" beacon.
#include "receive/position.h"

#include <algorithm>
#include <string>

#include "core/lork.h"
#include "core/text.h"
#include "receive/weather.h"
#include "special/weather.h"
#include "stations/state.h"
#include "stations/table.h"

namespace lork::receive {

namespace {

// The character at 1-based `pos`, or NUL off either end of the line; a
// header position computed from a short or odd line may point anywhere.
char At(std::string_view s, int pos) {
  return pos >= 1 && pos <= static_cast<int>(s.size()) ? s[static_cast<size_t>(pos - 1)] : '\0';
}

bool ValidSlot(int slot) { return slot >= 0 && slot <= stations::kMaxPosits; }

// A fixed-column position whose information field starts after `base`:
// the time's end mark, the table between latitude and longitude, and the
// longitude's hemisphere.
bool FormAt(std::string_view line, int base) {
  const char mark = At(line, base + 8), table = At(line, base + 17), lon = At(line, base + 26);
  return (mark == '/' || mark == 'z' || mark == '!' || mark == 'h') && (table == '/' || table == '\\') &&
         (lon == 'W' || lon == 'E' || lon == 'w' || lon == 'e');
}

// The last `n` characters of `s` and of the text `a` + `b` (each fewer when
// shorter) are the same.
bool SameEnd(std::string_view s, std::string_view a, std::string_view b, size_t n) {
  const size_t k = std::min(n, a.size() + b.size());
  if (std::min(n, s.size()) != k) return false;
  const std::string_view sEnd = s.substr(s.size() - k);
  if (k <= b.size()) return sEnd == b.substr(b.size() - k);
  const size_t fromA = k - b.size();
  return sEnd.substr(0, fromA) == a.substr(a.size() - fromA) && sEnd.substr(fromA) == b;
}

// 1-based position of the "!" of a plain-form report, 0 when there is none.
// A "!" with a "." five places on marks the plain form, but such a pair
// can also sit in the comment of a time-stamped report: that report is
// still read when the plain form does not hold.
int PlainBang(std::string_view line) {
  const size_t at = line.size() > 6 ? line.find('!', 6) : std::string_view::npos;
  if (at == std::string_view::npos) return 0;
  const int bang = static_cast<int>(at) + 1;
  return At(line, bang + 5) == '.' && FormAt(line, bang - 8) ? bang : 0;
}

bool StampedType(char type) { return type == '@' || type == '*' || type == '-' || type == '/'; }

}  // namespace

bool FixedColumnPosition(std::string_view line, int colonPos) {
  return PlainBang(line) > 0 || (StampedType(At(line, colonPos + 1)) && FormAt(line, colonPos));
}

bool DecodePosition(Lork& lk, std::string& line, std::string& outRecord) {
  auto& rx = lk.rx;
  auto& st = lk.stations;
  const char type = At(line, rx.colonPos + 1);
  const int bang = PlainBang(line);
  const bool plain = bang > 0;
  if (!plain && !(StampedType(type) && FormAt(line, rx.colonPos))) return false;

  // The time-stamped form's stamp leads its comment.
  char stampBuf[8];
  std::string_view stampText;
  int commentOffset = kCommentPlain;
  if (plain) {
    rx.colonPos = bang - 1;
  } else {
    const std::string_view stamp = MidView(line, rx.colonPos + 1, 7);
    std::copy(stamp.begin(), stamp.end(), stampBuf);
    stampBuf[stamp.size()] = '/';
    stampText = std::string_view(stampBuf, stamp.size() + 1);
    commentOffset = kCommentStamped;
  }

  // Call, time heard, type and the information field after it, in columns
  // 1-9, 11-17, 18 on; built in the record's own buffer.
  std::string& rec = outRecord;
  rec.assign(stations::kPositWidth, ' ');
  const auto put = [&rec](size_t at, std::string_view text, size_t width) {
    const size_t n = std::min({text.size(), width, rec.size() - at});
    std::copy_n(text.data(), n, rec.data() + at);
  };
  put(0, rx.fromCall, 9);
  put(10, st.stampRecved, 7);
  const std::string_view typeText = plain ? std::string_view("!******/") : std::string_view(&type, 1);
  put(17, typeText, typeText.size());
  put(17 + typeText.size(), MidView(line, rx.colonPos + 2), stations::kPositWidth);

  int alarm = 0;
  if (rec[47] == '/') commentOffset = plain ? kCommentPlainCourseSpeed : kCommentCourseSpeed;

  const char sym = rec[stations::kColSymCode - 1];
  if (sym == '_' || sym == 'W') {
    stations::FindPosit(lk, rx.fromCall);
    if (st.curPosit < 1 || ColsView(rec, 52, 53) == "/T") {
      special::WxAlarmTest(lk, Spaces(16) + Mid(line, rx.colonPos), alarm);
    } else {
      // A plain position of a known weather station: only the position and
      // symbol are new, its weather in columns 45-80 stays.
      if (ColsView(rec, 45, 50) == "WIDE-R") SetCols(st.PositsTable[static_cast<size_t>(st.curPosit)], 80, "w");
      rec.resize(stations::kColSymCode);
      rec.resize(stations::kPositWidth, ' ');
    }
  }
  if (alarm == kWxAlarmCode && ValidSlot(st.curPosit)) st.alarmPosit = st.curPosit;

  Posit(lk, line, plain ? '!' : type, stampText, rx.colonPos, commentOffset, alarm);
  return true;
}

void Posit(Lork& lk, std::string_view line, char typeChar, std::string_view stampText, int colonPos,
           int commentOffset, int alarmCode) {
  auto& rx = lk.rx;
  auto& st = lk.stations;
  rx.beaconPending = false;
  stations::FindPosit(lk, rx.fromCall);
  if (typeChar == '-' && st.curPosit == -1) {
    rx.rxStatus = "Kll:";
    return;
  }
  st.positReady = true;
  rx.rxStatus = "Pos:";
  // The station's text is stampText + comment.
  const std::string_view comment = MidView(line, colonPos + commentOffset);
  int rem = static_cast<int>(line.size()) - colonPos - commentOffset + 1;
  if (rem < 0) rem = 0;

  if (st.curPosit == -1) stations::AddPosit(lk, rx.fromCall);
  if (alarmCode == kWxAlarmCode) st.alarmPosit = st.curPosit;
  if (st.curPosit >= 0 && st.curPosit == rx.wxShownPosit) ShowWxNotice(lk, st.curPosit);

  if (st.curLatest > 0 && st.curLatest <= stations::kMaxLatest && !rx.objectFlag) {
    std::string& latest = st.LatestTable[static_cast<size_t>(st.curLatest)];
    const std::string_view stored = RTrimView(latest);
    if (stored.ends_with("NEW")) {
      rx.beaconText.assign(stampText);
      rx.beaconText += comment;
      rx.beaconPending = true;
    }
    // An unchanged text still shows when it was last heard.
    if (SameEnd(stored, stampText, comment, static_cast<size_t>(rem)))
      SetCols(latest, stations::kColRecved, st.stampDDHHMM);
  }
}

std::string ObjectName(Lork& lk, const std::string& line) {
  const auto& rx = lk.rx;
  if (At(line, rx.colonPos + 26) != '/') return {};
  if (rx.sourceLen < 1 || rx.sourceLen >= rx.colonPos) return {};
  // A blank name would make a station without a callsign.
  const Padded<9> name(MidView(line, rx.colonPos + 1, 9));
  if (name.view().find_first_not_of(' ') == std::string_view::npos) return {};
  return std::string(name.view());
}

bool ConvertObject(Lork& lk, std::string& line) {
  auto& rx = lk.rx;
  std::string name = ObjectName(lk, line);
  if (name.empty()) return false;

  rx.objectFlag = true;
  // Every object shows who placed it: "<" + the sender's last three
  // characters + ">", in record columns 76-80.
  const std::string_view sender = RTrimView(rx.fromCall);
  const size_t tailLen = std::min<size_t>(sender.size(), 3);
  char tag[5] = {'<', ' ', ' ', ' ', ' '};
  std::copy_n(sender.data() + sender.size() - tailLen, tailLen, tag + 1);
  tag[1 + tailLen] = '>';

  // The object's own line: name, the header's path, the report after the name.
  const std::string_view path = MidView(line, rx.sourceLen + 1, rx.colonPos - rx.sourceLen);
  const std::string_view report = MidView(line, rx.colonPos + 10);
  std::string converted;
  converted.reserve(name.size() + 1 + path.size() + report.size() + 80);
  converted += name;
  converted += ' ';
  converted += path;
  converted += report;
  converted.append(80, ' ');
  const int newColon = static_cast<int>(name.size() + path.size()) + 1;
  if (static_cast<int>(converted.size()) > newColon + 64) SetCols(converted, newColon + 59, std::string_view(tag, 5));

  rx.fromCall = std::move(name);
  stations::FindPosit(lk, rx.fromCall);
  line.swap(converted);
  rx.colonPos = newColon;
  rx.lineLen = static_cast<int>(line.size());
  return true;
}

int ConvertLorkDe(Lork& lk, std::string& line) {
  const std::string header = RTrim(Mid(line, 9, 6)) + "-" + Mid(line, 15, 1) + ">LORK:";
  int r = 0, copyStart = 17;
  std::string prefix;
  if (At(line, 16) == '!') r = 17;
  if (At(line, 16) == '/') {
    r = 24;
    copyStart = 24;
    const std::string time = Mid(line, 17, 6);
    bool digits = true;
    // Bytes above 127 sort after "9" too.
    for (char c : time) digits = digits && static_cast<unsigned char>(c) <= '9';
    if (digits) prefix = "@" + time + "z";
  }
  std::string lat, lon;
  if (At(line, r + 7) == '\'') lat = "N/";
  if (At(line, r + 7) == ',') lat = "S/";
  if (At(line, r + 16) == ')') lon = "E";
  if (At(line, r + 16) == '(') lon = "W";

  std::string pos;
  if (r != 0 && !lat.empty() && !lon.empty()) {
    pos = Mid(line, r, 7) + lat + Mid(line, r + 8);
    SetCols(pos, 18, lon);
    if (prefix.empty()) prefix = "!";
  } else {
    pos = Mid(line, copyStart);
  }
  line = header + prefix + pos;
  lk.rx.lineLen = static_cast<int>(line.size());
  return lk.rx.lineLen;
}

char SymbolFromSsid(Lork& lk) {
  const auto& st = lk.stations;
  const int slot = st.curPosit;
  if (slot == 0) return st.PositsTable[0][stations::kColSymCode - 1];

  const std::string_view unit =
      ValidSlot(slot) ? std::string_view(st.PositsTable[static_cast<size_t>(slot)]).substr(0, 9)
                      : std::string_view(lk.rx.fromCall).substr(0, 9);
  const int dash = Instr(unit, "-");
  // A call without "-" has SSID 0, whatever it starts with.
  const int ssid = dash > 0 ? static_cast<int>(Val(MidView(unit, dash + 1, 2))) : 0;
  const std::string& table = lk.cfg.ssidSymbols;
  char sym = '/';
  if (ssid > 0 && ssid <= static_cast<int>(table.size())) sym = table[static_cast<size_t>(ssid - 1)];

  if (st.curLatest > 0 && st.curLatest <= stations::kMaxLatest) {
    const std::string& latest = st.LatestTable[static_cast<size_t>(st.curLatest)];
    if (At(latest, 18) == '{' && At(latest, 20) == '}') sym = latest[18];
  }
  return sym;
}

}  // namespace lork::receive
