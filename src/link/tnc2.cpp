/*
 * Emulates a TNC-2 style packet controller between a terminal host and a radio channel, with its
 * command mode and its converse mode. Host bytes enter through FromHost and are edited into a
 * line, which then becomes either a command or the text of an unproto frame; replies, echo and
 * monitored traffic collect in one bounded buffer that TakeToHost drains. Settings live as
 * canonical text in one table of values, and Refresh copies the often-read ones into a small
 * cache, so a change to those must be followed by Refresh. Frames to transmit and changed KISS
 * parameters wait in queues until the caller takes them. There is no timer thread: beacons fall
 * due only inside Poll, which the host and channel entry points call before their own work.
 */
#include "link/tnc2.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/text.h"
#include "link/kiss.h"
#include "platform/clock.h"

namespace lork::link {

namespace {

// The kind selects the validator and the stored form in SetParam. An immediate entry is an action
// with no stored value, so Defaults and Display skip it.
enum class Kind { kBool, kNum, kCall, kAlias, kText, kLongText, kUnproto, kBeacon, kImmediate };

struct ParamDef {
  const char* name;
  int minAbbrev;  // shortest abbreviation accepted
  // Text from the table goes into the settings unparsed, so a default must already be in the
  // canonical form SetParam would produce, such as "ON" or "EVERY 0".
  Kind kind;
  const char* def;
  // Inclusive bounds, used for numbers only. The upper bound must stay within a byte for the
  // parameters that KissCommandOf knows, since they are narrowed to one.
  int lo = 0, hi = 255;
};

// Table order decides what an abbreviation means: the first entry whose
// name starts with it wins (so "C" is CONNECT, "D" DISCONNE, "M" MONITOR).
const ParamDef kParams[] = {
    {"CONNECT", 1, Kind::kImmediate, ""},
    {"CONVERSE", 4, Kind::kImmediate, ""},
    {"K", 1, Kind::kImmediate, ""},
    {"DISCONNE", 1, Kind::kImmediate, ""},
    {"DISPLAY", 4, Kind::kImmediate, ""},
    {"RESTART", 7, Kind::kImmediate, ""},
    {"RESET", 5, Kind::kImmediate, ""},
    {"UNPROTO", 1, Kind::kUnproto, "CQ"},
    {"BEACON", 1, Kind::kBeacon, "EVERY 0"},
    {"BTEXT", 2, Kind::kLongText, ""},
    {"MONITOR", 1, Kind::kBool, "ON"},
    {"MYCALL", 2, Kind::kCall, "N0CALL"},
    {"MYALIAS", 3, Kind::kAlias, ""},
    {"ECHO", 1, Kind::kBool, "ON"},
    {"FLOW", 1, Kind::kBool, "ON"},
    {"PACLEN", 1, Kind::kNum, "128"},
    {"HBAUD", 1, Kind::kNum, "1200", 0, 9600},
    {"AUTOLF", 2, Kind::kBool, "ON"},
    {"AWLEN", 2, Kind::kNum, "8", 7, 8},
    {"AX25L2V2", 4, Kind::kBool, "ON"},
    {"AXDELAY", 3, Kind::kNum, "0"},
    {"AXHANG", 3, Kind::kNum, "0"},
    {"BKONDEL", 2, Kind::kBool, "ON"},
    {"BUDLIST", 2, Kind::kBool, "OFF"},
    {"CANLINE", 4, Kind::kText, "$18"},
    {"CANPAC", 4, Kind::kText, "$19"},
    {"CHECK", 3, Kind::kNum, "30"},
    {"CMDTIME", 2, Kind::kNum, "1"},
    {"CMSG", 4, Kind::kBool, "OFF"},
    {"COMMAND", 3, Kind::kText, "$03"},
    {"CONMODE", 4, Kind::kText, "CONVERSE"},
    {"CONOK", 4, Kind::kBool, "ON"},
    {"CONSTAMP", 4, Kind::kBool, "OFF"},
    {"CPACTIME", 2, Kind::kBool, "OFF"},
    {"CR", 2, Kind::kBool, "OFF"},
    {"CTEXT", 2, Kind::kLongText, ""},
    {"DAYTIME", 2, Kind::kText, ""},
    {"DAYUSA", 4, Kind::kBool, "ON"},
    {"DELETE", 3, Kind::kBool, "OFF"},
    {"DIGIPEAT", 2, Kind::kBool, "ON"},
    {"DWAIT", 2, Kind::kNum, "16"},
    {"ESCAPE", 3, Kind::kBool, "OFF"},
    {"FRACK", 2, Kind::kNum, "3", 1, 15},
    {"FULLDUP", 2, Kind::kBool, "OFF"},
    {"HEADERLN", 2, Kind::kBool, "OFF"},
    {"HID", 3, Kind::kBool, "OFF"},
    {"LCOK", 2, Kind::kBool, "ON"},
    {"LCSTREAM", 3, Kind::kBool, "ON"},
    {"LFADD", 2, Kind::kBool, "OFF"},
    {"MALL", 2, Kind::kBool, "ON"},
    {"MAXFRAME", 2, Kind::kNum, "4", 1, 7},
    {"MCOM", 3, Kind::kBool, "OFF"},
    {"MCON", 4, Kind::kBool, "OFF"},
    {"MFILTER", 2, Kind::kText, ""},
    {"MRPT", 2, Kind::kBool, "ON"},
    {"MSTAMP", 2, Kind::kBool, "OFF"},
    {"NEWMODE", 2, Kind::kBool, "OFF"},
    {"NOMODE", 2, Kind::kBool, "OFF"},
    {"NUCR", 2, Kind::kBool, "OFF"},
    {"NULF", 3, Kind::kBool, "OFF"},
    {"NULLS", 3, Kind::kNum, "0"},
    {"PACTIME", 4, Kind::kText, "AFTER 10"},
    {"PARITY", 3, Kind::kNum, "3", 0, 3},
    {"PASS", 4, Kind::kText, "$16"},
    {"PASSALL", 5, Kind::kBool, "OFF"},
    {"PERSIST", 2, Kind::kNum, "63"},
    {"PPERSIST", 2, Kind::kBool, "ON"},
    {"RESPTIME", 3, Kind::kNum, "12"},
    {"RETRY", 3, Kind::kNum, "10", 0, 15},
    {"SCREENLN", 2, Kind::kNum, "80"},
    {"SENDPAC", 2, Kind::kText, "$0D"},
    {"SLOTTIME", 2, Kind::kNum, "10"},
    {"START", 4, Kind::kText, "$11"},
    {"STOP", 3, Kind::kText, "$13"},
    {"STREAMCA", 7, Kind::kBool, "OFF"},
    {"STREAMSW", 7, Kind::kText, "$7C"},
    {"TRACE", 3, Kind::kBool, "OFF"},
    {"TRFLOW", 3, Kind::kBool, "OFF"},
    {"TRIES", 3, Kind::kNum, "0", 0, 15},
    {"TXDELAY", 3, Kind::kNum, "30"},
    {"TXFLOW", 3, Kind::kBool, "OFF"},
    {"USERS", 2, Kind::kNum, "1", 0, 10},
    {"XFLOW", 2, Kind::kBool, "ON"},
    {"XMITOK", 2, Kind::kBool, "ON"},
    {"XOFF", 4, Kind::kText, "$13"},
    {"XON", 3, Kind::kText, "$11"},
    {"8BITCONV", 2, Kind::kBool, "OFF"},
};

// Looks for the exact name first, then an abbreviation in table order, then an overlong form of an
// eight-letter name. Expects upper case. Example: "RES" is too short for RESTART (7) and RESET
// (5), so it falls through to RESPTIME (3). Adding or moving an entry can therefore change what
// existing abbreviations mean.
const ParamDef* Find(const std::string& word) {
  for (const auto& p : kParams)
    if (word == p.name) return &p;
  for (const auto& p : kParams) {
    std::string_view name = p.name;
    if (static_cast<int>(word.size()) >= p.minAbbrev && name.starts_with(word)) return &p;
  }
  // Names cut to eight letters take the whole word too ("DISCONNECT").
  if (word.size() > 8)
    for (const auto& p : kParams)
      if (std::string_view(p.name).size() == 8 && word.starts_with(p.name)) return &p;
  return nullptr;
}

// A command word of some other TNC's dialect: stored, not refused.
bool PlausibleName(const std::string& word) {
  // The limit of eight matches the column width used by Padded, so stored foreign names line up
  // with the table's own in the DISPLAY list.
  if (word.size() < 2 || word.size() > 8) return false;
  if (word[0] < 'A' || word[0] > 'Z') return false;
  for (char c : word)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string Padded(const std::string& name) { return PadTo(name, std::max<int>(8, static_cast<int>(name.size()))); }

// Reduces the accepted spellings to "ON" or "OFF", because Flag compares with "ON" exactly. On
// failure the output is left alone.
bool ParseBool(const std::string& v, std::string& out) {
  std::string u = UCase(v);
  if (u == "ON" || u == "YES" || u == "Y") {
    out = "ON";
  } else if (u == "OFF" || u == "NO" || u == "N") {
    out = "OFF";
  } else {
    return false;
  }
  return true;
}

// Decimal, or hex with "$" as TNC-2s take it.
bool ParseNum(const std::string& v, int lo, int hi, int& out) {
  // Six characters at most keep the sum far from overflow: the largest inputs are 999999 and
  // "$FFFFF" (1048575). A sign is refused below as a non-digit, so negative numbers cannot get in.
  if (v.empty() || v.size() > 6) return false;
  int base = 10;
  size_t i = 0;
  if (v[0] == '$') {
    base = 16;
    i = 1;
    if (v.size() == 1) return false;
  }
  long n = 0;
  for (; i < v.size(); ++i) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(v[i])));
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    // "$18" gives 1, then 1 * 16 + 8 = 24.
    n = n * base + d;
  }
  if (n < lo || n > hi) return false;
  out = static_cast<int>(n);
  return true;
}

