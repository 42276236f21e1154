// Text glyphs for the screen: 8 pixels wide, 14 or 8 rows, one byte per
// pixel row (bit 7 leftmost), indexed by code-page-437 byte.
//
// The glyphs come from the system's console fonts (gzip-compressed PSF,
// version 1 or 2) through their Unicode tables, so no font data lives in
// this program. A byte the font cannot show, or a font that cannot be read,
// draws as a hollow box.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace lork::platform {

class Font {
 public:
  static constexpr int kMaxHeight = 32;
  static constexpr const char* kDefaultDir = "/usr/share/consolefonts";

  // Reads the font at `path` and fits its glyphs to `height` rows (cut or
  // padded at the bottom). Never fails: what cannot be read becomes boxes.
  static Font Load(const std::string& path, int height);
  // The process-wide font of 14 rows (Uni2-VGA14) or 8 rows (Uni2-VGA8),
  // read once from $LORK_FONT_DIR, else from the system's font folder.
  static const Font& Standard(int height);
  // Where the standard fonts are read from: $LORK_FONT_DIR when set.
  static std::string Directory();

  int Height() const { return height_; }
  const uint8_t* Rows(uint8_t ch) const { return &rows_[static_cast<size_t>(ch) * height_]; }
  bool Loaded() const { return loaded_; }
  // False when a hollow box stands in for the byte's glyph.
  bool HasGlyph(uint8_t ch) const { return present_[ch]; }

 private:
  explicit Font(int height);
  void SetBox(uint8_t ch);

  int height_;
  std::vector<uint8_t> rows_;  // 256 glyphs of height_ rows
  std::bitset<256> present_;
  bool loaded_ = false;
};

}  // namespace lork::platform
