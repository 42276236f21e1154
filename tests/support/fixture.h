// Test fixture: a fresh Lork over the headless platform.
//
//   lork::test::Fixture f;                 // EGA, 12:00:00 on 2026-12-14
//   f.keys.Push("a");                      // keys for the program
//   lork::core::MainLoopPass(f.lk);
//   EXPECT_EQ(f.Text(1, 52, 13), "  I/O-glitch-");
//
// The clock is a stepped virtual clock: it moves only through Advance (and
// Platform::Idle / Platform::Wait inside the program). Every fixture has its
// own station directory under /tmp, removed with the fixture, so tests run
// in parallel.
//
// No test can hang in a wait for the operator: the Lork carries a run limit
// of kTestTimeLimit program seconds, after which every wait gives up as at
// the end of a run (core::RunEnding).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/lork.h"
#include "platform/headless/headless.h"

namespace lork::test {

// A fresh folder under /tmp, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline constexpr double kTestTimeLimit = 600;

struct FixtureOptions {
  platform::Adapter adapter = platform::Adapter::Ega();
  double startSeconds = 12 * 3600;  // time of day
  platform::Date date{2026, 12, 14};
  bool mouse = true;
};

class Fixture {
 public:
  explicit Fixture(FixtureOptions options = {});

  TempDir dir;  // the station directory
  std::unique_ptr<platform::Platform> platform;
  platform::Platform& pf;
  std::unique_ptr<Lork> lork;
  Lork& lk;
  platform::headless::QueueKeyboard& keys;
  platform::headless::RecordingSpeaker& speaker;
  platform::headless::ScriptMouse& mouse;

  void Advance(double seconds) { pf.clock.Advance(seconds); }

  // Text mirror at a 1-based row and column, `len` bytes: of the page being
  // written, or of the page shown.
  std::string Text(int row, int col, int len) const;
  std::string VisibleText(int row, int col, int len) const;
  std::string Row(int row) const { return Text(row, 1, platform::Screen::kCols); }
  // Colour index of a pixel (-1 off the page).
  int Pixel(int x, int y) const;
  int VisiblePixel(int x, int y) const;

  // Copies tests/data/<name> (a small station directory) into dir.
  void CopyData(const std::string& name) const;
  // Makes dir a station directory as shipped (maps, map lists, TNC files),
  // for tests that start the whole program.
  void UseShippedData() const;
};

}  // namespace lork::test
