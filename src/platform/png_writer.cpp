/*
 * Turns a screen page into an RGB image or plain text, writes it to disk and compares it with a
 * stored picture. PageImage resolves the palette, and the PNG writer and the comparison both work
 * on its result. Both writers fill a temporary file first and let Publish rename it onto the
 * target, so a failed write leaves an existing target as it was. ComparePng joins the parts: it
 * draws the page, reads the expected picture, compares, and writes pictures out only when they do
 * not match.
 */
#include "platform/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/screen.h"

namespace lork::platform {

namespace {

// A name beside the target that no other writer in this process or another
// one picks at the same time.
std::string TempName(const std::string& path) {
  // The process id separates processes and the atomic counter separates threads. The name only
  // extends `path`, so the file lies in the target's folder and the rename need not cross file
  // systems.
  static std::atomic<unsigned> counter{0};
  return path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// A POSIX rename replaces the target in one step, so a reader finds the old file or the new one,
// never half of one. If it fails, the temporary file is removed.
bool Publish(const std::string& temp, const std::string& path) {
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

// Gives 0xRRGGBB without a range check, so the caller must keep x and y inside the image. Pixel
// (1, 0) starts at byte 3.
uint32_t RgbImage::At(int x, int y) const {
  size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

RgbImage PageImage(const Screen& screen, int page) {
  RgbImage img;
  // A page that does not exist or has no pixels leaves `rgb` empty, and WritePng refuses such an
  // image.
  if (page < 0 || page > 1) return img;
  const uint8_t* px = screen.Pixels(page);
  if (!px) return img;
  img.width = Screen::kWidth;
  img.height = screen.Height();
  // The 16 colours are looked up once for the page instead of once per pixel; the mask with 15
  // below keeps each index inside this table.
  std::array<uint32_t, 16> lut{};
  for (int i = 0; i < 16; ++i) lut[i] = screen.Rgb(i);
  img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
  for (size_t i = 0, n = static_cast<size_t>(img.width) * img.height; i < n; ++i) {
    uint32_t c = lut[px[i] & 15];
    img.rgb[i * 3] = static_cast<uint8_t>(c >> 16);
    img.rgb[i * 3 + 1] = static_cast<uint8_t>(c >> 8);
    img.rgb[i * 3 + 2] = static_cast<uint8_t>(c);
  }
  return img;
}

bool WritePng(const RgbImage& image, const std::string& path) {
  // libpng reads width * height * 3 bytes through a bare pointer, so a buffer of another size must
  // be stopped here.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) {
    return false;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  std::string temp = TempName(path);
  // The row stride of 0 tells libpng that the rows are packed without padding.
  int ok = png_image_write_to_file(&png, temp.c_str(), 0, image.rgb.data(), 0, nullptr);
  png_image_free(&png);
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return false;
  }
  return Publish(temp, path);
}

bool WritePng(const Screen& screen, int page, const std::string& path) {
  return WritePng(PageImage(screen, page), path);
}

bool WriteScreenText(const Screen& screen, int page, const std::string& path) {
  if (page < 0 || page > 1 || !screen.Pixels(page)) return false;
  std::string text;
  for (int row = 1; row <= screen.TextRows(); ++row) {
    std::string line = screen.TextRow(page, row);
    // Pads or cuts each row to kCols bytes, so the lines of the file are of equal length.
    line.resize(Screen::kCols, ' ');
    text += line;
    text += '\n';
  }
  std::string temp = TempName(path);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the last bytes, so a full disk may show in the stream state only now; the
    // check has to come after it.
    out.close();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  return Publish(temp, path);
}

std::optional<RgbImage> ReadPng(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  // Reads only the header, so the size can be checked before memory is taken for the pixels.
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  // Pictures beyond any screen are refused rather than allocated.
  if (png.width == 0 || png.height == 0 || png.width > 8192 || png.height > 8192) {
    png_image_free(&png);
    return std::nullopt;
  }
  // Asks libpng to convert to 8-bit RGB whatever the file stores, so the pixels can be compared
  // directly with those of PageImage.
  png.format = PNG_FORMAT_RGB;
  RgbImage img;
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  img.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, img.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return img;
}

PngComparison CompareImages(const RgbImage& actual, const RgbImage& expected) {
  PngComparison r;
  if (actual.width != expected.width || actual.height != expected.height) {
    // With different sizes no pixels can be paired, so all of the actual image counts as
    // differing.
    r.differing = static_cast<long>(actual.width) * actual.height;
    r.firstX = r.firstY = 0;
    r.message = "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
                ", expected " + std::to_string(expected.width) + "x" + std::to_string(expected.height);
    return r;
  }
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (actual.At(x, y) == expected.At(x, y)) continue;
      // The count is raised after the test, so only the first difference, going row by row from
      // the top, sets firstX and firstY.
      if (r.differing++ == 0) {
        r.firstX = x;
        r.firstY = y;
      }
    }
  }
  r.same = r.differing == 0;
  if (!r.same) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%ld pixels differ, first at (%d,%d): 0x%06X, expected 0x%06X", r.differing,
                  r.firstX, r.firstY, actual.At(r.firstX, r.firstY), expected.At(r.firstX, r.firstY));
    r.message = buf;
  }
  return r;
}

PngComparison ComparePng(const Screen& screen, int page, const std::string& goldenPath,
                         const std::string& outDir) {
  RgbImage actual = PageImage(screen, page);
  std::optional<RgbImage> expected = ReadPng(goldenPath);
  PngComparison r;
  if (expected) {
    r = CompareImages(actual, *expected);
    if (r.same) return r;
  } else {
    // An expected picture that cannot be read counts as a full mismatch, and the actual picture is
    // still written below.
    r.differing = static_cast<long>(actual.width) * actual.height;
    r.firstX = r.firstY = 0;
    r.message = "cannot read " + goldenPath;
  }

  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  // "gold/menu.png" with outDir "out" gives "out/menu". The folder is dropped, so expected
  // pictures with the same stem write to the same files.
  std::string base = (std::filesystem::path(outDir) / std::filesystem::path(goldenPath).stem()).string();
  WritePng(actual, base + ".actual.png");
  r.message += "; wrote " + base + ".actual.png";
  if (expected) {
    WritePng(*expected, base + ".expected.png");
    // The loop uses one index for both buffers, so a diff is drawn only for equal sizes.
    if (expected->width == actual.width && expected->height == actual.height) {
      RgbImage diff = actual;
      for (size_t i = 0; i + 2 < diff.rgb.size(); i += 3) {
        bool differs = std::memcmp(&actual.rgb[i], &expected->rgb[i], 3) != 0;
        // Dividing the sum by 12 gives a quarter of the mean, at most 765 / 12 = 63, so equal
        // pixels stay dark and the red of differing ones stands out.
        uint8_t grey = static_cast<uint8_t>((actual.rgb[i] + actual.rgb[i + 1] + actual.rgb[i + 2]) / 12);
        diff.rgb[i] = differs ? 255 : grey;
        diff.rgb[i + 1] = differs ? 0 : grey;
        diff.rgb[i + 2] = differs ? 0 : grey;
      }
      WritePng(diff, base + ".diff.png");
      r.message += ", .expected.png and .diff.png";
    } else {
      r.message += " and .expected.png";
    }
  }
  return r;
}

std::string PngLibraryVersion() { return std::string("libpng ") + png_get_libpng_ver(nullptr); }

}  // namespace lork::platform
