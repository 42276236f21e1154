/*
 * Checks which tones each alert number plays, using the fixture's speaker, which records tones
 * instead of sounding them. A table covers normal settings; two further tests run alerts 1 to 14
 * in quiet mode and while dozing.
 */
#include "core/alerts.h"

#include <gtest/gtest.h>

#include "support/fixture.h"

namespace lork {
namespace {

using platform::headless::ToneRecord;
using Tones = std::vector<ToneRecord>;

Tones Repeat(const Tones& t, int n) {
  Tones out;
  for (int i = 0; i < n; ++i) out.insert(out.end(), t.begin(), t.end());
  return out;
}

struct AlertCase {
  int n;
  Tones tones;
};

class Alerts : public ::testing::TestWithParam<AlertCase> {};

TEST_P(Alerts, PlayTheirTones) {
  test::Fixture f;
  core::AlertSound(f.lk, GetParam().n);
  // Compares the complete record, so an extra, missing or reordered tone fails.
  EXPECT_EQ(f.speaker.tones, GetParam().tones);
}

// Shared by two rows: alert 9 is this group three times, nine tones in all.
const Tones kEight{{200, 3}, {700, 3}, {1500, 3}};

INSTANTIATE_TEST_SUITE_P(
    Table, Alerts,
    ::testing::Values(AlertCase{1, {{700, 1}}}, AlertCase{2, {{700, 1}}}, AlertCase{3, {{800, 3}, {400, 3}}},
                      AlertCase{4, {{800, 1}, {600, 1}}},
                      AlertCase{5, {{1000, 0.8}, {2500, 0.8}, {1500, 0.8}, {3000, 1}}},
                      AlertCase{6, {{1000, 0.8}, {1500, 0.8}}},
                      AlertCase{7, {{1000, 1}, {1500, 1}, {2250, 1}}}, AlertCase{8, kEight},
                      AlertCase{9, Repeat(kEight, 3)}, AlertCase{10, Repeat({{800, 3}, {1600, 3}}, 5)},
                      AlertCase{11, {{1200, 4}, {2200, 5}, {700, 4}}},
                      AlertCase{12, {{800, 2}, {1900, 2}, {500, 2}}}, AlertCase{13, {{3000, 1}}},
                      AlertCase{14, Repeat({{2000, 1}, {0, 1.82}}, 8)},
                      // Out of range: silent.
                      AlertCase{0, {}}, AlertCase{15, {}}, AlertCase{-3, {}}),
    [](const auto& info) {
      const int n = info.param.n;
      // Test names may not contain a minus sign, so -3 becomes "Minus3".
      return n < 0 ? "Minus" + std::to_string(-n) : "Alert" + std::to_string(n);
    });

TEST(Alerts, QuietSettingLeavesOnlyAShortClickForAlertOne) {
  test::Fixture f;
  f.lk.cfg.quietAlerts = -1;
  for (int n = 1; n <= 14; ++n) core::AlertSound(f.lk, n);
  // Fourteen calls leave one tone: alert 1 shortened from 1 to 0.3.
  EXPECT_EQ(f.speaker.tones, (Tones{{700, 0.3}}));
}

TEST(Alerts, SilentWhileDozing) {
  test::Fixture f;
  f.lk.core.dozing = true;
  for (int n = 1; n <= 14; ++n) core::AlertSound(f.lk, n);
  // Dozing must also silence the click that quiet mode would leave.
  f.lk.cfg.quietAlerts = -1;
  core::AlertSound(f.lk, 1);
  EXPECT_TRUE(f.speaker.tones.empty());
}

}  // namespace
}  // namespace lork
