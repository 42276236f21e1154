// What the fuzz targets over a whole Lork share: a headless platform made
// once per process, the shipped files and map view to start from, and the
// shape every table must keep whatever came in.
#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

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

// The program directory as shipped, in the platform's folder.
inline void CopyShippedFiles(const std::string& folder) {
  // Another run may be copying the same files; what is there already serves.
  std::error_code ignored;
  std::filesystem::copy(LORK_DATA_DIR, std::filesystem::temp_directory_path() / folder,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing,
                        ignored);
}

// The map screen around the shipped map's centre, not yet drawn.
inline void DemoMapView(Lork& lk) {
  lk.cfg.mapCentreLat = 38.9;
  lk.cfg.mapCentreLon = 76.5;
  lk.cfg.viewRange = 64;
  lk.map.mapSize = 64;
  lk.core.screenName = "MAP";
}

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// Every table keeps its shape.
inline void CheckTables(const Lork& lk) { Check(test::TableFault(lk).empty()); }

}  // namespace lork::fuzz
