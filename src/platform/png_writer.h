// Pictures and text of a screen page as files: the snapshots of headless
// runs and the golden images of snapshot tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lork::platform {

class Screen;

// An 8-bit RGB picture, row by row, 3 bytes a pixel.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const;  // 0xRRGGBB
};

// A page as the display shows it: 640 x Height(), colours through the
// current palette. Empty for a page that does not exist.
RgbImage PageImage(const Screen& screen, int page);

// Written under a temporary name and renamed, so a reader never sees half a
// file. False (nothing left behind) when the page or the file fails.
bool WritePng(const Screen& screen, int page, const std::string& path);
bool WritePng(const RgbImage& image, const std::string& path);
// "libpng 1.6.x" of the library the program runs with.
std::string PngLibraryVersion();
// The page's text mirror: TextRows() lines of 80 bytes, trailing blanks
// kept, LF line ends.
bool WriteScreenText(const Screen& screen, int page, const std::string& path);

// Any PNG, converted to 8-bit RGB; nullopt when it cannot be read.
std::optional<RgbImage> ReadPng(const std::string& path);

struct PngComparison {
  bool same = false;
  long differing = 0;           // pixels that differ (all, on a size mismatch)
  int firstX = -1, firstY = -1;  // first differing pixel, row by row
  std::string message;          // empty when same
};

// Compares a page with a golden PNG. On a mismatch writes NAME.actual.png,
// NAME.expected.png (when readable) and NAME.diff.png (differing pixels
// red over a dimmed picture) into `outDir`, NAME being the golden file's
// stem, and says so in the message.
PngComparison ComparePng(const Screen& screen, int page, const std::string& goldenPath,
                         const std::string& outDir);
// The same for two pictures, writing nothing.
PngComparison CompareImages(const RgbImage& actual, const RgbImage& expected);

}  // namespace lork::platform
