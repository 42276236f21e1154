#include "platform/screen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/fill.h"
#include "platform/font.h"
#include "platform/rounding.h"
#include "platform/vector_draw.h"

namespace lork::platform {

namespace {

constexpr int kMaxHeight = 350;
constexpr double kTwoPi = 2 * std::numbers::pi;

// The adapter's standard colours 0..15 as EGA colours.
constexpr std::array<uint8_t, 16> kDefaultPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                     56, 57, 58, 59, 60, 61, 62, 63};

// Glyph row byte -> eight pixel bytes of 0xFF where the bit is set, so a
// glyph row is one 64-bit blend instead of eight tests.
constexpr std::array<uint64_t, 256> MakeExpand() {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
      if (b & (0x80 >> i)) {
        int byte = std::endian::native == std::endian::little ? i : 7 - i;
        v |= uint64_t{0xFF} << (8 * byte);
      }
    }
    t[b] = v;
  }
  return t;
}
constexpr std::array<uint64_t, 256> kExpand = MakeExpand();

uint32_t EgaRgb(int ega) {
  auto level = [ega](int primary, int secondary) {
    return ((ega >> primary) & 1) * 0xAAu + ((ega >> secondary) & 1) * 0x55u;
  };
  return (level(2, 5) << 16) | (level(1, 4) << 8) | level(0, 3);
}

// A line's pixels as steps along its major axis; the minor coordinate of
// step k is round(k * dMinor / dMajor), halves rounded up.
struct LineSteps {
  int64_t dMajor, dMinor;
  int64_t MinorAt(int64_t k) const {
    if (dMajor == 0) return 0;
    __int128 num = static_cast<__int128>(2 * k) * dMinor + dMajor;
    return static_cast<int64_t>(num / (2 * static_cast<__int128>(dMajor)));
  }
};

// Bit i set where row[i] (i < n <= 64) is not `colour`.
uint64_t NotColour(const uint8_t* row, int n, uint8_t colour) {
  uint64_t mask = 0;
  int i = 0;
#if defined(__SSE2__)
  // Sixteen pixels a compare.
  const __m128i spread = _mm_set1_epi8(static_cast<char>(colour));
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, spread)));
    mask |= static_cast<uint64_t>(~same & 0xFFFFu) << i;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Eight pixels at a time: the high bit of each byte that differs, then
    // those eight bits gathered into one byte.
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
    const uint64_t spread = 0x0101010101010101ull * colour;
    for (; i + 8 <= n; i += 8) {
      uint64_t v;
      std::memcpy(&v, row + i, 8);
      v ^= spread;
      const uint64_t differs = (((v & kLow7) + kLow7) | v) & kHigh;
      mask |= ((differs >> 7) * 0x0102040810204080ull >> 56) << i;
    }
  }
  for (; i < n; ++i)
    if (row[i] != colour) mask |= uint64_t{1} << i;
  return mask;
}

// The first quadrant of an ellipse of radii rx, ry (offsets from its
// centre), each point once for plot4 to mirror, stopping at the reach on
// either axis.
template <class Plot4>
void WalkEllipse(int64_t rx, int64_t ry, int64_t xReach, int64_t yReach, Plot4&& plot4) {
  if (rx == 0 || ry == 0) {
    for (int64_t x = 0; x <= rx; ++x) plot4(x, 0);
    for (int64_t y = 1; y <= ry; ++y) plot4(0, y);
    return;
  }
  // Midpoint ellipse; each region walks its faster-moving axis.
  const int64_t a2 = rx * rx, b2 = ry * ry;
  int64_t x = 0, y = ry, sigma = 2 * b2 + a2 * (1 - 2 * ry);
  for (; b2 * x <= a2 * y && x <= xReach; ++x) {
    plot4(x, y);
    if (sigma >= 0) {
      sigma += 4 * a2 * (1 - y);
      --y;
    }
    sigma += b2 * (4 * x + 6);
  }
  x = rx;
  y = 0;
  sigma = 2 * a2 + b2 * (1 - 2 * rx);
  for (; a2 * y <= b2 * x && y <= yReach; ++y) {
    plot4(x, y);
    if (sigma >= 0) {
      sigma += 4 * b2 * (1 - x);
      --x;
    }
    sigma += a2 * (4 * y + 6);
  }
}

}  // namespace

// The pixels of small whole circles, as offsets from the centre pixel, by
// radii: symbols draw the same few circles on every report.
struct Screen::CircleCache {
  static constexpr int64_t kSize = 32;
  std::array<std::vector<int32_t>, kSize * kSize> offsets;
};

struct Screen::ProgramCache {
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Texts come from files and the operator too: the cache is bounded, and
  // long texts are run as they come.
  static constexpr size_t kMaxEntries = 1024, kMaxText = 256;
  std::unordered_map<std::string, DrawProgram, Hash, std::equal_to<>> programs;
};

