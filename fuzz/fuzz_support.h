// What the fuzz targets over a whole Lork share: a headless platform made
// once per process, and the shape every table must keep whatever came in.
#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/lork.h"
#include "platform/headless/headless.h"
#include "stations/state.h"
#include "../tests/support/table_checks.h"

namespace lork::fuzz {

inline platform::Platform& SharedPlatform(const std::string& folder, double secondsOfDay, platform::Date date) {
  static std::unique_ptr<platform::Platform> pc = [&] {
    const auto dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(dir);
    platform::headless::Options o{platform::Adapter::Ega(), dir,
                                  platform::Clock::Virtual(secondsOfDay, date, 0), "", false};
    return platform::headless::MakePlatform(o);
  }();
  return *pc;
}

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// Every table keeps its shape.
inline void CheckTables(const Lork& lk) { Check(test::TableFault(lk).empty()); }

}  // namespace lork::fuzz
