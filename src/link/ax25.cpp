/*
 * Converts a UI frame between three shapes: the UiFrame struct, the packed bytes and one line of
 * monitor text. The functions keep no state, and each direction has its own pair: EncodeUi with
 * DecodeUi for bytes, MonitorLine with ParseMonitorLine for text. Both readers build the result
 * only from addresses that pass a character check and give nullopt at the first fault, so no
 * half-filled frame gets out. Text loses detail that bytes keep, since line breaks in the
 * information do not survive MonitorLine.
 */
#include "link/ax25.h"

#include "core/text.h"

namespace lork::link {

namespace {

// Six callsign characters and one byte for SSID and flags.
constexpr size_t kAddrLen = 7;
constexpr int kMaxAddresses = 2 + kMaxDigis;

bool CallChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void PutAddress(std::string& out, const Ax25Address& a, uint8_t high, bool last) {
  // A short call is filled up with blanks. The shift leaves bit 0 clear, which tells a reader that
  // more address bytes follow.
  for (size_t i = 0; i < 6; ++i) {
    char c = i < a.call.size() ? a.call[i] : ' ';
    out.push_back(static_cast<char>(static_cast<uint8_t>(c) << 1));
  }
  // The SSID sits in bits 1 to 4 under the flag in bit 7. SSID 7 with high 0x80 gives 0xEE, or
  // 0xEF on the last address.
  uint8_t b = static_cast<uint8_t>(high | 0x60 | ((a.ssid & 0x0F) << 1));
  if (last) b |= 0x01;
  out.push_back(static_cast<char>(b));
}

// Needs a field of seven bytes, which DecodeUi checks beforehand. On failure `a` is left as it
// was.
bool GetAddress(std::string_view field, Ax25Address& a) {
  std::string call;
  bool padding = false;
  for (size_t i = 0; i < 6; ++i) {
    uint8_t raw = static_cast<uint8_t>(field[i]);
    if (raw & 0x01) return false;  // an extension bit inside the callsign
    char c = static_cast<char>(raw >> 1);
    if (c == ' ') {
      padding = true;
      continue;
    }
    // Blanks may only trail: once one is seen, a further character refuses the address.
    if (padding || !CallChar(c)) return false;
    call.push_back(c);
  }
  if (call.empty()) return false;
  uint8_t last = static_cast<uint8_t>(field[6]);
  a.call = std::move(call);
  a.ssid = (last >> 1) & 0x0F;
  a.h = (last & 0x80) != 0;
  return true;
}

// Text of the information field as one monitor line holds it.
std::string InfoText(std::string_view info) {
  while (!info.empty() && (info.back() == '\r' || info.back() == '\n')) info.remove_suffix(1);
  // Only inner breaks are left here; a CR LF pair becomes two blanks.
  std::string out(info);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

std::string AddressText(const Ax25Address& a) {
  if (a.ssid == 0) return a.call;
  return a.call + "-" + std::to_string(a.ssid);
}

std::optional<Ax25Address> ParseAddress(std::string_view text) {
  size_t dash = text.find('-');
  std::string call = UCase(text.substr(0, dash));
  if (call.empty() || call.size() > 6) return std::nullopt;
  for (char c : call)
    if (!CallChar(c)) return std::nullopt;
  Ax25Address a;
  a.call = std::move(call);
  // A dash must be followed by one or two digits, so "N0CALL-" fails and "N0CALL-07" reads as 7.
  // The length limit also keeps `n` below 100.
  if (dash != std::string_view::npos) {
    std::string_view s = text.substr(dash + 1);
    if (s.empty() || s.size() > 2) return std::nullopt;
    int n = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n > 15) return std::nullopt;
    a.ssid = n;
  }
  return a;
}

std::string EncodeUi(const UiFrame& f) {
  std::string out;
  out.reserve(kAddrLen * (2 + f.digis.size()) + 2 + f.info.size());
  PutAddress(out, f.dest, 0x80, false);
  // Without digipeaters the source is the last address and carries the end bit.
  PutAddress(out, f.src, 0x00, f.digis.empty());
  for (size_t i = 0; i < f.digis.size(); ++i)
    PutAddress(out, f.digis[i], f.digis[i].h ? 0x80 : 0x00, i + 1 == f.digis.size());
  out.push_back(static_cast<char>(kControlUi));
  out.push_back(static_cast<char>(kPidNoLayer3));
  out.append(f.info);
  return out;
}

std::optional<UiFrame> DecodeUi(std::string_view bytes, DecodeError* why) {
  auto fail = [&](DecodeError e) -> std::optional<UiFrame> {
    if (why) *why = e;
    return std::nullopt;
  };
  int count = 0;
  bool ended = false;
  // Finds the end of the address list from the seventh byte of each address alone; the characters
  // are checked later. Two addresses give a body offset of 14, so the shortest frame is 16 bytes.
  while (count < kMaxAddresses) {
    size_t at = static_cast<size_t>(count) * kAddrLen;
    if (at + kAddrLen > bytes.size()) return fail(DecodeError::kTooShort);
    ++count;
    if (static_cast<uint8_t>(bytes[at + 6]) & 0x01) {
      ended = true;
      break;
    }
  }
  if (!ended) return fail(DecodeError::kNoEnd);
  // An end bit on the first address leaves no source.
  if (count < 2) return fail(DecodeError::kTooShort);
  size_t body = static_cast<size_t>(count) * kAddrLen;
  if (bytes.size() < body + 2) return fail(DecodeError::kTooShort);

  UiFrame f;
  std::vector<Ax25Address> addrs(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    if (!GetAddress(bytes.substr(static_cast<size_t>(i) * kAddrLen, kAddrLen), addrs[static_cast<size_t>(i)]))
      return fail(DecodeError::kBadAddress);
  uint8_t control = static_cast<uint8_t>(bytes[body]);
  uint8_t pid = static_cast<uint8_t>(bytes[body + 1]);
  // The poll/final bit is masked out, so control 0x13 is taken as well as 0x03.
  if ((control & ~0x10) != kControlUi || pid != kPidNoLayer3) return fail(DecodeError::kNotUi);

  f.dest = addrs[0];
  f.src = addrs[1];
  f.dest.h = f.src.h = false;  // C/R bits mean nothing to a monitor
  f.digis.assign(addrs.begin() + 2, addrs.end());
  f.info = std::string(bytes.substr(body + 2));
  if (why) *why = DecodeError::kNone;
  return f;
}

std::string MonitorHeader(const UiFrame& f, bool showDigis) {
  std::string out = AddressText(f.src) + ">" + AddressText(f.dest);
  if (!showDigis) return out;
  // Finds the highest repeated index first, because the star belongs to that one alone: H on the
  // first two of three prints "A,B*,C".
  int lastRepeated = -1;
  for (size_t i = 0; i < f.digis.size(); ++i)
    if (f.digis[i].h) lastRepeated = static_cast<int>(i);
  for (size_t i = 0; i < f.digis.size(); ++i) {
    out += "," + AddressText(f.digis[i]);
    if (static_cast<int>(i) == lastRepeated) out += "*";
  }
  return out;
}

std::string MonitorLine(const UiFrame& f, const MonitorStyle& style) {
  std::string eol = style.autoLf ? "\r\n" : "\r";
  std::string out = MonitorHeader(f, style.mrpt) + ":";
  if (style.headerLn) out += eol;
  out += InfoText(f.info);
  out += eol;
  return out;
}

std::optional<UiFrame> ParseMonitorLine(std::string_view line) {
  size_t colon = line.find(':');
  // The first colon ends the header, so later colons stay in the information.
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view header = line.substr(0, colon);
  std::string_view info = line.substr(colon + 1);
  while (!info.empty() && (info.back() == '\r' || info.back() == '\n')) info.remove_suffix(1);

  size_t gt = header.find('>');
  if (gt == std::string_view::npos) return std::nullopt;
  auto src = ParseAddress(header.substr(0, gt));
  if (!src) return std::nullopt;
  std::string_view rest = header.substr(gt + 1);
  std::vector<std::string_view> parts;
  // Pushes at least one part, even for an empty rest, so parts[0] exists below. An empty piece
  // between commas is refused by ParseAddress.
  while (true) {
    size_t comma = rest.find(',');
    parts.push_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  auto dest = ParseAddress(parts[0]);
  if (!dest || parts.size() - 1 > static_cast<size_t>(kMaxDigis)) return std::nullopt;

  UiFrame f;
  f.src = *src;
  f.dest = *dest;
  int lastStar = -1;
  for (size_t i = 1; i < parts.size(); ++i) {
    std::string_view p = parts[i];
    bool star = !p.empty() && p.back() == '*';
    if (star) p.remove_suffix(1);
    auto d = ParseAddress(p);
    if (!d) return std::nullopt;
    // Taken before the push, the size is this digipeater's own index.
    if (star) lastStar = static_cast<int>(f.digis.size());
    f.digis.push_back(*d);
  }
  // "A,B*,C" gives lastStar 1 and marks A and B; with no star it stays -1 and none is marked.
  for (int i = 0; i <= lastStar; ++i) f.digis[static_cast<size_t>(i)].h = true;
  f.info = std::string(info);
  return f;
}

}  // namespace lork::link