Screen::Screen(Adapter adapter, ErrorHub& errors)
    : adapter_(adapter),
      errors_(errors),
      programs_(std::make_unique<ProgramCache>()),
      circles_(std::make_unique<CircleCache>()),
      font14_(&Font::Standard(14)),
      font8_(&Font::Standard(8)) {
  for (int p = 0; p < 2; ++p) {
    pages_[p].assign(static_cast<size_t>(kWidth) * kMaxHeight, 0);
    mirror_[p].assign(static_cast<size_t>(kMaxRows) * kCols, ' ');
  }
  // Before the start-up probe the screen is in the best mode the adapter
  // has; the probe sets it for real.
  mode_ = adapter_.mode9 ? 9 : adapter_.mode8 ? 8 : 2;
  height_ = mode_ == 9 ? 350 : 200;
  charHeight_ = mode_ == 9 ? 14 : 8;
  SetRowOfPixel();
  palette_ = kDefaultPalette;
  ClearAll();
}

Screen::~Screen() = default;

// --- modes and pages ---------------------------------------------------

bool Screen::SetMode(int mode) {
  bool ok = mode == 2 || (mode == 9 && adapter_.mode9) || (mode == 8 && adapter_.mode8);
  if (!ok) {
    errors_.Raise(kErrIllegalFunction);
    return false;
  }
  mode_ = mode;
  height_ = mode == 9 ? 350 : 200;
  rows_ = 25;
  charHeight_ = mode == 9 ? 14 : 8;
  SetRowOfPixel();
  active_ = visual_ = 0;
  palette_ = kDefaultPalette;
  fg_ = 15;
  bg_ = 0;
  ClearAll();
  pen_ = DrawPen{};
  pen_.x = kWidth / 2;
  pen_.y = height_ / 2;
  return true;
}

bool Screen::SetTextRows(int rows) {
  bool ok = rows == 25 || (rows == 43 && mode_ == 9 && adapter_.rows43);
  if (!ok) {
    errors_.Raise(kErrIllegalFunction);
    return false;
  }
  rows_ = rows;
  charHeight_ = (mode_ == 9 && rows == 25) ? 14 : 8;
  SetRowOfPixel();
  palette_ = kDefaultPalette;
  ClearAll();
  return true;
}

bool Screen::SetPages(int active, int visual) {
  auto valid = [this](int p) { return p == 0 || (p == 1 && adapter_.secondPage); };
  if (!valid(active) || !valid(visual)) {
    errors_.Raise(kErrIllegalFunction);
    return false;
  }
  active_ = active;
  visual_ = visual;
  return true;
}

void Screen::SetPalette(int attribute, int egaColour) {
  if (attribute < 0 || attribute > 15 || egaColour < -1 || egaColour > 63) {
    errors_.Raise(kErrIllegalFunction);
    return;
  }
  if (egaColour < 0 || palette_[attribute] == egaColour) return;
  palette_[attribute] = static_cast<uint8_t>(egaColour);
  Touch(0);
  Touch(1);
}

void Screen::ResetPalette() {
  if (palette_ == kDefaultPalette) return;
  palette_ = kDefaultPalette;
  Touch(0);
  Touch(1);
}

uint32_t Screen::Rgb(int index) const {
  if (mode_ == 2) return index != 0 ? 0xFFFFFFu : 0u;
  return EgaRgb(palette_[index & 15]);
}

int Screen::MapColour(int colour) const {
  if (mode_ == 2) return colour != 0 ? 1 : 0;
  return colour & 15;
}

void Screen::Touch(int page) { ++generation_[page & 1]; }

const uint8_t* Screen::Pixels(int page) const {
  FlushPage(page);
  return (page == 0 || page == 1) ? pages_[page].data() : nullptr;
}

uint64_t Screen::Generation(int page) const {
  FlushPage(page);
  return (page == 0 || page == 1) ? generation_[page] : 0;
}

double Screen::StandardAspect() const { return 4.0 / 3.0 * height_ / kWidth; }

void Screen::ClearAll() {
  DropPending(0);
  DropPending(1);
  for (int p = 0; p < 2; ++p) {
    std::fill(pages_[p].begin(), pages_[p].end(), 0);
    std::fill(mirror_[p].begin(), mirror_[p].end(), ' ');
    DirtyPage(p);
    Touch(p);
  }
  row_ = col_ = 1;
  regionTop_ = 1;
  regionBottom_ = rows_;
}

// --- text --------------------------------------------------------------

void Screen::Locate(int row, int col) {
  row_ = std::clamp(row, 1, rows_);
  col_ = std::clamp(col, 1, kCols);
}

void Screen::Color(int fg, int bg) {
  if (fg >= 0) fg_ = fg;
  if (bg >= 0) bg_ = bg;
}

void Screen::DirtyRows(int64_t yTop, int64_t yBottom) {
  // Graphics over a waiting row come after it, as they did when it was
  // drawn at once.
  if (yTop > yBottom) std::swap(yTop, yBottom);
  yTop = std::max<int64_t>(yTop, 0);
  yBottom = std::min<int64_t>(yBottom, height_ - 1);
  if (yTop > yBottom) return;  // nothing of it is on the page
  if (pendingMask_[active_]) FlushRows(yTop, yBottom);
  // Only the text rows under the drawing lose their printed cells: a
  // symbol on the map leaves the status rows as they were.
  uint32_t* gens = rowGen_[active_].data();
  for (int r = rowOfPixel_[static_cast<size_t>(yTop)], last = rowOfPixel_[static_cast<size_t>(yBottom)]; r <= last; ++r)
    ++gens[r];
}