// Splits at blanks, tabs and commas. Runs of separators give no empty words, which callers rely on
// when they index the result or test prefixes.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!cur.empty()) out.push_back(std::move(cur));
      // A moved-from string has an unspecified content, so it is cleared before the next word is
      // collected.
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// "DEST [VIA|V d1[,d2...]]" -> canonical "DEST VIA D1,D2"; false if malformed.
bool ParseUnproto(const std::string& v, std::string& out) {
  // The output always spells out " VIA " and joins digipeaters with commas, the form UnprotoPath
  // searches for: "cq v a,b" becomes "CQ VIA A,B". On a late failure the output may hold a partial
  // text, which SetParam discards.
  std::vector<std::string> w = Words(UCase(v));
  if (w.empty()) return false;
  auto dest = ParseAddress(w[0]);
  if (!dest) return false;
  out = AddressText(*dest);
  if (w.size() == 1) return true;
  if (w[1] != "VIA" && w[1] != "V") return false;
  // A VIA with no digipeater after it is refused, as is a path longer than a frame may carry.
  if (w.size() < 3 || w.size() - 2 > static_cast<size_t>(kMaxDigis)) return false;
  for (size_t i = 2; i < w.size(); ++i) {
    auto d = ParseAddress(w[i]);
    if (!d) return false;
    out += (i == 2 ? " VIA " : ",") + AddressText(*d);
  }
  return true;
}

