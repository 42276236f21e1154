/*
 * Turns a PSF console font file into a table of 256 one-byte-wide glyphs, one per PC character
 * code. The file is read into memory, its header is checked, and its Unicode table, if it has one,
 * becomes a map from code point to glyph. Loading then looks up each character's code point in
 * that map and copies the rows over a placeholder box drawn beforehand. A missing or damaged file
 * therefore still gives a usable font, made of boxes.
 */
#include "platform/font.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/cp437.h"

namespace lork::platform {

namespace {

// Console fonts are a few kilobytes; anything far larger is not one.
constexpr size_t kMaxFileBytes = 4u << 20;

// gzread passes a file that is not compressed through unchanged, so plain fonts load too. An
// unopened or oversized file gives an empty result, which ParsePsf refuses.
std::vector<uint8_t> ReadGzip(const std::string& path) {
  std::vector<uint8_t> data;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return data;
  uint8_t buf[16384];
  for (;;) {
    int n = gzread(f, buf, sizeof buf);
    if (n <= 0) break;
    data.insert(data.end(), buf, buf + n);
    if (data.size() > kMaxFileBytes) {
      data.clear();
      break;
    }
  }
  gzclose(f);
  return data;
}

// The top byte is widened first, since shifting a value of 0x80 or more by 24 would overflow int.
uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// What a parsed font file holds: glyph bitmaps and the code points of each.
struct PsfFile {
  int height = 0;
  int bytesPerRow = 1;
  size_t glyphBytes = 0;
  size_t count = 0;
  // Points into the buffer given to ParsePsf, which must outlive this struct.
  const uint8_t* glyphs = nullptr;
  std::unordered_map<char32_t, size_t> glyphOf;  // first glyph for a code point
  bool hasTable = false;
};

// emplace leaves an existing entry alone, so the lowest glyph claiming a code point wins.
void Note(PsfFile& psf, char32_t cp, size_t glyph) { psf.glyphOf.emplace(cp, glyph); }

// Units are 16-bit little-endian: 0xFFFF moves on to the next glyph, and 0xFFFE starts sequences,
// ignored up to that point because they stand for several code points together.
void ReadTable1(PsfFile& psf, const uint8_t* p, const uint8_t* end) {
  size_t glyph = 0;
  bool sequence = false;
  for (; p + 1 < end && glyph < psf.count; p += 2) {
    unsigned v = p[0] | (p[1] << 8);
    if (v == 0xFFFF) {
      ++glyph;
      sequence = false;
    } else if (v == 0xFFFE) {
      sequence = true;
    } else if (!sequence) {
      Note(psf, v, glyph);
    }
  }
}

void ReadTable2(PsfFile& psf, const uint8_t* p, const uint8_t* end) {
  size_t glyph = 0;
  bool sequence = false;
  while (p < end && glyph < psf.count) {
    uint8_t b = *p;
    if (b == 0xFF) {
      ++glyph;
      sequence = false;
      ++p;
      continue;
    }
    if (b == 0xFE) {
      sequence = true;
      ++p;
      continue;
    }
    // One UTF-8 character; a broken one is skipped byte by byte.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || p + len > end) {
      ++p;
      continue;
    }
    // Keeps the lead byte's payload bits: E2 96 BA gives 2, then 0x96, then 0x25BA.
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    bool ok = true;
    for (int i = 1; i < len; ++i) {
      if ((p[i] & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (ok && !sequence) Note(psf, cp, glyph);
    // Stepping one byte past a broken character keeps a 0xFF inside it visible, so later glyphs
    // stay aligned.
    p += ok ? len : 1;
  }
}

bool ParsePsf(const std::vector<uint8_t>& d, PsfFile& psf) {
  const uint8_t* base = d.data();
  const uint8_t* end = base + d.size();
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    uint8_t mode = d[2];
    psf.height = d[3];
    psf.bytesPerRow = 1;
    psf.glyphBytes = psf.height;
    psf.count = (mode & 1) ? 512 : 256;
    size_t need = 4 + psf.count * psf.glyphBytes;
    if (psf.height == 0 || d.size() < need) return false;
    psf.glyphs = base + 4;
    psf.hasTable = (mode & 6) != 0;
    if (psf.hasTable) ReadTable1(psf, base + need, end);
    return true;
  }
  if (d.size() >= 32 && Le32(base) == 0x864AB572u) {
    uint32_t headerSize = Le32(base + 8), flags = Le32(base + 12), count = Le32(base + 16);
    uint32_t charSize = Le32(base + 20), height = Le32(base + 24), width = Le32(base + 28);
    if (height == 0 || height > 255 || width == 0 || width > 64 || count == 0 || count > 65536) return false;
    uint32_t bytesPerRow = (width + 7) / 8;
    // The bounds above keep this product small; a width of 9 and height of 16 need 2 * 16 = 32
    // bytes.
    if (charSize < bytesPerRow * height || charSize > 64 * 255) return false;
    // Summed in 64 bits, as a huge headerSize could wrap 32 bits and pass the size check.
    uint64_t need = uint64_t{headerSize} + uint64_t{count} * charSize;
    if (headerSize < 32 || need > d.size()) return false;
    psf.height = static_cast<int>(height);
    psf.bytesPerRow = static_cast<int>(bytesPerRow);
    psf.glyphBytes = charSize;
    psf.count = count;
    psf.glyphs = base + headerSize;
    psf.hasTable = (flags & 1) != 0;
    if (psf.hasTable) ReadTable2(psf, base + need, end);
    return true;
  }
  return false;
}

// Near look-alikes for code points some console fonts lack.
char32_t Alternate(char32_t cp) {
  switch (cp) {
    case 0x0000: return 0x0020;  // NUL shows blank
    case 0x25BA: return 0x25B6;  // right-pointing pointer -> triangle
    case 0x25C4: return 0x25C0;  // left-pointing pointer -> triangle
    case 0x2261: return 0x039E;  // identical-to -> three bars
    default: return 0;
  }
}

}  // namespace

Font::Font(int height)
    : height_(std::clamp(height, 1, kMaxHeight)), rows_(256 * static_cast<size_t>(height_), 0) {
  for (int ch = 0; ch < 256; ++ch) SetBox(static_cast<uint8_t>(ch));
}

// At height 8, rows 1 and 6 are 0x7E, rows 2 to 5 are 0x42, and the outer rows stay blank. Below 4
// rows the cell is left empty.
void Font::SetBox(uint8_t ch) {
  uint8_t* r = &rows_[static_cast<size_t>(ch) * height_];
  std::memset(r, 0, height_);
  if (height_ < 4) return;
  r[1] = r[height_ - 2] = 0x7E;
  for (int y = 2; y < height_ - 2; ++y) r[y] = 0x42;
}

Font Font::Load(const std::string& path, int height) {
  Font font(height);
  std::vector<uint8_t> data = ReadGzip(path);
  PsfFile psf;
  if (!ParsePsf(data, psf)) return font;
  font.loaded_ = true;
  const auto& table = Cp437Table();
  for (int ch = 0; ch < 256; ++ch) {
    // psf.count means no glyph was found; such a character keeps its box.
    size_t glyph = psf.count;
    if (!psf.hasTable) {
      glyph = static_cast<size_t>(ch);  // a font without a table is in PC order
    } else {
      auto it = psf.glyphOf.find(table[ch]);
      if (it == psf.glyphOf.end()) {
        if (char32_t alt = Alternate(table[ch])) it = psf.glyphOf.find(alt);
      }
      if (it != psf.glyphOf.end()) glyph = it->second;
    }
    uint8_t* dst = &font.rows_[static_cast<size_t>(ch) * font.height_];
    if (glyph >= psf.count) {
      if (ch == 0) {  // NUL is blank on the PC even without a space glyph
        std::memset(dst, 0, font.height_);
        font.present_[0] = true;
      }
      continue;
    }
    const uint8_t* src = psf.glyphs + glyph * psf.glyphBytes;
    // A taller font loses its bottom rows, and a shorter one leaves blank rows below.
    int rows = std::min(font.height_, psf.height);
    std::memset(dst, 0, font.height_);
    // Only the first byte of each row is taken, so wider glyphs keep just their left eight pixels.
    for (int y = 0; y < rows; ++y) dst[y] = src[static_cast<size_t>(y) * psf.bytesPerRow];
    font.present_[ch] = true;
  }
  return font;
}

std::string Font::Directory() {
  const char* dir = std::getenv("LORK_FONT_DIR");
  return (dir && *dir) ? dir : kDefaultDir;
}

// Each size loads once, on first use, so later changes to LORK_FONT_DIR don't affect it. A height
// of 16 still gets the 14-row font.
const Font& Font::Standard(int height) {
  auto load = [](const char* file, int h) { return Load(Directory() + "/" + file, h); };
  if (height >= 14) {
    static const Font font14 = load("Uni2-VGA14.psf.gz", 14);
    return font14;
  }
  static const Font font8 = load("Uni2-VGA8.psf.gz", 8);
  return font8;
}

}  // namespace lork::platform
