// Every key that the key summary page and SUMMARY.sys name does something:
// pressed once through the dispatcher on a busy station with the map up,
// it leaves a screen, a notice, a question or a state that differs from
// what was there before.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "core/views.h"
#include "files/settings.h"
#include "stations/lists.h"
#include "support/busy_station.h"
#include "support/fixture.h"
#include "transmit/messages.h"

namespace lork::help::test {
namespace {

using lork::test::ExtendedKey;

// What can tell one outcome from another.
std::string Look(Lork& lk) {
  const auto& s = lk.pf.screen;
  std::string look = lk.core.screenName + "|" + std::to_string(s.VisualPage()) + "|";
  for (int page = 0; page < 2; ++page)
    for (int r = 1; r <= s.TextRows(); ++r) look += s.TextRow(page, r);
  const auto& c = lk.cfg;
  const auto& m = lk.map;
  const auto& st = lk.stations;
  for (double v : {c.viewRange, c.mapCentreLat, c.mapCentreLon, m.cursorLat, m.cursorLon, m.mapSize,
                   m.perspectiveView, lk.tx.qrtMode, c.transmitEnabled})
    look += NumText(v);
  for (int v : {st.hookedPosit, st.positCount, st.latestCount, st.allCount, lk.tx.outCount, lk.rx.inCount,
                lk.tx.netconPointer, lk.core.textRows, lk.rx.bulletinCount})
    look += NumText(v);
  look += lk.core.dozing ? "D" : "-";
  look += lk.core.endProgram ? "E" : "-";
  look += std::to_string(lk.core.exitCode);
  // Pictures drawn over the map leave no text.
  uint64_t hash = 1469598103934665603ull;
  for (int page = 0; page < 2; ++page)
    if (const uint8_t* px = s.Pixels(page))
      for (size_t i = 0; i < static_cast<size_t>(platform::Screen::kWidth) * s.Height(); ++i)
        hash = (hash ^ px[i]) * 1099511628211ull;
  look += std::to_string(hash);
  return look;
}

// Hands out the keys; each time the program asks for the next one the
// screen and state are noted, so that a menu or question shows even when
// it is put away again unanswered.
class LookingKeys : public platform::Keyboard {
 public:
  LookingKeys(Lork& lk, std::deque<std::string> keys) : lk_(lk), keys_(std::move(keys)) {}
  std::vector<std::string> seen;
  std::string Poll() override {
    if (handed_ && !noted_) {
      seen.push_back(Look(lk_));
      noted_ = true;
    }
    if (keys_.empty()) return {};
    handed_ = true;
    noted_ = false;
    std::string k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void Flush() override {}

 private:
  Lork& lk_;
  std::deque<std::string> keys_;
  bool handed_ = false, noted_ = true;
};

// Where a key is pressed: on the map, or where it works.
enum class Where { kMap, kWorld, kBulletins, kMessages, kRows43 };

struct KeyCase {
  const char* name;
  std::string key;
  Where where = Where::kMap;
};

std::vector<KeyCase> SummaryKeys() {
  std::vector<KeyCase> k;
  for (const char* c : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                        "S", "T", "U", "V", "W", "X", "Y", "?", ">", "1", "3", "5", "7", "9", "2", "4", "6", "8",
                        "+", "-", "<", ",", "."})
    k.push_back({c, c});
  k.push_back({"Space", " "});
  k.push_back({"Enter", "\r"});
  k.push_back({"Esc", "\x1b"});
  k.push_back({"Tab", "\t"});
  k.push_back({"CtrlN", "\x0e"});
  const std::pair<const char*, int> ext[] = {
      {"F1", 59},   {"F2", 60},    {"F3", 61},   {"F4", 62},   {"F5", 63},  {"F6", 64},  {"F7", 65},
      {"F8", 66},   {"F9", 67},    {"F10", 68},  {"PgUp", 73}, {"PgDn", 81}, {"CtrlPgUp", 132},
      {"CtrlPgDn", 118}, {"Home", 71}, {"End", 79}, {"Ins", 82}, {"Up", 72}, {"Down", 80},
      {"Left", 75}, {"Right", 77}, {"AltA", 30}, {"AltB", 48}, {"AltS", 31}, {"AltT", 20}};
  for (const auto& [name, scan] : ext) k.push_back({name, ExtendedKey(scan)});
  k.push_back({"AltE", ExtendedKey(18), Where::kBulletins});
  for (auto& c : k) {
    const std::string n = c.name;
    if (n == "E" || n == "K") c.where = Where::kMessages;
    if (n == "F7") c.where = Where::kRows43;  // a display set for 43 rows (SETUP Other EGA)
    if (n == "AltA") c.where = Where::kWorld;  // the local map holds no call area
  }
  return k;
}

class SummaryKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SummaryKey, DoesSomething) {
  const KeyCase& k = GetParam();
  lork::test::Fixture f;
  f.UseShippedData();
  ASSERT_TRUE(files::WriteDemoConfig(f.pf.disk));
  core::StartUp(f.lk, {"", 0});
  lork::test::FillBusyStation(f.lk);
  for (int slot : {1, 3, 5, 7, 9}) f.lk.core.savedViews[slot] = {40, 100, 512};
  if (k.where == Where::kWorld) {
    f.lk.cfg.mapCentreLat = 15, f.lk.cfg.mapCentreLon = 0, f.lk.cfg.viewRange = 8192;
    f.lk.core.mapPageStale = true;
  }
  core::ShowMap(f.lk);
  if (k.where == Where::kBulletins) stations::ShowBulletins(f.lk);
  if (k.where == Where::kMessages) transmit::MessagesPage(f.lk);
  if (k.where == Where::kRows43) f.lk.core.maxTextRows = 43;
  const std::string before = Look(f.lk);

  auto keys = std::make_unique<LookingKeys>(f.lk, std::deque<std::string>{k.key});
  LookingKeys& looking = *keys;
  f.pf.keyboard = std::move(keys);
  core::DispatchCommand(f.lk);
  looking.seen.push_back(Look(f.lk));

  bool changed = false;
  for (const std::string& look : looking.seen) changed = changed || look != before;
  EXPECT_TRUE(changed) << k.name << " left everything as it was";
}

INSTANTIATE_TEST_SUITE_P(Keys, SummaryKey, ::testing::ValuesIn(SummaryKeys()),
                         [](const ::testing::TestParamInfo<KeyCase>& p) {
                           std::string n = p.param.name;
                           const std::string punct = "?><,.+-123456789";
                           if (n.size() == 1 && punct.find(n) != std::string::npos)
                             n = "Key" + std::to_string(static_cast<int>(n[0]));
                           return n;
                         });

}  // namespace
}  // namespace lork::help::test