// Takes a prefix of either mode word, so "e 6" is stored as "EVERY 6". Both words are required,
// and a count of 0 switches the beacon off.
bool ParseBeacon(const std::string& v, std::string& out) {
  std::vector<std::string> w = Words(UCase(v));
  if (w.size() != 2) return false;
  std::string mode;
  if (std::string_view("EVERY").starts_with(w[0])) {
    mode = "EVERY";
  } else if (std::string_view("AFTER").starts_with(w[0])) {
    mode = "AFTER";
  } else {
    return false;
  }
  int n;
  if (!ParseNum(w[1], 0, 250, n)) return false;
  out = mode + " " + std::to_string(n);
  return true;
}

// 0 means that the setting has no KISS counterpart; the three commands used here have non-zero
// codes in the KISS protocol.
uint8_t KissCommandOf(const std::string& name) {
  if (name == "TXDELAY") return kKissTxDelay;
  if (name == "PERSIST") return kKissPersist;
  if (name == "SLOTTIME") return kKissSlotTime;
  return 0;
}

}  // namespace

Tnc2::Tnc2(const platform::Clock& clock, std::string banner) : clock_(clock), banner_(std::move(banner)) {
  PowerUp();
}

double Tnc2::Now() const { return clock_.Epoch(); }

// Goes back to the table's values and forgets names stored from other dialects. A due time of -1
// means that nothing is scheduled.
void Tnc2::Defaults() {
  values_.clear();
  extraOrder_.clear();
  for (const auto& p : kParams)
    if (p.kind != Kind::kImmediate) values_[p.name] = p.def;
  beaconDue_ = -1;
  afterArmed_ = false;
  Refresh();
}

