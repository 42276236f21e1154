// A station of the demo's settings run headless by key scripts on a fixed
// clock (12:00 on 14 December 2026), read back from its screen texts,
// pictures and files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/lork.h"
#include "files/settings.h"
#include "lork_run.h"
#include "platform/platform.h"
#include "platform/png_writer.h"

namespace lork::e2e {

// Rows 1-based, always at least 25 of them, so a short file reads as blank.
inline std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows = TextLines(text);
  rows.resize(std::max<size_t>(rows.size(), 25));
  rows.insert(rows.begin(), std::string());
  return rows;
}

// EGA colours as a snapshot gives them.
inline constexpr uint32_t kEgaBlue = 0x5555FF, kEgaGreen = 0x55FF55, kEgaWhite = 0xFFFFFF;

class StationRun : public ::testing::Test {
 protected:
  // The demo view (38.9 N 76.5 W, range 64) with the TNC on `tncPort`
  // ("NONE": a quiet station nothing is heard on; "FILE:cap.txt" replays
  // cap.txt of the station directory). `more` changes further settings
  // before they are written.
  void MakeStation(const std::string& tncPort = "NONE", const std::function<void(Lork&)>& more = {}) {
    ASSERT_TRUE(InitStation(t.path()));
    platform::Platform pf(platform::Adapter::Ega(), station(), platform::Clock());
    Lork lk(pf);
    files::ApplyDefaults(lk);
    files::ApplyDemoSettings(lk);
    lk.cfg.tncPortName = tncPort;
    lk.cfg.tncPortUsed = tncPort == "NONE" ? 0 : -1;
    if (more) more(lk);
    ASSERT_TRUE(files::WriteSettingsFile(lk, files::ConfigFileName("LRK")));
  }
  std::filesystem::path station() const { return t.path() / "station"; }
  std::filesystem::path config() const { return station() / "CFIGacar.LRK"; }

  // Runs `keys` after two seconds of start-up, then quits.
  void Run(const std::string& keys, double seconds = 120, const std::vector<std::string>& extra = {}) {
    WriteFile(t.path() / "keys", "wait 2\n" + keys + "quit\n");
    RunSpec run;
    run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", std::to_string(seconds),
                "--clock", "12:00:00", "--date", "2026-12-14"};
    run.args.insert(run.args.end(), extra.begin(), extra.end());
    run.cwd = t.path();
    const RunResult r = RunLork(run);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  std::vector<std::string> Screen(const std::string& name) const { return Rows(ReadFile(t.path() / name)); }
  std::optional<platform::RgbImage> Picture(const std::string& name) const {
    return platform::ReadPng((t.path() / name).string());
  }
  // Pixels of `rgb` in the text cells of `row` (1-based), columns a..b, of
  // an EGA picture (8 by 14 cells).
  static int CellPixels(const platform::RgbImage& img, uint32_t rgb, int row, int a, int b) {
    int n = 0;
    for (int y = (row - 1) * 14; y < row * 14 && y < img.height; ++y)
      for (int x = (a - 1) * 8; x < b * 8 && x < img.width; ++x) n += img.At(x, y) == rgb;
    return n;
  }

  TempDir t;
};

}  // namespace lork::e2e