void Screen::SetRowOfPixel() {
  for (size_t y = 0; y < rowOfPixel_.size(); ++y)
    rowOfPixel_[y] = static_cast<uint8_t>(std::min<size_t>(y / static_cast<size_t>(charHeight_), kMaxRows - 1));
}

void Screen::DirtyPage(int page) {
  for (uint32_t& g : rowGen_[page & 1]) ++g;
}

void Screen::PrintRow(int row, std::string_view text, int frameColour) {
  text = text.substr(0, std::min<size_t>(text.size(), kCols));
  if (row < 1 || row > rows_) {
    // Off the screen: drawn now, as Locate would have it.
    const int keepRow = row_, keepCol = col_;
    Locate(row, 1);
    Print(text);
    if (frameColour >= 0) Box(0, charHeight_ * (row - 1), kWidth - 1, charHeight_ * row - 1, frameColour);
    Locate(keepRow, keepCol);
    return;
  }
  // The cursor as Locate puts it back (a pending wrap at column 81 is lost).
  Locate(row_, col_);
  const uint64_t bit = uint64_t{1} << (row - 1);
  PendingRow& p = pending_[active_][row];
  // A waiting row that the new one covers whole is never seen: replace it.
  if ((pendingMask_[active_] & bit) && (text.size() < p.text.size() || (p.frame >= 0 && frameColour < 0)))
    FlushRow(active_, row);
  p.text.assign(text);
  p.fg = fg_;
  p.bg = bg_;
  p.frame = frameColour;
  pendingMask_[active_] |= bit;
  if (frameColour >= 0) {
    pen_.x = kWidth - 1;
    pen_.y = charHeight_ * row - 1;
  }
}

void Screen::FlushRow(int page, int row) {
  const uint64_t bit = uint64_t{1} << (row - 1);
  if (!(pendingMask_[page] & bit)) return;
  pendingMask_[page] &= ~bit;
  PendingRow& p = pending_[page][row];
  const int keepRow = row_, keepCol = col_, keepFg = fg_, keepBg = bg_, keepActive = active_;
  const DrawPen keepPen = pen_;
  active_ = page;
  fg_ = p.fg;
  bg_ = p.bg;
  row_ = row;
  col_ = 1;
  if (p.frame < 0) {
    Print(p.text);
  } else {
    // The frame covers the edges of the row's cells: a cell that showed the
    // same glyph under the same frame shows it again once the frame is
    // drawn, so the frame belongs to what the cell shows.
    frameKey_ = static_cast<uint32_t>(MapColour(p.frame) + 1) << 16;
    Print(p.text);
    frameKey_ = 0;
    uint32_t& rowGen = rowGen_[page][static_cast<size_t>(row - 1)];
    const uint32_t printed = rowGen;
    Box(0, charHeight_ * (row - 1), kWidth - 1, charHeight_ * row - 1, p.frame);
    const size_t first = static_cast<size_t>(row - 1) * kCols;
    for (size_t cell = first; cell < first + p.text.size(); ++cell)
      if (cellGen_[page][cell] == printed) cellGen_[page][cell] = rowGen;
  }
  active_ = keepActive;
  row_ = keepRow;
  col_ = keepCol;
  fg_ = keepFg;
  bg_ = keepBg;
  pen_ = keepPen;
}

void Screen::FlushRows(int64_t yTop, int64_t yBottom) {
  const int64_t first = std::max<int64_t>(yTop / charHeight_ + 1, 1);
  const int64_t last = std::min<int64_t>(yBottom / charHeight_ + 1, kMaxRows);
  if (first > last) return;
  // Only the rows that wait, from the top down.
  const uint64_t range = ((uint64_t{1} << (last - first + 1)) - 1) << (first - 1);
  for (uint64_t waiting; (waiting = pendingMask_[active_] & range) != 0;)
    FlushRow(active_, std::countr_zero(waiting) + 1);
}

void Screen::FlushPage(int page) const {
  if (page != 0 && page != 1) return;
  if (!pendingMask_[page]) return;
  auto* self = const_cast<Screen*>(this);
  for (int r = 1; r <= kMaxRows && self->pendingMask_[page]; ++r) self->FlushRow(page, r);
}

void Screen::DropPending(int page) { pendingMask_[page & 1] = 0; }