// The settings read for every byte and every poll, kept at hand.
void Tnc2::Refresh() {
  hot_.echo = Flag("ECHO");
  hot_.autoLf = Flag("AUTOLF");
  hot_.bkondel = Flag("BKONDEL");
  hot_.cr = Flag("CR");
  int paclen = Number("PACLEN");
  // PACLEN 0 stands for the full 256 bytes. Taken literally, it would make ConverseChar send a
  // frame for every character.
  hot_.paclen = paclen == 0 ? 256 : static_cast<size_t>(paclen);
  std::vector<std::string> w = Words(Value("BEACON"));
  int n = w.size() == 2 ? std::atoi(w[1].c_str()) : 0;
  // The count is in units of ten seconds: "EVERY 6" gives a period of 60.
  hot_.beaconPeriod = n * 10.0;
  hot_.beaconEvery = !w.empty() && w[0] == "EVERY";
}

// Puts settings and input state back to the start and greets the host. Frames already queued and
// output not yet read are kept.
void Tnc2::PowerUp() {
  Defaults();
  // Parameters the operator had changed are reported again with their defaults, so the receiver of
  // the KISS settings follows the reset: after TXDELAY 50 a RESET reports 30. This has to run
  // before the set is cleared below.
  for (const auto& [cmd, value] : kissSet_) {
    (void)value;
    for (const auto& p : kParams)
      if (KissCommandOf(p.name) == cmd) kissChanged_.push_back({cmd, static_cast<uint8_t>(std::atoi(p.def))});
  }
  kissSet_.clear();
  line_.clear();
  lineTooLong_ = false;
  converse_ = false;
  lastActivity_ = Now();
  Out(banner_);
  Prompt();
}

// A name without a stored value reads as off, and in Number as 0.
bool Tnc2::Flag(const char* name) const {
  auto it = values_.find(name);
  return it != values_.end() && it->second == "ON";
}

int Tnc2::Number(const char* name) const {
  auto it = values_.find(name);
  return it == values_.end() ? 0 : std::atoi(it->second.c_str());
}

bool Tnc2::Monitor() const { return Flag("MONITOR"); }
std::string Tnc2::MyCall() const { return Value("MYCALL"); }

std::string Tnc2::Value(std::string_view fullName) const {
  auto it = values_.find(std::string(fullName));
  return it == values_.end() ? std::string() : it->second;
}

std::string Tnc2::UnprotoDest() const {
  std::string u = Value("UNPROTO");
  // Without a path there is no blank, find gives npos, and substr then returns the whole text.
  return u.substr(0, u.find(' '));
}

