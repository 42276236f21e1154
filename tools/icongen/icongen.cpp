// icongen: the desktop icons of LORK, drawn by the program's own symbol
// code. The station symbol is drawn on a blank page as the map draws it,
// cut out and enlarged without smoothing, so the icon keeps the look of
// the screen the operator knows.
//
//   icongen SIZE OUT.png
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/lork.h"
#include "map/symbols.h"
#include "platform/headless/headless.h"
#include "platform/png_writer.h"

using namespace lork;

namespace {

// The symbol and its neighbourhood on the page, in pixels.
constexpr char kSymbol = '>';
constexpr int kColour = 14;
constexpr int kCell = 20;  // the square cut out around the anchor
constexpr int kX = 320, kY = 175;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icongen SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < kCell || size > 1024) {
    std::fprintf(stderr, "icongen: SIZE must be %d to 1024\n", kCell);
    return 2;
  }
  std::error_code ec;
  const auto dir = std::filesystem::temp_directory_path(ec) / "lork-icongen";
  std::filesystem::create_directories(dir, ec);
  platform::headless::Options o{platform::Adapter::Ega(), dir, platform::Clock::Virtual(0, {2026, 1, 1}, 0), "",
                                false};
  auto pc = platform::headless::MakePlatform(o);
  auto lk = std::make_unique<Lork>(*pc);
  map::SetSymbolDefaults(*lk);
  map::DrawSymbol(*lk, kSymbol, 0, 0, kX, kY, kColour, 0);

  const platform::Screen& screen = pc->screen;
  // A PC pixel is taller than wide (350 lines on a 4:3 screen): enlarge
  // rows a little more than columns, centred.
  const double sx = static_cast<double>(size) / kCell;
  const double sy = sx * 4.0 / 3.0 * 350.0 / 480.0;
  platform::RgbImage img;
  img.width = img.height = size;
  img.rgb.assign(static_cast<size_t>(size) * size * 3, 0);
  const uint32_t frame = screen.Rgb(kColour);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int px = kX - kCell / 2 + static_cast<int>(x / sx);
      const int py = kY + static_cast<int>((y - size / 2.0) / sy);
      int c = screen.Point(px, py);
      uint32_t rgb = c > 0 ? screen.Rgb(c) : 0;
      // A thin frame in the symbol's colour marks the icon's edge.
      const int edge = size / 32 + 1;
      if (x < edge || y < edge || x >= size - edge || y >= size - edge) rgb = frame;
      uint8_t* p = &img.rgb[(static_cast<size_t>(y) * size + x) * 3];
      p[0] = static_cast<uint8_t>(rgb >> 16);
      p[1] = static_cast<uint8_t>(rgb >> 8);
      p[2] = static_cast<uint8_t>(rgb);
    }
  }
  if (!platform::WritePng(img, argv[2])) {
    std::fprintf(stderr, "icongen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