bool Screen::DrawGlyphs(int row, int col, std::string_view text) {
  if (pendingMask_[active_] & (uint64_t{1} << (row - 1))) FlushRow(active_, row);
  // What every cell of the run shares, found once.
  const uint32_t fgc = static_cast<uint32_t>(MapColour(fg_)), bgc = static_cast<uint32_t>(MapColour(bg_));
  const uint32_t keyBase = 0x80000000u | frameKey_ | fgc << 4 | bgc;
  const uint32_t gen = rowGen_[active_][static_cast<size_t>(row - 1)];
  const size_t first = static_cast<size_t>(row - 1) * kCols + (col - 1);
  uint32_t* keys = &cellKey_[active_][first];
  uint32_t* gens = &cellGen_[active_][first];
  uint8_t* text8 = &mirror_[active_][first];
  const Font& font = charHeight_ == 14 ? *font14_ : *font8_;
  const uint64_t ones = 0x0101010101010101ull;
  const uint64_t fg = ones * static_cast<uint8_t>(fgc);
  const uint64_t bg = ones * static_cast<uint8_t>(bgc);
  // bg ^ ((fg ^ bg) & mask) is the blend in one operation less.
  const uint64_t diff = fg ^ bg;
  const int glyphRows = std::min(charHeight_, font.Height());
  uint8_t* cellTop = Active() + static_cast<size_t>((row - 1) * charHeight_) * kWidth + (col - 1) * 8;
  bool drawn = false;
  for (size_t i = 0; i < text.size(); ++i, cellTop += 8) {
    const uint8_t ch = static_cast<uint8_t>(text[i]);
    const uint32_t key = keyBase | uint32_t{ch} << 8;
    if (keys[i] == key && gens[i] == gen) continue;
    keys[i] = key;
    gens[i] = gen;
    text8[i] = ch;
    drawn = true;
    const uint8_t* glyph = font.Rows(ch);
    uint8_t* dst = cellTop;
    auto rows = [&](int n) {
#pragma GCC unroll 16
      for (int y = 0; y < n; ++y) {
        const uint64_t v = bg ^ (diff & kExpand[glyph[y]]);
        std::memcpy(dst + static_cast<size_t>(y) * kWidth, &v, 8);
      }
    };
    // The two cell heights with a font of their own height, unrolled.
    if (glyphRows == 14 && charHeight_ == 14) {
      rows(14);
    } else if (glyphRows == 8 && charHeight_ == 8) {
      rows(8);
    } else {
      rows(glyphRows);
      for (int y = glyphRows; y < charHeight_; ++y) std::memcpy(dst + static_cast<size_t>(y) * kWidth, &bg, 8);
    }
  }
  return drawn;
}

void Screen::Print(std::string_view bytes) {
  bool drawn = false;
  while (!bytes.empty()) {
    if (col_ > kCols) NewLine();
    // The part of the text on this row.
    const size_t n = std::min(bytes.size(), static_cast<size_t>(kCols - col_ + 1));
    drawn |= DrawGlyphs(row_, col_, bytes.substr(0, n));
    col_ += static_cast<int>(n);
    bytes.remove_prefix(n);
  }
  // A text the cells already showed changes nothing a presenter shows.
  if (drawn) Touch(active_);
}

void Screen::NewLine() {
  col_ = 1;
  if (row_ == regionBottom_) {
    ScrollRegionUp();
  } else if (row_ < rows_) {
    ++row_;
  }
}

void Screen::ScrollRegionUp() {
  FlushRows(int64_t{regionTop_ - 1} * charHeight_, int64_t{regionBottom_} * charHeight_ - 1);
  uint8_t* page = Active();
  const size_t rowBytes = static_cast<size_t>(charHeight_) * kWidth;
  const int lines = regionBottom_ - regionTop_;
  uint8_t* top = page + (regionTop_ - 1) * rowBytes;
  // Row by row: the blocks never overlap, so each is a plain copy.
  for (int i = 0; i < lines; ++i) std::memcpy(top + i * rowBytes, top + (i + 1) * rowBytes, rowBytes);
  std::memset(top + lines * rowBytes, 0, rowBytes);
  uint8_t* text = &mirror_[active_][static_cast<size_t>(regionTop_ - 1) * kCols];
  if (lines > 0) std::memmove(text, text + kCols, static_cast<size_t>(lines) * kCols);
  std::memset(text + static_cast<size_t>(lines) * kCols, ' ', kCols);
  DirtyRows(int64_t{regionTop_ - 1} * charHeight_, int64_t{regionBottom_} * charHeight_ - 1);
  Touch(active_);
}

void Screen::SetPrintRegion(int top, int bottom) {
  if (top < 1 || bottom > rows_ || top > bottom) {
    errors_.Raise(kErrIllegalFunction);
    return;
  }
  regionTop_ = top;
  regionBottom_ = bottom;
}

void Screen::Cls() {
  DropPending(active_);
  std::fill(pages_[active_].begin(), pages_[active_].end(), 0);
  std::fill(mirror_[active_].begin(), mirror_[active_].end(), ' ');
  DirtyPage(active_);
  row_ = regionTop_;
  col_ = 1;
  Touch(active_);
}

std::string Screen::TextRow(int page, int row) const {
  FlushPage(page);
  if ((page != 0 && page != 1) || row < 1 || row > kMaxRows) return std::string();
  return std::string(reinterpret_cast<const char*>(&mirror_[page][static_cast<size_t>(row - 1) * kCols]), kCols);
}