std::vector<std::string> Tnc2::UnprotoPath() const {
  std::string u = Value("UNPROTO");
  size_t via = u.find(" VIA ");
  if (via == std::string::npos) return {};
  // 5 is the length of " VIA "; Words then splits the rest at the commas.
  return Words(u.substr(via + 5));
}

// ------------------------------------------------------------ host output

void Tnc2::Out(std::string_view bytes) {
  // Only unread bytes count against the limit. A piece that does not fit is dropped whole, so the
  // host does not get half a line from a single call.
  if (toHost_.size() - toHostHead_ + bytes.size() > kMaxToHost) return;
  toHost_.append(bytes);
}

void Tnc2::Eol() { Out(hot_.autoLf ? "\r\n" : "\r"); }
void Tnc2::Prompt() { Out("cmd:"); }

// Passes text through as it is: no line end or prompt is added, and MONITOR is not consulted.
void Tnc2::EmitToHost(std::string_view bytes) { Out(bytes); }

size_t Tnc2::ToHostSize() {
  // Reading output also keeps the beacon timer going on an otherwise idle channel.
  Poll();
  return toHost_.size() - toHostHead_;
}

std::string Tnc2::TakeToHost(size_t max) {
  Poll();
  size_t n = std::min(max, toHost_.size() - toHostHead_);
  std::string out = toHost_.substr(toHostHead_, n);
  // Reading moves a head index instead of erasing from the front each time, so small reads from a
  // large buffer stay cheap.
  toHostHead_ += n;
  if (toHostHead_ == toHost_.size()) {
    toHost_.clear();
    // Compacts only when over 4096 bytes and more than half of the buffer are already read: 5000
    // of 9000 is erased, 5000 of 20000 is not yet.
    toHostHead_ = 0;
  } else if (toHostHead_ > 4096 && toHostHead_ * 2 > toHost_.size()) {
    toHost_.erase(0, toHostHead_);
    toHostHead_ = 0;
  }
  return out;
}

// ------------------------------------------------------------- host input

void Tnc2::FromHost(std::string_view bytes) {
  // A beacon already due goes out before these bytes can change its text, path or timing.
  Poll();
  for (char c : bytes) HostByte(c);
}

// Handles one byte from the host. The cases in the switch apply in both modes, so these control
// codes cannot be sent as converse text; what remains goes to the frame text or the command line.
void Tnc2::HostByte(char c) {
  bool echo = hot_.echo;
  switch (c) {
    case '\x03':  // the COMMAND character
      // Converse text typed but not yet sent is discarded here, not transmitted. In command mode
      // the line vanishes without a new prompt.
      line_.clear();
      lineTooLong_ = false;
      if (converse_) {
        converse_ = false;
        Eol();
        Prompt();
      }
      return;
    case '\n':
    case '\x05':  // line switch of some TNCs: nothing to do here
    case '\x00':
      return;
    case '\x08':
    case '\x7f':
      if (!line_.empty()) {
        line_.pop_back();
        if (echo) Out(hot_.bkondel ? "\b \b" : "\\");
      }
      return;
    case '\x18':  // CANLINE
      line_.clear();
      lineTooLong_ = false;
      if (echo) Out("\\");
      if (echo) Eol();
      return;
    case '\r': {
      if (echo) Eol();
      std::string line;
      // The pending line is taken out before it is acted on, so the next line starts empty
      // whatever the command does.
      line.swap(line_);
      bool tooLong = lineTooLong_;
      lineTooLong_ = false;
      if (converse_) {
        // An empty line sends no frame, even with CR ON.
        if (!line.empty()) SendInfo(hot_.cr ? line + "\r" : line);
        return;
      }
      if (tooLong) {
        Out("?too long");
        Eol();
        Prompt();
        return;
      }
      CommandLine(line);
      return;
    }
    default:
      break;
  }
  // This test must come before the control filter below: converse text may contain other control
  // characters, a command line may not.
  if (converse_) {
    ConverseChar(c);
    return;
  }
  if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return;  // other controls do nothing
  // Characters beyond the limit are lost and not echoed. The mark outlasts backspaces, so a line
  // with a missing piece is refused at the return instead of being run as a shorter command.
  if (line_.size() >= kMaxLine) {
    lineTooLong_ = true;
    return;
  }
  line_.push_back(c);
  if (echo) Out(std::string_view(&c, 1));
}

