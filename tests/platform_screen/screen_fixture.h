// A screen over a hub whose sink records every raised error, and a way to
// read a patch of pixels as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen.h"

namespace lork::platform::testing {

struct RecordingSink : ErrorSink {
  std::vector<int> raised;
  ErrorAction Raise(int number) override {
    raised.push_back(number);
    return ErrorAction::kSkip;
  }
};

// Pixels of the active page from (x0, y0), w by h, one string per row:
// '.' for colour 0, the colour's hex digit otherwise, ' ' off the page.
inline std::vector<std::string> Area(const Screen& s, int x0, int y0, int w, int h) {
  std::vector<std::string> rows;
  for (int y = y0; y < y0 + h; ++y) {
    std::string row;
    for (int x = x0; x < x0 + w; ++x) {
      int c = s.Point(x, y);
      row += c < 0 ? ' ' : c == 0 ? '.' : "0123456789ABCDEF"[c];
    }
    rows.push_back(row);
  }
  return rows;
}

// Number of pixels of `colour` on the active page.
inline int CountColour(const Screen& s, int colour) {
  int n = 0;
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) n += s.Point(x, y) == colour;
  }
  return n;
}

class ScreenTest : public ::testing::Test {
 protected:
  explicit ScreenTest(Adapter adapter = Adapter::Ega()) : screen(adapter, hub) { hub.Install(&sink); }

  RecordingSink sink;
  ErrorHub hub;
  Screen screen;
};

}  // namespace lork::platform::testing