std::string Screen::TextAt(int page, int row, int col, int len) const {
  std::string line = TextRow(page, row);
  if (line.empty() || len <= 0 || col > kCols) return std::string();
  const int64_t first = std::max(col, 1);
  const int64_t last = std::min<int64_t>(int64_t{col} + len - 1, kCols);
  if (last < first) return std::string();
  return line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

// --- graphics ----------------------------------------------------------

void Screen::PutClipped(int x, int y, int colour) {
  DirtyRows(y, y);
  pages_[active_][static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(colour);
}

void Screen::PSet(int x, int y, int colour) {
  pen_.x = x;
  pen_.y = y;
  pen_.colour = colour;
  if (x < 0 || y < 0 || x >= kWidth || y >= height_) return;
  PutClipped(x, y, MapColour(colour));
  Touch(active_);
}

int Screen::Point(int x, int y) const {
  if (x < 0 || y < 0 || x >= kWidth || y >= height_) return -1;
  // Only a row waiting over this pixel changes what it reads.
  if (pendingMask_[active_]) const_cast<Screen*>(this)->FlushRows(y, y);
  return pages_[active_][static_cast<size_t>(y) * kWidth + x];
}

void Screen::RasterLine(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t style,
                        unsigned& phase) {
  if (x1 >= 0 && x1 < kWidth && x2 >= 0 && x2 < kWidth && y1 >= 0 && y1 < height_ && y2 >= 0 && y2 < height_) {
    // All of it on the page, as nearly every line is: the walk below from
    // its first step, without the clipping.
    const int dx = x2 - x1, dy = y2 - y1;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int dMajor = xMajor ? std::abs(dx) : std::abs(dy), dMinor = xMajor ? std::abs(dy) : std::abs(dx);
    const unsigned startPhase = phase;
    phase += static_cast<unsigned>(dMajor) + 1;
    DirtyRows(y1, y2);
    uint8_t* p = Active() + y1 * kWidth + x1;
    const ptrdiff_t stepX = dx < 0 ? -1 : 1, stepY = dy < 0 ? -kWidth : kWidth;
    const ptrdiff_t stepMajor = xMajor ? stepX : stepY, stepMinor = xMajor ? stepY : stepX;
    if (style == 0xFFFF && dMinor == 0) {
      if (xMajor) {
        std::memset(Active() + y1 * kWidth + std::min(x1, x2), colour, static_cast<size_t>(dMajor) + 1);
      } else {
        for (int k = 0; k <= dMajor; ++k, p += stepMajor) *p = colour;
      }
    } else {
      int err = dMajor;
      unsigned bit = startPhase;
      for (int k = 0;; ++k, ++bit) {
        if (style == 0xFFFF || ((style >> (15 - (bit & 15))) & 1)) *p = colour;
        if (k == dMajor) break;
        p += stepMajor;
        err += 2 * dMinor;
        if (err >= 2 * dMajor) {
          err -= 2 * dMajor;
          p += stepMinor;
        }
      }
    }
    Touch(active_);
    return;
  }
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t major1 = xMajor ? x1 : y1, minor1 = xMajor ? y1 : x1;
  const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const LineSteps steps{std::llabs(xMajor ? dx : dy), std::llabs(xMajor ? dy : dx)};
  const int64_t majorLimit = xMajor ? kWidth : height_, minorLimit = xMajor ? height_ : kWidth;
  const int64_t count = steps.dMajor + 1;
  const unsigned startPhase = phase;
  phase += static_cast<unsigned>(count);

  const bool onPage = x1 >= 0 && x1 < kWidth && x2 >= 0 && x2 < kWidth && y1 >= 0 && y1 < height_ &&
                      y2 >= 0 && y2 < height_;
  // Steps whose pixel is on the page: the major axis bounds them directly,
  // the minor one (monotone in k) by bisection.
  auto onMajor = [&](int64_t k) { int64_t m = major1 + sMajor * k; return m >= 0 && m < majorLimit; };
  auto minorAt = [&](int64_t k) { return minor1 + sMinor * steps.MinorAt(k); };
  int64_t k0 = 0, k1 = count - 1;
  if (onPage) {
    // the whole line, the common case
  } else if (sMajor > 0) {
    k0 = std::max<int64_t>(k0, -major1);
    k1 = std::min<int64_t>(k1, majorLimit - 1 - major1);
  } else {
    k0 = std::max<int64_t>(k0, major1 - (majorLimit - 1));
    k1 = std::min<int64_t>(k1, major1);
  }
  if (k0 > k1 || !onMajor(k0)) return;
  auto minorOk = [&](int64_t k) { int64_t m = minorAt(k); return m >= 0 && m < minorLimit; };
  if (!onPage && (!minorOk(k0) || !minorOk(k1))) {
    // The minor coordinate moves one way; the on-page steps are one stretch
    // whose ends the bisections find (first step not before the page, last
    // step not past it).
    auto before = [&](int64_t k) { int64_t m = minorAt(k); return sMinor > 0 ? m < 0 : m >= minorLimit; };
    auto past = [&](int64_t k) { int64_t m = minorAt(k); return sMinor > 0 ? m >= minorLimit : m < 0; };
    int64_t lo = k0, hi = k1 + 1;
    while (lo < hi) {
      int64_t mid = lo + (hi - lo) / 2;
      if (before(mid)) lo = mid + 1; else hi = mid;
    }
    int64_t first = lo;
    lo = first;
    hi = k1 + 1;
    while (lo < hi) {
      int64_t mid = lo + (hi - lo) / 2;
      if (!past(mid)) lo = mid + 1; else hi = mid;
    }
    k0 = first;
    k1 = lo - 1;
    if (k0 > k1) return;
  }

  // Walk the stretch with the usual error term, from step k0.
  const int64_t twoMajor = 2 * steps.dMajor, twoMinor = 2 * steps.dMinor;
  int64_t err = steps.dMajor;
  int64_t minor0 = minor1;
  if (k0 > 0) {
    __int128 num = static_cast<__int128>(2 * k0) * steps.dMinor + steps.dMajor;
    err = static_cast<int64_t>(num % twoMajor);
    minor0 = minorAt(k0);
  }
  const int64_t major0 = major1 + sMajor * k0;
  const int64_t x0 = xMajor ? major0 : minor0, y0 = xMajor ? minor0 : major0;
  const ptrdiff_t stepMajor = xMajor ? sMajor : sMajor * kWidth;
  const ptrdiff_t stepMinor = xMajor ? sMinor * kWidth : sMinor;
  // A whole line ends at its end point; only a clipped one needs the step.
  DirtyRows(y0, onPage && k1 == count - 1 ? y2 : xMajor ? minorAt(k1) : major1 + sMajor * k1);
  uint8_t* p = Active() + y0 * kWidth + x0;
  if (style == 0xFFFF && steps.dMinor == 0) {
    // Solid and straight, the frames and boxes of every screen: a span.
    const int64_t n = k1 - k0 + 1;
    if (xMajor) {
      std::memset(sMajor > 0 ? p : p - (n - 1), colour, static_cast<size_t>(n));
    } else {
      for (int64_t k = 0; k < n; ++k, p += stepMajor) *p = colour;
    }
    Touch(active_);
    return;
  }
  unsigned bit = startPhase + static_cast<unsigned>(k0);
  for (int64_t k = k0; k <= k1; ++k, ++bit) {
    if (style == 0xFFFF || ((style >> (15 - (bit & 15))) & 1)) *p = colour;
    if (k == k1) break;
    p += stepMajor;
    err += twoMinor;
    if (err >= twoMajor) {
      err -= twoMajor;
      p += stepMinor;
    }
  }
  Touch(active_);
}

void Screen::Line(int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  unsigned phase = 0;
  RasterLine(x1, y1, x2, y2, static_cast<uint8_t>(MapColour(colour)), style, phase);
  pen_.x = x2;
  pen_.y = y2;
}

void Screen::Box(int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  const uint8_t c = static_cast<uint8_t>(MapColour(colour));
  unsigned phase = 0;
  pen_.x = x2;
  pen_.y = y2;
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  // One pass round the edge, each pixel once, so the style runs on.
  RasterLine(left, top, right, top, c, style, phase);
  if (bottom == top) return;
  RasterLine(right, top + 1, right, bottom, c, style, phase);
  if (right == left) return;
  RasterLine(right - 1, bottom, left, bottom, c, style, phase);
  if (bottom - 1 >= top + 1) RasterLine(left, bottom - 1, left, top + 1, c, style, phase);
}

void Screen::FillBox(int x1, int y1, int x2, int y2, int colour) {
  pen_.x = x2;
  pen_.y = y2;
  int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), kWidth - 1);
  int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), height_ - 1);
  if (left > right || top > bottom) return;
  const uint8_t c = static_cast<uint8_t>(MapColour(colour));
  DirtyRows(top, bottom);
  for (int y = top; y <= bottom; ++y) {
    std::memset(Active() + static_cast<size_t>(y) * kWidth + left, c, right - left + 1);
  }
  Touch(active_);
}

