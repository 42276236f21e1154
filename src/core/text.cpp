#include "core/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace lork {


std::string_view RTrimView(std::string_view s) {
  // Records are mostly blank padding: step over it eight bytes at a time.
  static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  size_t n = s.size();
  while (n >= 8 && std::memcmp(s.data() + n - 8, kBlanks, 8) == 0) n -= 8;
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view LTrimView(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

std::string_view TrimView(std::string_view s) { return LTrimView(RTrimView(s)); }

std::string Left(std::string_view s, int n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, std::min<size_t>(static_cast<size_t>(n), s.size())));
}

std::string Right(std::string_view s, int n) {
  if (n <= 0) return {};
  size_t k = std::min<size_t>(static_cast<size_t>(n), s.size());
  return std::string(s.substr(s.size() - k));
}

int Instr(std::string_view s, std::string_view what, int start) {
  if (start < 1) start = 1;
  const size_t from = static_cast<size_t>(start - 1);
  if (from > s.size()) return 0;
  // One character is a plain memchr, without the search for a longer text.
  const size_t p = what.size() == 1 ? s.find(what[0], from) : s.find(what, from);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string LTrim(std::string_view s) { return std::string(LTrimView(s)); }
std::string RTrim(std::string_view s) { return std::string(RTrimView(s)); }
std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string UCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string LCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string Spaces(int n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

std::string PadTo(std::string_view s, int width) {
  if (width <= 0) return {};
  std::string r(static_cast<size_t>(width), ' ');
  std::copy_n(s.data(), std::min(s.size(), r.size()), r.data());
  return r;
}

void AppendPadded(std::string& dst, std::string_view s, int width) {
  if (width <= 0) return;
  const size_t w = static_cast<size_t>(width), n = std::min(s.size(), w);
  dst.append(s.data(), n);
  dst.append(w - n, ' ');
}

void AssignPadded(std::string& dst, std::string_view src, int width) {
  if (width <= 0) {
    dst.clear();
    return;
  }
  const size_t w = static_cast<size_t>(width);
  src = src.substr(0, std::min(src.size(), w));
  // dst's own first characters: cut or pad it where it is.
  if (src.data() == dst.data()) {
    if (dst.size() > src.size()) dst.resize(src.size());
    if (dst.size() != w) dst.resize(w, ' ');
    return;
  }
  const std::less<const char*> before;
  const bool inDst = !before(src.data(), dst.data()) && before(src.data(), dst.data() + dst.size());
  // A record rewritten in its own width: no size changes, nothing to allocate.
  if (dst.size() == w && !inDst) {
    if (!src.empty()) std::memcpy(dst.data(), src.data(), src.size());
    std::memset(dst.data() + src.size(), ' ', w - src.size());
    return;
  }
  dst.assign(src);  // assign copes with a view into dst
  dst.resize(w, ' ');
}

void SetCols(std::string& rec, int first, std::string_view text) {
  if (first < 1) {
    const size_t skip = static_cast<size_t>(1 - first);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    first = 1;
  }
  const size_t from = static_cast<size_t>(first - 1);
  if (from >= rec.size()) return;
  const size_t n = std::min(text.size(), rec.size() - from);
  // The same width in place; memmove, as the text may come from rec itself.
  if (n > 0) std::memmove(rec.data() + from, text.data(), n);
}

namespace {

// NumTextTrim's text into `buf` (64 bytes); gives its end.
char* NumTextTo(char* buf, double x) {
  char* const end = buf + 64;
  if (std::isnan(x)) {
    *buf = '0';
    return buf + 1;
  }
  // Beyond single precision the text would read "inf".
  if (!(std::fabs(x) <= 3.4e38)) x = x > 0 ? 3.4e38 : -3.4e38;
  float f = static_cast<float>(x);
  if (f == 0.0f) f = 0.0f;  // no "-0"
  // Whole numbers a float holds exactly (counts, columns, seconds) print
  // as their digits: the same text, without the float formatting.
  if (f == std::trunc(f) && std::fabs(f) < 16777216.0f) return std::to_chars(buf, end, static_cast<int32_t>(f)).ptr;
  auto res = std::to_chars(buf, end, f, std::chars_format::fixed);
  if (res.ec != std::errc()) {
    *buf = '0';
    return buf + 1;
  }
  return res.ptr;
}

}  // namespace

std::string NumTextTrim(double x) {
  char buf[64];
  return std::string(buf, NumTextTo(buf, x));
}

std::string NumText(double x) {
  // Room for the sign column before the text.
  char buf[65];
  char* end = NumTextTo(buf + 1, x);
  if (buf[1] == '-') return std::string(buf + 1, end);
  buf[0] = ' ';
  return std::string(buf, end);
}

void AppendNumText(std::string& dst, double x) {
  char buf[64];
  char* end = NumTextTo(buf, x);
  if (buf[0] != '-') dst += ' ';
  dst.append(buf, end);
}

double Val(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  const char* const start = p;
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-')) ++p;
  // Plain decimals (no exponent, at most 15 digits) are exact as an
  // integer over a power of ten, and one division rounds them as strtod
  // does; that is nearly every number the air and the files hold.
  int64_t mantissa = 0;
  int digits = 0, fraction = 0;
  const auto take = [&](bool inFraction) {
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits) {
      if (digits < 16) mantissa = mantissa * 10 + (*p - '0');  // past 15 only strtod's road is used
      if (inFraction) ++fraction;
    }
  };
  take(false);
  if (p < end && *p == '.') {
    ++p;
    take(true);
  }
  if (digits == 0) return 0.0;
  const char* numEnd = p;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    const char* const expDigits = q;
    while (q < end && *q >= '0' && *q <= '9') ++q;
    if (q > expDigits) numEnd = q;
  }
  if (numEnd == p && digits <= 15) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double v = static_cast<double>(mantissa);
    if (fraction > 0) v /= kTens[fraction];
    return negative ? -v : v;
  }
  // Long or exponent forms: the text is checked above, so from_chars reads
  // it as strtod would, without its copy (it takes no "+").
  const char* from = start + (*start == '+' ? 1 : 0);
  double v = 0;
  const auto r = std::from_chars(from, numEnd, v);
  if (r.ec != std::errc() || std::isinf(v) || std::isnan(v)) return 0.0;
  return v;
}

}  // namespace lork
