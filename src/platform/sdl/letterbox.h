// Where the page sits in the window: the largest 4:3 rectangle that fits,
// centred, as the original monitor showed every mode at 4:3. Mouse
// positions go back through the same rectangle.
#pragma once

#include <algorithm>

namespace lork::platform::sdl {

struct ViewRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ViewRect&) const = default;
};

inline ViewRect Letterbox(int outW, int outH) {
  if (outW <= 0 || outH <= 0) return {};
  ViewRect r;
  if (static_cast<long>(outW) * 3 > static_cast<long>(outH) * 4) {
    r.h = outH;
    r.w = std::max(1, outH * 4 / 3);
  } else {
    r.w = outW;
    r.h = std::max(1, outW * 3 / 4);
  }
  r.x = (outW - r.w) / 2;
  r.y = (outH - r.h) / 2;
  return r;
}

// A window position to a pixel of a pageW x pageH page; positions on the
// bars clamp to the nearest edge pixel.
inline void WindowToPage(const ViewRect& r, int pageW, int pageH, int wx, int wy, int& px, int& py) {
  if (r.w <= 0 || r.h <= 0) {
    px = py = 0;
    return;
  }
  long dx = static_cast<long>(wx) - r.x, dy = static_cast<long>(wy) - r.y;
  px = static_cast<int>(std::clamp(dx * pageW / r.w, 0L, static_cast<long>(pageW - 1)));
  py = static_cast<int>(std::clamp(dy * pageH / r.h, 0L, static_cast<long>(pageH - 1)));
}

// The middle of the window pixels that show a page pixel, so that
// WindowToPage gives the pixel back whenever the page is not shrunk.
inline int PageToWindowAxis(int offset, int size, int pageSize, int p) {
  long first = (static_cast<long>(p) * size + pageSize - 1) / pageSize;
  long last = ((static_cast<long>(p) + 1) * size + pageSize - 1) / pageSize - 1;
  return offset + static_cast<int>(last < first ? first : (first + last) / 2);
}

inline void PageToWindow(const ViewRect& r, int pageW, int pageH, int px, int py, int& wx, int& wy) {
  wx = PageToWindowAxis(r.x, r.w, pageW, px);
  wy = PageToWindowAxis(r.y, r.h, pageH, py);
}

}  // namespace lork::platform::sdl