void Screen::Circle(double cx, double cy, double radius, int colour, double start, double end,
                    double aspect) {
  if (!std::isfinite(cx) || !std::isfinite(cy)) return;
  pen_.x = cx;
  pen_.y = cy;
  if (!(radius >= 0) || radius > kMaxRadius) return;
  if (std::fabs(cx) > 1e9 || std::fabs(cy) > 1e9) return;  // too far off for any radius to reach
  if (!(aspect > 0) || std::isinf(aspect)) aspect = StandardAspect();
  const double rxf = aspect > 1 ? radius / aspect : radius;
  const double ryf = aspect > 1 ? radius : radius * aspect;
  const int64_t rx = RoundHalfAway(rxf), ry = RoundHalfAway(ryf);
  const int64_t ox = RoundHalfAway(cx), oy = RoundHalfAway(cy);
  const uint8_t c = static_cast<uint8_t>(MapColour(colour));

  bool radiusStart = false, radiusEnd = false;
  auto angle = [](double a, double fallback, bool& radiusLine) {
    if (a == kFull || !std::isfinite(a)) return fallback;
    if (a < 0) {
      radiusLine = true;
      a = -a;
    }
    return a > kTwoPi ? std::fmod(a, kTwoPi) : a;
  };
  const double a0 = angle(start, 0, radiusStart);
  const double a1 = angle(end, kTwoPi, radiusEnd);
  const bool full = a0 == 0 && a1 == kTwoPi;

  // Parametric angle of an offset from the centre, 0..2pi anticlockwise.
  auto inArc = [&](int64_t px, int64_t py) {
    if (full) return true;
    double t = std::atan2(-static_cast<double>(py) * static_cast<double>(std::max<int64_t>(rx, 1)),
                          static_cast<double>(px) * static_cast<double>(std::max<int64_t>(ry, 1)));
    if (t < 0) t += kTwoPi;
    return a0 <= a1 ? (t >= a0 && t <= a1) : (t >= a0 || t <= a1);
  };
  DirtyRows(oy - ry, oy + ry);
  uint8_t* page = Active();
  auto plot = [&](int64_t px, int64_t py) {
    int64_t x = ox + px, y = oy + py;
    if (x < 0 || y < 0 || x >= kWidth || y >= height_ || !inArc(px, py)) return;
    page[y * kWidth + x] = c;
  };
  auto plot4 = [&](int64_t x, int64_t y) {
    plot(x, y);
    if (x != 0) plot(-x, y);
    if (y != 0) plot(x, -y);
    if (x != 0 && y != 0) plot(-x, -y);
  };

  const bool offPage = ox + rx < 0 || ox - rx >= kWidth || oy + ry < 0 || oy - ry >= height_;
  const bool wholeOnPage = ox - rx >= 0 && ox + rx < kWidth && oy - ry >= 0 && oy + ry < height_;
  if (offPage) {
    // nothing of the curve shows; radius lines may still cross the page
  } else if (full && wholeOnPage && rx < CircleCache::kSize && ry < CircleCache::kSize) {
    // A symbol's small circle: the same pixels from the curve walked once.
    std::vector<int32_t>& offsets = circles_->offsets[static_cast<size_t>(rx * CircleCache::kSize + ry)];
    if (offsets.empty()) {
      WalkEllipse(rx, ry, rx, ry, [&](int64_t x, int64_t y) {
        offsets.push_back(static_cast<int32_t>(y * kWidth + x));
        if (x != 0) offsets.push_back(static_cast<int32_t>(y * kWidth - x));
        if (y != 0) offsets.push_back(static_cast<int32_t>(-y * kWidth + x));
        if (x != 0 && y != 0) offsets.push_back(static_cast<int32_t>(-y * kWidth - x));
      });
    }
    uint8_t* centre = page + oy * kWidth + ox;
    for (int32_t o : offsets) centre[o] = c;
  } else {
    // Offsets beyond these are off the page on both sides: a circle far
    // larger than the page stops walking there.
    const int64_t xReach = std::max(std::abs(ox), std::abs(kWidth - 1 - ox));
    const int64_t yReach = std::max(std::abs(oy), std::abs(height_ - 1 - oy));
    WalkEllipse(rx, ry, xReach, yReach, plot4);
  }
  auto radiusTo = [&](double a) {
    unsigned phase = 0;
    int64_t ex = ox + std::llround(static_cast<double>(rx) * std::cos(a));
    int64_t ey = oy - std::llround(static_cast<double>(ry) * std::sin(a));
    RasterLine(static_cast<int>(ox), static_cast<int>(oy), static_cast<int>(ex), static_cast<int>(ey), c,
               0xFFFF, phase);
  };
  if (radiusStart) radiusTo(a0);
  if (radiusEnd) radiusTo(a1);
  Touch(active_);
}

