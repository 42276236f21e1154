// Values the configuration file cannot hold: saved views off the globe and
// numbers beyond single precision.
#include <gtest/gtest.h>

#include <string>

#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "files/settings.h"
#include "support/fixture.h"

namespace lork::files {
namespace {

// A whole file of defaults with line `n` replaced.
std::string FileWith(Lork& lk, int n, const std::string& line) {
  // Resets the caller's state as well. The argument is evaluated before ReadSettingsText runs, so
  // each read starts from defaults.
  ApplyDefaults(lk);
  const std::string text = SettingsText(lk);
  std::string out;
  size_t start = 0;
  // Counts lines from 1. The search relies on SettingsText ending every line with CR LF.
  for (int k = 1; start < text.size(); ++k) {
    const size_t end = text.find("\r\n", start);
    out += (k == n ? line : text.substr(start, end - start)) + "\r\n";
    start = end + 2;
  }
  return out;
}

TEST(ConfigValues, SavedViewsAreCheckedLikeTheDefaultView) {
  struct Case {
    std::string line;
    core::SavedView want;
  };
  // One bad field discards the whole view: "39,77,0" leaves {}, not 39 and 77. A value of 1e-60
  // reads as 0, which is a valid latitude but not a valid range.
  const Case cases[] = {
      {"38.9,76.5,64", {38.9, 76.5, 64}},
      {"-89.5,-179,0.5", {-89.5, -179, 0.5}},
      {"95,77,64", {}},
      {"39,181,64", {}},
      {"39,77,0", {}},
      {"39,77,-8", {}},
      {"39,77,1e39", {}},
      {"1e39,77,64", {}},
      {"39,77,1e-60", {}},
      {"1e-60,77,64", {0, 77, 64}},
  };
  for (const Case& c : cases) {
    test::Fixture f;
    ASSERT_TRUE(ReadSettingsText(f.lk, FileWith(f.lk, 42, c.line)));
    const core::SavedView& v = f.lk.core.savedViews[3];
    // Compared as floats, since 38.9 has no exact binary form.
    EXPECT_FLOAT_EQ(v.lat, c.want.lat) << c.line;
    EXPECT_FLOAT_EQ(v.lon, c.want.lon) << c.line;
    EXPECT_FLOAT_EQ(v.range, c.want.range) << c.line;
  }
}

TEST(ConfigValues, BadSavedViewIsNeverRecalledOntoTheMap) {
  test::Fixture f;
  f.UseShippedData();
  core::StartDisplay(f.lk);
  ASSERT_TRUE(ReadSettingsText(f.lk, FileWith(f.lk, 42, "95,77,64")));
  // Set after the read, because FileWith has just put the defaults back.
  f.lk.cfg.mapCentreLat = 38.9;
  f.lk.cfg.mapCentreLon = 76.5;
  f.lk.cfg.viewRange = 64;
  f.keys.Type("3");
  core::MainLoopPass(f.lk);
  EXPECT_DOUBLE_EQ(f.lk.cfg.mapCentreLat, 38.9);
  EXPECT_EQ(f.Text(2, 1, 8).find("95"), std::string::npos);
}

TEST(ConfigValues, NumbersBeyondSinglePrecisionAreNeverWrittenOrRead) {
  test::Fixture f;
  ApplyDefaults(f.lk);
  // Set directly in memory to test the writer alone. Single precision ends near 3.4e38, so 1e39
  // would turn into infinity.
  f.lk.cfg.wxHighTempLimit = 1e39;
  f.lk.cfg.wxLowTempLimit = -1e39;
  f.lk.cfg.maxPeriod = 1e300;
  f.lk.core.savedViews[3] = {1e39, -1e39, 1e39};
  const std::string text = SettingsText(f.lk);
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n999,-99,99,99,0,1024\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n 1200 , Maximum"), std::string::npos);

  // Read back, such a value keeps the default too.
  test::Fixture g;
  // Here only the bad fields fall back, unlike in a saved view: 999 and -99 stay while the 5 is
  // taken.
  ASSERT_TRUE(ReadSettingsText(g.lk, FileWith(g.lk, 24, "1e39,-1e39,5,6,0,1024")));
  EXPECT_EQ(g.lk.cfg.wxHighTempLimit, 999);
  EXPECT_EQ(g.lk.cfg.wxLowTempLimit, -99);
  EXPECT_EQ(g.lk.cfg.wxRainLimit, 5);
  EXPECT_EQ(NumText(1e39).find("inf"), std::string::npos);
}

// Written, such a number is 0: read, it must already be what a re-read gives
// (a maximum period of 0 falls back to the default).
TEST(ConfigValues, NumbersBelowSinglePrecisionReadAsZero) {
  test::Fixture f;
  // 120e-64 is below the smallest single precision number and reads as 0, which is no valid
  // period, so 1200 returns.
  ASSERT_TRUE(ReadSettingsText(f.lk, FileWith(f.lk, 8, " 120e-64 , Maximum time period between packets")));
  EXPECT_EQ(f.lk.cfg.maxPeriod, 1200);
  ASSERT_TRUE(ReadSettingsText(f.lk, FileWith(f.lk, 24, "1e-50,-99,99,99,0,1024")));
  // For this limit 0 is an acceptable value, so it is kept and does not become 999.
  EXPECT_EQ(f.lk.cfg.wxHighTempLimit, 0);
  const std::string once = SettingsText(f.lk);
  ASSERT_TRUE(ReadSettingsText(f.lk, once));
  EXPECT_EQ(SettingsText(f.lk), once);
}

}  // namespace
}  // namespace lork::files
