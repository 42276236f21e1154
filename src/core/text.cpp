#include "core/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace lork {

std::string_view MidView(std::string_view s, int start, int len) {
  if (start < 1) start = 1;
  const size_t from = static_cast<size_t>(start - 1);
  if (from >= s.size() || len == 0) return {};
  size_t n = len < 0 ? s.size() - from : std::min<size_t>(static_cast<size_t>(len), s.size() - from);
  return s.substr(from, n);
}

std::string Mid(std::string_view s, int start, int len) { return std::string(MidView(s, start, len)); }

std::string_view ColsView(std::string_view rec, int first, int last) {
  if (last < first) return {};
  return MidView(rec, first, last - first + 1);
}

std::string_view RTrimView(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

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
  size_t p = s.find(what, from);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string LTrim(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string RTrim(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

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
  std::string r(s.substr(0, std::min<size_t>(s.size(), static_cast<size_t>(width))));
  r.resize(static_cast<size_t>(width), ' ');
  return r;
}

void AssignPadded(std::string& dst, std::string_view src, int width) {
  if (width <= 0) {
    dst.clear();
    return;
  }
  src = src.substr(0, std::min<size_t>(src.size(), static_cast<size_t>(width)));
  if (src.data() != dst.data()) dst.assign(src);  // assign copes with a view into dst
  dst.resize(src.size());
  dst.resize(static_cast<size_t>(width), ' ');
}

std::string Cols(std::string_view rec, int first, int last) {
  if (last < first) return {};
  return Mid(rec, first, last - first + 1);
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
  rec.replace(from, n, text.substr(0, n));
}

std::string NumTextTrim(double x) {
  if (std::isnan(x)) return "0";
  // Beyond single precision the text would read "inf".
  if (!(std::fabs(x) <= 3.4e38)) x = x > 0 ? 3.4e38 : -3.4e38;
  float f = static_cast<float>(x);
  if (f == 0.0f) f = 0.0f;  // no "-0"
  char buf[64];
  // Whole numbers a float holds exactly (counts, columns, seconds) print
  // as their digits: the same text, without the float formatting.
  if (f == std::trunc(f) && std::fabs(f) < 16777216.0f) {
    auto whole = std::to_chars(buf, buf + sizeof buf, static_cast<int32_t>(f));
    return std::string(buf, whole.ptr);
  }
  auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

std::string NumText(double x) {
  std::string t = NumTextTrim(x);
  return t[0] == '-' ? t : " " + t;
}

double Val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t ed = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++ed;
    if (ed > 0) end = j;
  }
  // Plain decimals (no exponent, at most 15 digits) are exact as an
  // integer over a power of ten, and one division rounds them as strtod
  // does; that is nearly every number the air and the files hold.
  if (end == i && digits <= 15) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t k = start;
    const bool negative = text[k] == '-';
    if (text[k] == '+' || text[k] == '-') ++k;
    int64_t mantissa = 0;
    int fraction = -1;
    for (; k < end; ++k) {
      if (text[k] == '.') {
        fraction = 0;
        continue;
      }
      mantissa = mantissa * 10 + (text[k] - '0');
      if (fraction >= 0) ++fraction;
    }
    double v = static_cast<double>(mantissa);
    if (fraction > 0) v /= kTens[fraction];
    return negative ? -v : v;
  }
  std::string num(text.substr(start, end - start));
  if (!num.empty() && num[0] == '+') num.erase(0, 1);
  double v = std::strtod(num.c_str(), nullptr);
  if (std::isinf(v) || std::isnan(v)) return 0.0;
  return v;
}

}  // namespace lork