void Screen::Paint(int x, int y, int fill, int border) {
  FlushPage(active_);  // the fill reads the page
  if (x < 0 || y < 0 || x >= kWidth || y >= height_) return;
  uint8_t* page = Active();
  const uint8_t f = static_cast<uint8_t>(MapColour(fill));
  const uint8_t b = static_cast<uint8_t>(MapColour(border));
  size_t cells = FloodSearch(
      kWidth, height_, x, y,
      [&](int px, int py) { return page[static_cast<size_t>(py) * kWidth + px] != b; },
      [&](int x0, int x1, int py) { std::memset(page + static_cast<size_t>(py) * kWidth + x0, f, x1 - x0 + 1); });
  if (cells) {
    DirtyPage(active_);
    Touch(active_);
  }
}

bool Screen::PaintWithin(int x, int y, int fill, int border, int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, kWidth - 1);
  y1 = std::min(y1, height_ - 1);
  if (x0 > x1 || y0 > y1 || x < x0 || x > x1 || y < y0 || y > y1) return false;
  DirtyRows(y0, y1);  // also draws the rows waiting in the window, which the fill reads
  uint8_t* page = Active();
  const uint8_t f = static_cast<uint8_t>(MapColour(fill));
  const uint8_t b = static_cast<uint8_t>(MapColour(border));
  int lastX = 0, lastY = 0;
  auto paint = [&](int a, int e, int py) {
    std::memset(page + static_cast<size_t>(py + y0) * kWidth + a + x0, f, e - a + 1);
    lastX = e + x0;
    lastY = py + y0;
  };
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  const size_t cells =
      w <= 64 ? FloodSearchNarrow(
                    w, h, x - x0, y - y0,
                    [&](int py) { return NotColour(page + static_cast<size_t>(py + y0) * kWidth + x0, w, b); },
                    paint)
              : FloodSearch(
                    w, h, x - x0, y - y0,
                    [&](int px, int py) { return page[static_cast<size_t>(py + y0) * kWidth + px + x0] != b; },
                    paint);
  if (!cells) return false;
  pen_.x = lastX;
  pen_.y = lastY;
  Touch(active_);
  return true;
}