// Sends as soon as the text reaches PACLEN: with 128, the 128th character completes a frame,
// without the added return of CR ON. A return typed right after it finds an empty line and sends
// nothing more. Backspace reaches only the text not yet sent.
void Tnc2::ConverseChar(char c) {
  if (hot_.echo) Out(std::string_view(&c, 1));
  line_.push_back(c);
  if (line_.size() >= hot_.paclen) {
    std::string piece;
    piece.swap(line_);
    SendInfo(std::move(piece));
  }
}

// The addresses are dereferenced unchecked. That holds because SetParam stores MYCALL and UNPROTO
// only after parsing them, and the defaults must parse as well; any new way to write these values
// has to validate them too.
void Tnc2::SendInfo(std::string info) {
  UiFrame f;
  f.src = *ParseAddress(Value("MYCALL"));
  f.dest = *ParseAddress(UnprotoDest());
  for (const auto& d : UnprotoPath()) f.digis.push_back(*ParseAddress(d));
  f.info = std::move(info);
  Queue(std::move(f));
}

// When the queue is full the new frame is dropped and the older ones stay; a dropped frame does
// not count as activity. An accepted one restarts the quiet time of an AFTER beacon and arms it.
void Tnc2::Queue(UiFrame f) {
  if (frames_.size() >= kMaxFrames) {
    ++counts_.framesDropped;
    return;
  }
  frames_.push_back(std::move(f));
  ++counts_.framesSent;
  lastActivity_ = Now();
  afterArmed_ = true;
}

// ---------------------------------------------------------- command mode

void Tnc2::CommandLine(const std::string& raw) {
  // Only the command word is put in upper case; the value keeps its case, which matters for texts
  // such as BTEXT.
  std::string line = Trim(raw);
  if (line.empty()) {
    Prompt();
    return;
  }
  size_t sp = line.find_first_of(" \t");
  std::string word = UCase(line.substr(0, sp));
  std::string value = sp == std::string::npos ? std::string() : Trim(line.substr(sp + 1));

  auto reply = [&](const std::string& text) {
    Out(text);
    Eol();
  };

  const ParamDef* p = Find(word);
  if (!p) {
    // A name that Find does not know can be in the values only because an earlier command stored
    // it here.
    auto it = values_.find(word);
    bool known = it != values_.end();
    if (value.empty()) {
      if (known) {
        reply(Padded(word) + " " + it->second);
      } else {
        reply("?EH");
      }
    } else if (known || PlausibleName(word)) {
      if (value.size() > 120) {
        reply("?too long");
      } else {
        std::string old = known ? it->second : std::string();
        // Recorded on first use only, so DISPLAY lists each such name once, in the order they were
        // first set.
        if (!known) extraOrder_.push_back(word);
        values_[word] = value;
        reply(Padded(word) + " was " + old);
      }
    } else {
      reply("?EH");
    }
    Prompt();
    return;
  }

  std::string name = p->name;
  if (p->kind == Kind::kImmediate) {
    if (name == "K" || name == "CONVERSE") {
      converse_ = true;
      return;  // no prompt in converse mode
    }
    // Unlike RESET, this repeats the banner but keeps every setting.
    if (name == "RESTART") {
      line_.clear();
      Out(banner_);
      Prompt();
      return;
    }
    if (name == "RESET") {
      // PowerUp prints its own prompt, so falling through to the common one below would show two.
      PowerUp();
      return;
    }
    if (name == "DISPLAY") {
      Display();
    } else if (name == "CONNECT") {
      if (value.empty()) {
        reply("Link state is: DISCONNECTED");
      } else if (std::vector<std::string> w = Words(value); w.empty() || !ParseAddress(w[0])) {
        reply("?bad parameter");
      } else {
        // Nobody answers: the interpreter offers no connected mode.
        reply("*** retry count exceeded");
        reply("*** DISCONNECTED");
      }
    }
    // DISCONNE has no branch above, so the prompt is its whole answer.
    Prompt();
    return;
  }

  if (value.empty()) {
    reply(Padded(name) + " " + values_[name]);
    Prompt();
    return;
  }
  std::string r;
  // Copied before SetParam overwrites it, for the "was" reply.
  std::string old = values_[name];
  if (SetParam(name, value, r)) {
    reply(Padded(name) + " was " + old);
  } else {
    reply(r);
  }
  Prompt();
}

