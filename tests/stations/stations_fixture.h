// A Lork over the headless PC with a stepped clock at 12:00:00 on
// 2026-12-14, a recording speaker, and helpers to fill the station table.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/lork.h"
#include "core/text.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "stations/table.h"

namespace lork::stations::testing {

inline std::filesystem::path TestDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = std::filesystem::temp_directory_path() /
             ("lork_stations_" + std::string(info->test_suite_name()) + "_" + info->name());
  std::filesystem::create_directories(dir);
  return dir;
}

// A station report in record form: type "@", report time "141200z", the
// position text, the symbol code and the text from column 45.
inline std::string Report(std::string_view unit, std::string_view latLon = "3830.00N/07615.00W",
                          char sym = '>', std::string_view tail = "") {
  return PadTo(PadTo(unit, 9) + " 141200 @141200z" + std::string(latLon) + sym + std::string(tail), 80);
}

inline std::string Unit(int i) { return "ST" + std::to_string(100 + i); }

class StationsTest : public ::testing::Test {
 protected:
  StationsTest()
      : pf(platform::Adapter::Ega(), TestDir(),
           platform::Clock::Virtual(12 * 3600, {2026, 12, 14}, 0)),
        lk(pf) {
    auto sp = std::make_unique<platform::headless::RecordingSpeaker>();
    speaker = sp.get();
    pf.speaker = std::move(sp);
    lk.stations.PositsTable[0] = Report("N0CALL", "3900.00N/07700.00W", '-');
    lk.stations.LatestTable[0] = PadTo("N0CALL    141200 own beacon", 120);
  }

  // Appends `n` stations ST101, ST102, ... with stamps 141200.
  void FillPosits(int n) {
    for (int i = 1; i <= n; ++i) AddPosit(lk, Unit(i));
  }
  void FillLatest(int n) {
    for (int i = 1; i <= n; ++i) AddLatest(lk, Unit(i));
  }
  std::string UnitAt(int slot) const { return Trim(Left(lk.stations.PositsTable[slot], 9)); }

  platform::Platform pf;
  Lork lk;
  platform::headless::RecordingSpeaker* speaker = nullptr;
};

}  // namespace lork::stations::testing
