// The "modern formats" line after the 48 field lines, and the stations
// made now.
#include <gtest/gtest.h>

#include <string>

#include "core/lork.h"
#include "core/text.h"
#include "files/settings.h"
#include "support/fixture.h"

namespace lork::files {
namespace {

TEST(ModernFormatsSetting, SavedOnAnAddedLineThatAFileWithoutItLeavesOff) {
  test::Fixture f;
  ApplyDefaults(f.lk);
  f.lk.cfg.modernFormats = -1;
  const std::string text = SettingsText(f.lk);
  // 48 lines an older reader takes as before, then the new one.
  size_t at = 0;
  for (size_t i = 0; i < 48; ++i) at = text.find("\r\n", at) + 2;
  EXPECT_EQ(text.substr(at), "-1 , Modern formats (today's packet forms)\r\n");

  test::Fixture g;
  ApplyDefaults(g.lk);
  ASSERT_TRUE(ReadSettingsText(g.lk, text));
  EXPECT_EQ(g.lk.cfg.modernFormats, -1);
  // Read again without the line, as written by an older program: off.
  ApplyDefaults(g.lk);
  ASSERT_TRUE(ReadSettingsText(g.lk, text.substr(0, at)));
  EXPECT_EQ(g.lk.cfg.modernFormats, 0);
  EXPECT_EQ(g.lk.cfg.showOthers, f.lk.cfg.showOthers);
}

TEST(ModernFormatsSetting, StationsMadeNowStartWithTodaysForms) {
  test::Fixture demo;
  ApplyDefaults(demo.lk);
  ApplyDemoSettings(demo.lk);
  test::Fixture first;
  for (const char* a : {"w1aw", "1", "", "", "", "", "", "", "n"}) first.keys.Type(std::string(a) + "\r");
  for (int i = 0; i < 20; ++i) first.keys.Push("\r");
  ApplyDefaults(first.lk);
  FirstRunSetup(first.lk);
  for (const Lork* lk : {&demo.lk, &first.lk}) {
    EXPECT_EQ(lk->cfg.modernFormats, -1);
    EXPECT_EQ(lk->cfg.showOthers, 0);  // the destination-type filter off
    EXPECT_EQ(lk->cfg.digiPath, " VIA WIDE1-1,WIDE2-1");
  }
}

}  // namespace
}  // namespace lork::files