// Validates a value, stores its canonical form and passes the change on to whatever depends on it.
// The name must be a table name, as the result of Find is used unchecked. A refused value leaves
// the old one in force.
bool Tnc2::SetParam(const std::string& name, const std::string& value, std::string& reply) {
  const ParamDef* p = Find(name);
  std::string v;
  // Set in advance so that each early return below carries it; only the length check replaces it.
  reply = "?bad parameter";
  switch (p->kind) {
    case Kind::kBool:
      if (!ParseBool(value, v)) return false;
      break;
    case Kind::kNum: {
      int n;
      if (!ParseNum(value, p->lo, p->hi, n)) return false;
      v = std::to_string(n);
      break;
    }
    case Kind::kCall:
    case Kind::kAlias: {
      auto a = ParseAddress(value);
      if (!a) return false;
      v = AddressText(*a);
      break;
    }
    case Kind::kLongText:
      if (value.size() > 120) {
        reply = "?too long";
        return false;
      }
      v = value;
      break;
    case Kind::kText:
      v = value;
      break;
    case Kind::kUnproto:
      if (!ParseUnproto(value, v)) return false;
      break;
    case Kind::kBeacon:
      if (!ParseBeacon(value, v)) return false;
      break;
    case Kind::kImmediate:
      return false;
  }
  values_[name] = v;
  // Must precede RescheduleBeacon, which reads the period and mode from the cached settings.
  Refresh();
  // Two records are kept: the latest value per command for KissParamsSet and PowerUp, and the list
  // of changes that TakeKissParams hands over. Setting the same value again is still reported.
  if (uint8_t cmd = KissCommandOf(name)) {
    uint8_t b = static_cast<uint8_t>(std::atoi(v.c_str()));
    kissSet_[cmd] = b;
    kissChanged_.push_back({cmd, b});
  }
  if (name == "BEACON") RescheduleBeacon();
  return true;
}

void Tnc2::Display() {
  for (const auto& p : kParams) {
    if (p.kind == Kind::kImmediate) continue;
    Out(Padded(p.name) + " " + values_[p.name]);
    Eol();
  }
  for (const auto& name : extraOrder_) {
    Out(Padded(name) + " " + values_[name]);
    Eol();
  }
}

// ----------------------------------------------------------------- timers

void Tnc2::RescheduleBeacon() {
  // Starts from the unscheduled state, so a period of 0 simply leaves the beacon off.
  beaconDue_ = -1;
  afterArmed_ = false;
  if (hot_.beaconPeriod <= 0) return;
  if (hot_.beaconEvery) {
    // The first beacon comes a full period after the command, not at once.
    beaconDue_ = Now() + hot_.beaconPeriod;
  } else {
    // AFTER counts from the command itself, so the first beacon needs no traffic before it.
    lastActivity_ = Now();
    afterArmed_ = true;
  }
}

