// String and number helpers shared by every subsystem.
//
// Positions are 1-based, as the record layouts and the operator count them.
// Every helper is total: out-of-range positions clamp instead of throwing,
// because the text they work on comes off the air.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace lork {

// Characters start..start+len-1 (1-based); fewer when the text is shorter.
inline std::string Mid(std::string_view s, int start, int len = -1);  // defined below
std::string Left(std::string_view s, int n);
std::string Right(std::string_view s, int n);
// 1-based position of `what` in `s` at or after `start`; 0 when absent.
int Instr(std::string_view s, std::string_view what, int start = 1);
std::string Trim(std::string_view s);   // blanks at both ends
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string UCase(std::string_view s);  // ASCII letters only
std::string LCase(std::string_view s);
std::string Spaces(int n);
// `s` cut or blank-padded to exactly `width` characters.
std::string PadTo(std::string_view s, int width);
// dst += PadTo(s, width), without the temporary.
void AppendPadded(std::string& dst, std::string_view s, int width);

// PadTo into a buffer of the caller's: for records looked at, not kept.
template <size_t Width>
class Padded {
 public:
  explicit Padded(std::string_view s) {
    const size_t n = std::min(s.size(), Width);
    std::copy_n(s.data(), n, buf_);
    std::fill(buf_ + n, buf_ + Width, ' ');
  }
  std::string_view view() const { return std::string_view(buf_, Width); }
  operator std::string_view() const { return view(); }
  char operator[](size_t i) const { return buf_[i]; }

 private:
  char buf_[Width];
};
// dst = PadTo(src, width), in dst's own buffer; src may be dst itself.
void AssignPadded(std::string& dst, std::string_view src, int width);

// Columns first..last (1-based, inclusive) of a fixed-width record.
inline std::string Cols(std::string_view rec, int first, int last);  // defined below
// The same as views into the text, for the hot paths that only look.
inline std::string_view MidView(std::string_view s, int start, int len = -1) {
  if (start < 1) start = 1;
  const size_t from = static_cast<size_t>(start - 1);
  if (from >= s.size() || len == 0) return {};
  const size_t n = len < 0 ? s.size() - from : std::min<size_t>(static_cast<size_t>(len), s.size() - from);
  return s.substr(from, n);
}
inline std::string_view ColsView(std::string_view rec, int first, int last) {
  if (last < first) return {};
  return MidView(rec, first, last - first + 1);
}
// Inline, as the drawing of every station calls them many times a report.
inline std::string Mid(std::string_view s, int start, int len) { return std::string(MidView(s, start, len)); }
inline std::string Cols(std::string_view rec, int first, int last) { return std::string(ColsView(rec, first, last)); }
std::string_view RTrimView(std::string_view s);
std::string_view LTrimView(std::string_view s);
std::string_view TrimView(std::string_view s);
// Writes `text` into `rec` from column `first`. The record keeps its width:
// text past its end is dropped, and a shorter text leaves the rest of the
// field as it was.
void SetCols(std::string& rec, int first, std::string_view text);

// Shortest decimal form of a single-precision value, with a leading blank
// when not negative: 12 -> " 12", 38.98 -> " 38.98", -76.5 -> "-76.5".
std::string NumText(double x);
// NumText without the leading blank of a non-negative value.
std::string NumTextTrim(double x);
// dst += NumText(x), without the temporary.
void AppendNumText(std::string& dst, double x);
// Leading decimal number of `text` (blanks skipped, optional sign, digits,
// point, exponent); 0 when there is none.
double Val(std::string_view text);

}  // namespace lork
