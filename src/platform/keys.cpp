/*
 * Keeps one table that ties each Key to its PC code and, for some, a script name, and turns key
 * scripts and typed text into PC bytes. Table() builds and checks the table on first use; PcCode
 * looks a key up by index, KeyByName by name or by pattern. ReadKeyScript loads a file and gives
 * it to ParseKeyScript, which goes line by line, resolves key names through those two and throws
 * at the first bad line. PcBytesOfText stands apart and works from the code page alone.
 */
#include "platform/keys.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "platform/cp437.h"

namespace lork::platform {

namespace {

// The NUL is made with a count because a "\0" literal would convert to an empty string. Ext(72)
// gives the two bytes 0 and 72.
std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// Scan codes of the letter keys, PC set 1, A to Z.
constexpr std::array<int, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct Entry {
  Key key;
  const char* name;  // script name; nullptr for keys named by pattern
  std::string code;
};

std::vector<Entry> BuildTable() {
  std::vector<Entry> t = {
      {Key::kEnter, "enter", "\r"},     {Key::kEsc, "esc", "\x1b"},
      {Key::kTab, "tab", "\t"},         {Key::kBackspace, "bksp", "\b"},
      {Key::kSpace, "space", " "},      {Key::kUp, "up", Ext(72)},
      {Key::kDown, "down", Ext(80)},    {Key::kLeft, "left", Ext(75)},
      {Key::kRight, "right", Ext(77)},  {Key::kHome, "home", Ext(71)},
      {Key::kEnd, "end", Ext(79)},      {Key::kPgUp, "pgup", Ext(73)},
      {Key::kPgDn, "pgdn", Ext(81)},    {Key::kIns, "ins", Ext(82)},
      {Key::kDel, "del", Ext(83)},      {Key::kCtrlPgUp, "ctrl-pgup", Ext(132)},
      {Key::kCtrlPgDn, "ctrl-pgdn", Ext(118)},
  };
  // This loop and the ones below count up from the first key of a group, so the enumerators of a
  // group must stay consecutive in Key. F1 to F10 get scan codes 59 to 68.
  for (int i = 0; i < 10; ++i) t.push_back({static_cast<Key>(static_cast<int>(Key::kF1) + i), nullptr, Ext(59 + i)});
  for (int i = 0; i < 26; ++i) {
    t.push_back({static_cast<Key>(static_cast<int>(Key::kAltA) + i), nullptr, Ext(kLetterScan[i])});
  }
  for (int i = 0; i < 26; ++i) {
    // Ctrl-A is 1 and Ctrl-Z is 26, so Ctrl-H, Ctrl-I and Ctrl-M share their codes with Backspace,
    // Tab and Enter (8, 9, 13).
    t.push_back({static_cast<Key>(static_cast<int>(Key::kCtrlA) + i), nullptr, std::string(1, static_cast<char>(i + 1))});
  }
  for (int i = 0; i < 10; ++i) {
    t.push_back({static_cast<Key>(static_cast<int>(Key::kPad0) + i), nullptr, std::string(1, static_cast<char>('0' + i))});
  }
  return t;
}

// Indexed by Key; checked once that every key has its entry in order.
const std::vector<Entry>& Table() {
  static const std::vector<Entry> table = [] {
    std::vector<Entry> t = BuildTable();
    std::vector<Entry> byKey;
    byKey.reserve(t.size());
    // Puts the entries in order of key value, so the rows of BuildTable need not follow the order
    // of the enum.
    for (int k = 0; k < static_cast<int>(Key::kCount); ++k) {
      for (const Entry& e : t) {
        if (static_cast<int>(e.key) == k) byKey.push_back(e);
      }
    }
    // A new Key without a row in BuildTable leaves byKey short and stops here; otherwise PcCode
    // would index the wrong entry.
    if (byKey.size() != static_cast<size_t>(Key::kCount)) throw std::logic_error("key table incomplete");
    return byKey;
  }();
  return table;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// Both ends are checked before the cast, so a non-letter cannot land in a neighbouring group: 's'
// gives 18 and kAltS, '1' gives -48 and nullopt.
std::optional<Key> Offset(Key first, int i, int count) {
  if (i < 0 || i >= count) return std::nullopt;
  return static_cast<Key>(static_cast<int>(first) + i);
}

constexpr std::string_view kBlanks = " \t";

// The result is a view into `s` and must not outlive the text behind it.
std::string_view Strip(std::string_view s) {
  size_t a = s.find_first_not_of(kBlanks);
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(kBlanks);
  return s.substr(a, b - a + 1);
}

[[noreturn]] void Fail(const std::string& name, int line, const std::string& what) {
  throw std::runtime_error(name + ":" + std::to_string(line) + ": " + what);
}

// Takes the whole of `s` as a decimal number with an optional sign and writes `out` only on
// success. The limit of six characters keeps `v` at 999999 or less, so it cannot overflow.
bool ParseInt(std::string_view s, int lo, int hi, int& out) {
  if (s.empty() || s.size() > 6) return false;
  int v = 0;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-' || s[0] == '+') {
    neg = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  if (neg) v = -v;
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseSeconds(std::string_view s, double& out) {
  if (s.empty()) return false;
  std::string text(s);
  char* end = nullptr;
  // strtod needs a terminated string, hence the copy. It stops at the first character it cannot
  // use, so "5s" fails the check on `end`; it also reads "inf" and "nan", which isfinite refuses.
  double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0) return false;
  out = v;
  return true;
}

}  // namespace

const std::string& PcCode(Key key) {
  const auto& t = Table();
  size_t i = static_cast<size_t>(key);
  // kCount or a value past it gives an empty code. Both this string and the table are static, so
  // callers may keep the reference.
  if (i >= t.size()) {
    static const std::string none;
    return none;
  }
  return t[i].code;
}

std::optional<Key> AltLetter(char letter) { return Offset(Key::kAltA, Lower(letter) - 'a', 26); }
std::optional<Key> CtrlLetter(char letter) { return Offset(Key::kCtrlA, Lower(letter) - 'a', 26); }
std::optional<Key> PadDigit(int digit) { return Offset(Key::kPad0, digit, 10); }

std::optional<Key> KeyByName(std::string_view name) {
  std::string n = Lower(name);
  for (const Entry& e : Table()) {
    if (e.name && n == e.name) return e.key;
  }
  if (n.size() >= 2 && n[0] == 'f') {
    int f = 0;
    // ParseInt accepts a sign, so "f+5" has to be refused by looking at n[1]. "f10" gives kF1 + 9.
    if (ParseInt(std::string_view(n).substr(1), 1, 10, f) && n[1] != '+' && n[1] != '-') {
      return static_cast<Key>(static_cast<int>(Key::kF1) + f - 1);
    }
  }
  // Matches only when exactly one character follows the prefix: "alt-s" gives 's', "alt-sx" gives
  // nothing.
  auto suffix = [&](std::string_view prefix) -> std::optional<char> {
    if (n.size() == prefix.size() + 1 && n.compare(0, prefix.size(), prefix) == 0) return n.back();
    return std::nullopt;
  };
  if (auto c = suffix("alt-")) return AltLetter(*c);
  if (auto c = suffix("ctrl-")) return CtrlLetter(*c);
  if (auto c = suffix("shift-"); c && *c >= '0' && *c <= '9') return PadDigit(*c - '0');
  return std::nullopt;
}

std::vector<ScriptStep> ParseKeyScript(std::string_view script, const std::string& name) {
  std::vector<ScriptStep> steps;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < script.size()) {
    size_t eol = script.find('\n', pos);
    std::string_view raw = script.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    pos = eol == std::string_view::npos ? script.size() : eol + 1;
    ++lineNo;
    // Drops the CR of a CRLF line, which `text` would otherwise type.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    std::string_view line = Strip(raw);
    if (line.empty() || line[0] == '#') continue;
    size_t sp = line.find_first_of(kBlanks);
    std::string word = Lower(line.substr(0, sp));
    // The argument of `key` and `text` is taken as written after one blank,
    // so "key  " types a blank and "text" keeps inner and trailing blanks.
    std::string_view verbatim;
    {
      // Searched in `raw`, since `line` has lost its trailing blanks; a line of blanks was skipped
      // above, so `start` is a real position. "  text a b " gives "a b ".
      size_t start = raw.find_first_not_of(kBlanks);
      size_t after = raw.find_first_of(kBlanks, start);
      if (after != std::string_view::npos) verbatim = raw.substr(after + 1);
    }
    std::string_view arg = sp == std::string_view::npos ? std::string_view() : Strip(line.substr(sp));

    ScriptStep step;
    step.line = lineNo;
    auto needNoArg = [&] {
      if (!arg.empty()) Fail(name, lineNo, "unexpected text after '" + word + "': '" + std::string(arg) + "'");
    };
    // For "click 10 20" xs is "10" and ys is "20". A third number stays in ys, where ParseInt
    // fails on the blank.
    auto point = [&](ScriptStep::Kind kind) {
      size_t mid = arg.find_first_of(kBlanks);
      std::string_view xs = arg.substr(0, mid);
      std::string_view ys = mid == std::string_view::npos ? std::string_view() : Strip(arg.substr(mid));
      if (!ParseInt(xs, 0, 639, step.x) || !ParseInt(ys, 0, 349, step.y)) {
        Fail(name, lineNo, "'" + word + "' needs X Y within 0..639 and 0..349, got '" + std::string(arg) + "'");
      }
      step.kind = kind;
      steps.push_back(step);
    };

    if (word == "key") {
      // Tested before the key names, so "key 5" types a 5. The character keeps its case, as only
      // `word` was lowered.
      if (arg.size() == 1) {
        step.code = CharCode(arg[0]);
      } else if (arg.empty() && verbatim.size() == 1) {
        step.code = CharCode(verbatim[0]);  // a blank
      } else if (auto k = KeyByName(arg); k && !arg.empty()) {
        step.code = PcCode(*k);
      } else {
        Fail(name, lineNo, "'key' needs one character or a key name, got '" + std::string(verbatim) + "'");
      }
      steps.push_back(step);
    } else if (word == "text") {
      if (verbatim.empty()) Fail(name, lineNo, "'text' needs the characters to type");
      for (char c : verbatim) {
        step.code = CharCode(c);
        steps.push_back(step);
      }
    } else if (word == "wait") {
      if (!ParseSeconds(arg, step.seconds)) Fail(name, lineNo, "'wait' needs seconds (0 or more), got '" + std::string(arg) + "'");
      step.kind = ScriptStep::Kind::kWait;
      steps.push_back(step);
    } else if (word == "snapshot" || word == "screen-text") {
      if (arg.empty()) Fail(name, lineNo, "'" + word + "' needs a file name");
      step.kind = word == "snapshot" ? ScriptStep::Kind::kSnapshot : ScriptStep::Kind::kScreenText;
      step.file = std::string(arg);
      steps.push_back(step);
    } else if (word == "quit") {
      needNoArg();
      step.kind = ScriptStep::Kind::kQuit;
      steps.push_back(step);
    } else if (word == "mouse") {
      point(ScriptStep::Kind::kMouseMove);
    } else if (word == "click") {
      point(ScriptStep::Kind::kClick);
    } else if (word == "rclick") {
      point(ScriptStep::Kind::kRightClick);
    } else if (auto k = KeyByName(word)) {
      // A lone character is no key name, so a line with just "a" is refused; it has to be written
      // "key a".
      needNoArg();
      step.code = PcCode(*k);
      steps.push_back(step);
    } else {
      Fail(name, lineNo, "unknown step '" + std::string(line) + "'");
    }
  }
  return steps;
}

// Decodes UTF-8 by hand and drops what is malformed or has no byte, so the result can be shorter
// than the text or empty.
std::string PcBytesOfText(std::string_view utf8) {
  // The upper half of the PC set by Unicode: accented letters, the degree
  // sign and the like can be typed; the graphic characters below 32 cannot.
  static const std::unordered_map<char32_t, char> kUpper = [] {
    std::unordered_map<char32_t, char> m;
    for (int b = 128; b < 256; ++b) m.emplace(Cp437ToUnicode(static_cast<uint8_t>(b)), static_cast<char>(b));
    return m;
  }();
  std::string out;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = s + utf8.size();
  while (s < end) {
    unsigned c = *s++;
    if (c < 0x80) {
      if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
      continue;
    }
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0) continue;  // a stray continuation byte
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 bytes
    // to follow. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t cp = c & (0x3F >> more);
    bool whole = true;
    for (int i = 0; i < more; ++i) {
      // The byte that breaks a sequence is not consumed, so the outer loop reads it as a new
      // start: C3 41 drops the C3 and keeps the "A".
      if (s == end || (*s & 0xC0) != 0x80) {
        whole = false;
        break;
      }
      cp = (cp << 6) | (*s++ & 0x3F);
    }
    if (!whole) continue;
    if (auto it = kUpper.find(cp); it != kUpper.end()) out += it->second;
  }
  return out;
}

std::vector<ScriptStep> ReadKeyScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot read the key script");
  // A script is typed by hand or generated for a test: past 1 MiB it is
  // no script.
  std::error_code ec;
  // On failure file_size returns the largest value, which is over the limit, so `ec` must be
  // tested too, and only after the call has set it. A path whose size cannot be told is still
  // read.
  if (std::filesystem::file_size(path, ec) > (1u << 20) && !ec)
    throw std::runtime_error(path + ": the key script is over 1 MiB (damaged?)");
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file sets the fail bit of `text`, not the bad bit of `in`, so it passes and gives no
  // steps.
  if (in.bad()) throw std::runtime_error(path + ": cannot read the key script");
  return ParseKeyScript(text.str(), path);
}

}  // namespace lork::platform