// Sends at most one beacon per call. With an empty BTEXT the schedule still advances, but no frame
// is made.
void Tnc2::Poll() {
  double period = hot_.beaconPeriod;
  if (period <= 0) return;
  double now = Now();
  if (hot_.beaconEvery) {
    if (beaconDue_ < 0 || beaconDue_ - now > period) beaconDue_ = now + period;  // clock set back
    if (now < beaconDue_) return;
    // Adding to the due time rather than to the present keeps the beat: with a period of 60 and a
    // beacon due at 100, a poll at 130 sets the next to 160. A poll at 400 finds 160 already past
    // and sets 460.
    beaconDue_ += period;
    if (beaconDue_ <= now) beaconDue_ = now + period;  // far behind: no burst
    if (!Value("BTEXT").empty()) SendInfo(Value("BTEXT"));
    return;
  }
  // After the clock is set back, the last activity would lie in the future and stretch the wait,
  // so it is pulled back to the present.
  if (lastActivity_ > now) lastActivity_ = now;
  if (afterArmed_ && now >= lastActivity_ + period) {
    afterArmed_ = false;
    if (!Value("BTEXT").empty()) {
      SendInfo(Value("BTEXT"));
      afterArmed_ = false;  // our own beacon is no reason for another one
    }
  }
}

// ---------------------------------------------------------------- the air

void Tnc2::Heard(const UiFrame& frame) {
  // Must come before the activity is recorded, or a frame arriving late would postpone an AFTER
  // beacon that was already due.
  Poll();
  ++counts_.framesHeard;
  lastActivity_ = Now();
  if (!hot_.beaconEvery) afterArmed_ = true;

  if (Monitor()) {
    MonitorStyle style;
    style.autoLf = Flag("AUTOLF");
    style.headerLn = Flag("HEADERLN");
    style.mrpt = Flag("MRPT");
    std::string text = MonitorLine(frame, style);
    // Out would drop the text silently; the same test is made here so that the loss is counted.
    if (toHost_.size() - toHostHead_ + text.size() > kMaxToHost) {
      ++counts_.monitorDropped;
    } else {
      Out(text);
    }
  }

  if (Flag("DIGIPEAT")) {
    // Only the first digipeater without its repeated mark may act on the frame. If that one is
    // another station, or all are marked, nothing is sent, even when this station's call stands
    // later in the path.
    auto next = std::find_if(frame.digis.begin(), frame.digis.end(), [](const Ax25Address& a) { return !a.h; });
    if (next != frame.digis.end()) {
      auto me = ParseAddress(Value("MYCALL"));
      auto alias = ParseAddress(Value("MYALIAS"));
      bool mine = (me && next->call == me->call && next->ssid == me->ssid) ||
                  (alias && next->call == alias->call && next->ssid == alias->ssid);
      if (mine) {
        UiFrame copy = frame;
        // The iterator points into the received frame, so its position is carried over to the
        // copy. The mark tells the next station in the path that this hop is done.
        copy.digis[static_cast<size_t>(next - frame.digis.begin())].h = true;
        Queue(std::move(copy));
      }
    }
  }
}

// A line that does not parse returns false and leaves counters, timers and output untouched.
bool Tnc2::HeardLine(std::string_view monitorLine) {
  auto f = ParseMonitorLine(monitorLine);
  if (!f) return false;
  Heard(*f);
  return true;
}

std::vector<UiFrame> Tnc2::TakeFrames() {
  std::vector<UiFrame> out;
  // The swap hands over the frames and empties the queue, which makes room again under the limit
  // in Queue.
  out.swap(frames_);
  return out;
}

std::vector<KissParam> Tnc2::TakeKissParams() {
  std::vector<KissParam> out;
  // Entries are in the order of the changes and may name one command more than once, so they must
  // be applied in sequence for the last value to win.
  out.swap(kissChanged_);
  return out;
}

// Gives the latest value of each parameter set since power-up. Nothing is consumed, so it can be
// asked repeatedly, unlike TakeKissParams.
std::vector<KissParam> Tnc2::KissParamsSet() const {
  std::vector<KissParam> out;
  for (const auto& [cmd, value] : kissSet_) out.push_back({cmd, value});
  return out;
}

}  // namespace lork::link