struct Screen::SegmentTarget : DrawTarget {
  Screen& s;
  explicit SegmentTarget(Screen& screen) : s(screen) {}
  void Segment(int x1, int y1, int x2, int y2, int colour) override {
    unsigned phase = 0;
    s.RasterLine(x1, y1, x2, y2, static_cast<uint8_t>(s.MapColour(colour)), 0xFFFF, phase);
  }
};

bool Screen::Draw(std::string_view commands) {
  SegmentTarget target(*this);
  if (commands.size() > ProgramCache::kMaxText) return RunDrawCommands(commands, pen_, target);
  auto& cache = programs_->programs;
  auto it = cache.find(commands);
  if (it == cache.end()) {
    if (cache.size() >= ProgramCache::kMaxEntries) cache.clear();
    it = cache.emplace(std::string(commands), CompileDrawCommands(commands)).first;
  }
  return Draw(it->second);
}

bool Screen::Draw(const DrawProgram& program) {
  using Op = DrawProgram::Op;
  // Turned moves, and moves from a pen between pixels, go the general way;
  // the others (nearly every picture) are the same moves and segments as
  // RunDrawProgram's, without a call per segment and per rounding.
  bool turned = pen_.angle % 360 != 0;
  for (const Op& op : program.ops) turned |= op.kind == Op::kAngle && op.a % 360 != 0;
  if (!turned && pen_.x == std::trunc(pen_.x) && pen_.y == std::trunc(pen_.y) && std::fabs(pen_.x) < 1e9 &&
      std::fabs(pen_.y) < 1e9 && program.ops.size() < (size_t{1} << 20)) {
    // From a whole pixel (a symbol's anchor) every place is a whole pixel:
    // the same sums in whole numbers, exact as the doubles are here.
    auto pixel = [](int64_t v) {
      return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    int64_t x = static_cast<int64_t>(pen_.x), y = static_cast<int64_t>(pen_.y);
    int colour = pen_.colour, angle = pen_.angle;
    for (const Op& op : program.ops) {
      if (op.kind == Op::kColour) {
        colour = op.a;
        continue;
      }
      if (op.kind == Op::kAngle) {
        angle = op.a;
        continue;
      }
      const int64_t fromX = x, fromY = y;
      if (op.absolute) {
        x = op.a;
        y = op.b;
      } else {
        x += op.a;
        y += op.b;
      }
      if (!op.noDraw) {
        unsigned phase = 0;
        RasterLine(pixel(fromX), pixel(fromY), pixel(x), pixel(y), static_cast<uint8_t>(MapColour(colour)), 0xFFFF,
                   phase);
      }
      if (op.returnAfter) {
        x = fromX;
        y = fromY;
      }
    }
    pen_.x = static_cast<double>(x);
    pen_.y = static_cast<double>(y);
    pen_.colour = colour;
    pen_.angle = angle;
    return program.complete;
  }
  SegmentTarget target(*this);
  return RunDrawProgram(program, pen_, target);
}

Sprite Screen::Get(int x1, int y1, int x2, int y2) const {
  FlushPage(active_);
  Sprite s;
  int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), kWidth - 1);
  int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), height_ - 1);
  if (left > right || top > bottom) return s;
  s.w = right - left + 1;
  s.h = bottom - top + 1;
  s.pixels.reserve(static_cast<size_t>(s.w) * s.h);
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* row = pages_[active_].data() + static_cast<size_t>(y) * kWidth + left;
    s.pixels.insert(s.pixels.end(), row, row + s.w);
  }
  return s;
}

void Screen::PutXor(int x, int y, const Sprite& sprite) {
  if (sprite.w <= 0 || sprite.h <= 0) return;
  // A sprite whose size does not match its pixels puts only what it has.
  const int64_t rows = std::min<int64_t>(sprite.h, static_cast<int64_t>(sprite.pixels.size()) / sprite.w);
  const int x0 = std::max(x, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{x} + sprite.w, kWidth);
  const int y0 = std::max(y, 0);
  const int64_t y1 = std::min<int64_t>(int64_t{y} + rows, height_);
  if (x0 >= x1 || y0 >= y1) return;
  const uint8_t mask = mode_ == 2 ? 1 : 15;
  DirtyRows(y0, y1 - 1);
  uint8_t* page = Active();
  for (int64_t py = y0; py < y1; ++py) {
    const uint8_t* src = sprite.pixels.data() + (py - y) * sprite.w + (x0 - int64_t{x});
    uint8_t* dst = page + py * kWidth;
    for (int64_t px = x0; px < x1; ++px) dst[px] ^= *src++ & mask;
  }
  Touch(active_);
}

}  // namespace lork::platform
